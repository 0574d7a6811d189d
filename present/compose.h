// The texts the views deliver unchanged: tooltips, the F1 message and the assessment to
// copy. Plain UTF-8 strings; lines are separated by "\n".
#pragma once

#include "timeline.h"
#include "whatif.h"

#include "scoring/scoresheet.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelmora {

// Today in local time, from the system clock: the date an assessment is copied on.
Date today();

// The score an input feeds (选择学历 -> 学历得分, ID -> 年龄得分, a months box -> its item
// score, 统一月数 -> 社保得分 ...); a score field feeds itself. nullopt for 性别 and 出生日期.
std::optional<Field> scoreFedBy(Field field);

// Where a text is shown: the desktop windows (keys and the context menu), the page on a
// wide screen (keys, the page's sections), or on a phone (links to the sections).
enum class View { Desktop, Page, Phone };

// What the guidance points to: the path month by month, or the whole scheme's table.
enum class Place { Path, Scheme };

// How this view reaches a place: "何时能通过：按 F2 或从右键菜单打开“入户时间推算”逐月推算。"
// on the desktop; on a phone the section's name, which the page makes a link to it.
std::string guidance(Place place, View view);

// "学历改为“全日制本科”：+20 分，合计 109 分，结果“积分通过，马上入户”"; the gain is what
// the change brings, and a note in brackets names what else the new total counts.
std::string suggestionLine(const Suggestion& suggestion);
// The same, dated from the path with the change made this month against the path as
// things stand: "学历改为“全日制本科”：+24 分，合计 98 分；照此 2028年11月积分通过（比照现状
// 早 25 个月）". Undated where the path cannot be worked out.
std::string datedSuggestionLine(const Suggestion& suggestion, const Path& asThings,
                                const Path& withIt);

// The tooltip of a score label, of 性别 or 出生日期, or of 评分结果 (with the suggestions,
// dated when today is given: only as it is shown); empty for any other field. A score's
// ends with where the whole scheme's table is, as the view reaches it.
std::string tooltipText(const ScoreSheet& sheet, Field field, View view = View::Desktop,
                        std::optional<Date> today = std::nullopt);

// F1 on a focused input: the explanation of the score it feeds, the total, the verdict with
// the missing points, the best suggestion, and where the whole scheme's table is.
std::string helpText(const ScoreSheet& sheet, Field input, View view = View::Desktop,
                     std::optional<Date> today = std::nullopt);

// The inputs as a person filled them, in the form's order, each with its text as it stands
// (公司申办 as "已勾选" or "未勾选"; ID, 性别 and 出生日期 only when they hold something).
std::vector<std::pair<Field, std::string>> situation(const ScoreSheet& sheet);

// The whole assessment as plain text, one "名称：值" line per input and per score; with a
// plan, its changes and its sentence after the path's.
std::string assessmentText(const ScoreSheet& sheet, const Date& date, const Plan& plan = {});

} // namespace pelmora
