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

// A change the person plans at a month of the path. Its assumptions: a list item picked
// stays picked; 居住证 picked counts its days from 0 that month (days a disabled box held
// are not counted); an insurance paid from a month adds that month to its box the month
// after, as the path adds this month's; one stopped adds nothing more from then.
struct PlanItem {
    int month = 0;    // months after this one: 0 is this month, kPathMonths the last
    Field field{};    // 选择学历, 房产状况, one of the five months boxes, or 公司申办
    std::string item; // 选择学历 and 房产状况: the list item picked
    bool on = true;   // a months box: paid from the month, or stopped; 公司申办: checked or not
    friend bool operator==(const PlanItem&, const PlanItem&) = default;
};
// In the order the person added them; two in one month are made in that order.
using Plan = std::vector<PlanItem>;

// A month whose total differs from the month before, and what made it differ: each item
// whose score moved, e.g. "养老满 3 年 +3", "年龄 41 −2"; their amounts add up to the change.
// Under a plan, a month with a planned change is one too, and each planned change is a
// reason of its own: "计划：学历改为“全日制本科” +24".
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
    std::vector<int> planned; // the months with a planned change, each once, in order
};

// As things stand, or with a plan's changes made at their months (an item dated outside
// the path is left out: planRefusal says why).
Path path(const ScoreSheet& sheet, const Date& today, const Plan& plan = {});

// "2027年7月"
std::string monthText(const Month& month);

// The one sentence on where the path leads:
// "照现状，2027年7月（7个月后）合计 101 分，积分通过", "照现状五年内达不到：最高 96 分（2027年
// 12月）", or why it cannot be worked out.
std::string pathSentence(const Path& path);

// The text alternative's table: this month, then every month where the total changes.
struct PathRow {
    std::string month;   // "2027年7月"
    std::string total;   // "101"
    std::string why;     // "养老满 3 年 +3，年龄 41 −2"; "本月" for the first row
    std::string planned; // the plan's total, in a table with a plan; else empty
};
std::vector<PathRow> pathTable(const Path& path);
// With a plan: every month where either total changes or a change is planned. The reasons
// are the plan's; those as things stand that the plan's lack follow after "照现状：".
std::vector<PathRow> pathTable(const Path& asThings, const Path& plan);

// "学历改为“全日制本科”", "房产状况改为“居住证”", "开始缴工伤", "停缴工伤", "勾选公司申办".
std::string planItemText(const PlanItem& item);
// A line of the plan's list: "2026年7月：学历改为“全日制本科”".
std::string planItemLine(const PlanItem& item, const Date& today);
// Every change a plan can hold, dated this month, in the form's order: each education, each
// 房产状况, each insurance paid from then and stopped, 公司申办 checked and unchecked. The
// views offer them in this order, by place.
std::vector<PlanItem> plannableChanges();
// The month k months after today's: "2027年3月".
std::string planMonthText(const Date& today, int months);
// Why an item cannot go into the plan, e.g. "2032年1月超出推算的五年，最晚 2031年12月"; empty
// when it can. The plan's own items are not compared with themselves: a re-dated item is
// checked against the others.
std::string planRefusal(const Plan& plan, const PlanItem& item, const Date& today);
// A first passing month against the path as things stand: "（比照现状早 16 个月）",
// "（与照现状同月）", "（照现状五年内达不到）".
std::string comparedWithAsThings(const Path& asThings, int month);
// The edits a view makes to a plan, each refused with the reason (and the plan left as it
// was) or done, returning "".
std::string addToPlan(Plan& plan, const PlanItem& item, const Date& today);
std::string redatePlanItem(Plan& plan, std::size_t index, int month, const Date& today);
std::string removePlanItem(Plan& plan, std::size_t index);
// "按计划，2027年9月合计 102 分，积分通过（比照现状早 16 个月）", "按计划五年内仍达不到：最高
// 96 分（2029年1月）"; empty for an empty plan.
std::string planSentence(const Path& plan, const Path& asThings);
// What is heard once after a change is added, re-dated or removed: the plan's sentence, or
// with the last change gone, "计划已清空；" and the path's.
std::string planMessage(const Path& plan, const Path& asThings);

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
// The plan's controls in 入户时间推算, the same in every view: its group, the change and
// the month to pick, the command that adds, the list of the plan's changes, the commands
// that re-date and remove the one selected, and the suggestions, one of which goes in this
// month in one step.
inline constexpr std::string_view kPlanTitle = "计划";
inline constexpr std::string_view kPlanChange = "改动";
inline constexpr std::string_view kPlanMonth = "月份";
inline constexpr std::string_view kPlanAdd = "加入计划";
inline constexpr std::string_view kPlanItems = "计划中的改动";
inline constexpr std::string_view kPlanRedate = "改到所选月份";
inline constexpr std::string_view kPlanRemove = "移出计划";
inline constexpr std::string_view kPlanSuggestion = "提分建议";
inline constexpr std::string_view kPlanAddSuggestion = "照建议本月改";
// The table's column headings, and with a plan.
inline constexpr std::string_view kPathColumns[3] = {"月份", "合计", "变化"};
inline constexpr std::string_view kPlanColumns[4] = {"月份", "照现状", "按计划", "变化"};
} // namespace pelmora
