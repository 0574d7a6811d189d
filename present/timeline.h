// The path to the pass line: the total month by month as things stand, from this month on.
// Every month is a copy of the sheet run through the real rules; nothing here scores.
#pragma once

#include "scoring/scoresheet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

struct Date {
    int year;
    int month; // 1 to 12
    int day;
};

struct Month {
    int year;
    int month; // 1 to 12
    friend bool operator==(const Month&, const Month&) = default;
};

// How far the path looks ahead, in months after this one.
inline constexpr int kPathMonths = 60;

struct PathPoint {
    Month month;
    double total;
    std::string shown;   // the total as 合计得分 holds it
    std::string verdict; // as 评分结果 would caption it
    bool passes;
};

// A month whose total differs from the month before, and what made it differ: each item
// whose score moved, e.g. "养老满 3 年 +3", "年龄 41 −2"; their amounts add up to the change.
struct PathChange {
    int index; // into Path::points
    std::vector<std::string> why;
};

// "As things stand": each insurance box holding a positive count gains a month a month,
// 居住时长 gains the days of each calendar month while 居住证 is in force, 年龄 gains one
// every January; nothing else changes. Month 0 is this month, counted as the rules count
// the inputs now (a sheet whose personal sum or residence points still wait for a rule is
// counted as if they had run).
struct Path {
    // Why the inputs cannot be projected, e.g. "年龄“abc”不是数字"; empty when they can.
    std::string unprojectable;
    std::vector<PathPoint> points;   // this month, then kPathMonths more; empty if unprojectable
    std::optional<int> firstPassing; // the first month that passes
    // After the first passing month (or from this month, when it passes), the first that
    // does not pass any more.
    std::optional<int> firstFailing;
    int peak = 0; // the first month with the highest total
    std::vector<PathChange> changes;
    bool residenceGrows = false; // 居住证 is in force
    // Points a re-pick of 居住证 set aside, which the path counts from this month on.
    double returned = 0;
};

Path path(const ScoreSheet& sheet, const Date& today);

// "2027年7月"
std::string monthText(const Month& month);

// The one sentence on where the path leads:
// "照现状，2027年7月（7个月后）合计 101 分，积分通过", "照现状五年内达不到：最高 96 分（2027年
// 12月）", or why it cannot be worked out.
std::string pathSentence(const Path& path);

// The text alternative's table: this month, then every month where the total changes.
struct PathRow {
    std::string month; // "2027年7月"
    std::string total; // "101"
    std::string why;   // "养老满 3 年 +3，年龄 41 −2"; "本月" for the first row
};
std::vector<PathRow> pathTable(const Path& path);

// What the path assumes, for the copied assessment:
// "每年1月长一岁，已缴的社保每月多缴 1 个月，居住时长每月加上当月天数".
std::string pathAssumptions(const Path& path);

} // namespace pelmora

namespace pelmora {
// The window's title, the page section's heading, and the menu command that opens it (F2).
inline constexpr std::string_view kPathTitle = "入户时间推算";
inline constexpr std::string_view kPathKey = "F2";
// The last line of the verdict's explanation: where the path is shown on every view.
inline constexpr std::string_view kPathWhere =
    "何时能通过：按 F2 或从右键菜单打开“入户时间推算”逐月推算；网页版在表格下方。";
// The table's column headings.
inline constexpr std::string_view kPathColumns[3] = {"月份", "合计", "变化"};
} // namespace pelmora
