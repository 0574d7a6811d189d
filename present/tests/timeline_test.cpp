// The path month by month and its chart, for situations worked out by hand from the scheme.
#include "present/chart.h"
#include "present/timeline.h"

#include "sheetsteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace pelmora;
using namespace pelmora::testing;

namespace {

struct Row {
    const char* month;
    const char* total;
    const char* why;
    friend bool operator==(const Row& a, const PathRow& b) {
        return a.month == b.month && a.total == b.total && a.why == b.why;
    }
};

struct Case {
    const char* name;
    Steps steps;
    Date today;
    const char* sentence;
    std::optional<int> firstPassing;
    int peak;
    std::vector<Row> rows; // this month, then each month the total changes
};

const Date kMarch{2026, 3, 5};
const Date kDecember{2026, 12, 13};

const Case kCases[] = {
    // 养老 completes its years in April; from 45 each January costs 5 more, until 48
    // cancels the deduction. 99 is not above the line.
    {"InsuranceYearsAndTheSteeperDeduction",
     {{Field::选择学历, "全日制大专或高技"},
      {Field::年龄, "44"},
      {Field::房产状况, "有房无按揭"},
      {Field::养老月数, "35"}},
     kMarch,
     "照现状，2030年1月（46个月后）合计 118 分，积分通过",
     46,
     49,
     {{"2026年3月", "96", "本月"},
      {"2026年4月", "99", "养老满 3 年 +3"},
      {"2027年1月", "94", "年龄 45 −5"},
      {"2027年4月", "97", "养老满 4 年 +3"},
      {"2028年1月", "92", "年龄 46 −5"},
      {"2028年4月", "95", "养老满 5 年 +3"},
      {"2029年1月", "90", "年龄 47 −5"},
      {"2029年4月", "93", "养老满 6 年 +3"},
      {"2030年1月", "118", "年龄 48 +25"},
      {"2030年4月", "121", "养老满 7 年 +3"}}},
    // Starting in December, the first January comes a month on and brings the deduction.
    {"PassingUntilFortyInDecember",
     {{Field::选择学历, "全日制大专或高技"}, {Field::年龄, "39"}, {Field::房产状况, "有房无按揭"}},
     kDecember,
     "照现状，现在积分通过，2027年1月（1个月后）降到 98 分，不再通过",
     0,
     0,
     {{"2026年12月", "101", "本月"},
      {"2027年1月", "98", "年龄 40 −3"},
      {"2028年1月", "96", "年龄 41 −2"},
      {"2029年1月", "94", "年龄 42 −2"},
      {"2030年1月", "92", "年龄 43 −2"},
      {"2031年1月", "90", "年龄 44 −2"}}},
    // A full-time bachelor's cancels the deduction: 40 only loses the point of 35 to 39.
    {"ExemptEducation",
     {{Field::选择学历, "全日制本科"}, {Field::年龄, "39"}, {Field::公司申办, "1"}},
     kDecember,
     "照现状，五年内一直积分通过",
     0,
     0,
     {{"2026年12月", "101", "本月"}, {"2027年1月", "100", "年龄 40 −1"}}},
    // 3400 days reach ten years in December; the cap holds the days from then on.
    {"ResidenceToItsCapNeverPassing",
     {{Field::选择学历, "非全日制大专或高技"},
      {Field::年龄, "30"},
      {Field::房产状况, "居住证"},
      {Field::居住时长, "3400"}},
     kMarch,
     "照现状五年内达不到：最高 75 分（2026年12月）",
     std::nullopt,
     9,
     {{"2026年3月", "74", "本月"},
      {"2026年12月", "75", "居住满 10 年 +1"},
      {"2031年1月", "71", "年龄 35 −4"}}},
    // 统一 fills all five: 27 + 4 × 9 = 63 held at 60 until the age adds nothing more.
    {"InsuranceAtItsCap",
     {{Field::选择学历, "全日制本科"}, {Field::年龄, "30"}, {Field::统一月数, "107"}},
     kMarch,
     "照现状，五年内一直积分通过",
     0,
     1,
     {{"2026年3月", "151", "本月"},
      {"2026年4月", "155",
       "养老满 9 年 +3，医疗满 9 年 +1，工伤满 9 年 +1，生育险满 9 年 +1，失业满 "
       "9 年 +1，社保封顶 60 分 −3"},
      {"2031年1月", "151", "年龄 35 −4"}}},
    {"AgeNotANumber",
     {{Field::年龄, "四十"}},
     kMarch,
     "无法推算：年龄“四十”不是数字",
     std::nullopt,
     0,
     {}},
    {"MonthsNotANumber",
     {{Field::年龄, "30"}, {Field::医疗月数, "1e"}},
     kMarch,
     "无法推算：医疗月数“1e”不是数字",
     std::nullopt,
     0,
     {}},
};

TEST(Path, MonthByMonth) {
    for (const Case& c : kCases) {
        ScoreSheet sheet(fixedYear);
        play(sheet, c.steps);
        const Path later = path(sheet, c.today);
        EXPECT_EQ(pathSentence(later), c.sentence) << c.name;
        if (later.points.empty())
            continue;
        EXPECT_EQ(later.points.size(), std::size_t(kPathMonths + 1)) << c.name;
        EXPECT_EQ(later.firstPassing, c.firstPassing) << c.name;
        EXPECT_EQ(later.peak, c.peak) << c.name;
        const std::vector<PathRow> rows = pathTable(later);
        if (!std::equal(c.rows.begin(), c.rows.end(), rows.begin(), rows.end())) {
            ADD_FAILURE() << c.name << " rows:";
            for (const PathRow& row : rows)
                ADD_FAILURE() << row.month << " " << row.total << " " << row.why;
        }
    }
}

// Plans on the path, worked out by hand from the scheme, from 2026年3月.
struct PlanRow {
    const char* month;
    const char* asThings;
    const char* planned;
    const char* why;
    friend bool operator==(const PlanRow& a, const PathRow& b) {
        return a.month == b.month && a.asThings == b.total && a.planned == b.planned &&
               a.why == b.why;
    }
};

struct PlanCase {
    const char* name;
    Steps steps;
    Plan plan;
    const char* sentence;
    std::vector<PlanRow> rows; // this month, then each month either total changes or a change
};

// 41, 全日制大专或高技, no home, 30 months of 养老 and 医疗: 70 − 4 + 6 + 2 = 74. The two
// boxes bring 3 + 1 each September; each January the age costs 2, from 45 on 5.
const Steps kAt41{{Field::选择学历, "全日制大专或高技"},
                  {Field::年龄, "41"},
                  {Field::房产状况, "无房产"},
                  {Field::养老月数, "30"},
                  {Field::医疗月数, "30"}};
// 30, 非全日制本科, no home, a year of 养老: 80 + 5 + 3 = 88, 3 more each March; passes in
// 2030年3月 at 100, falls to 96 when 35 costs 4 in 2031年1月.
const Steps kAt30{{Field::选择学历, "非全日制本科"},
                  {Field::年龄, "30"},
                  {Field::房产状况, "无房产"},
                  {Field::养老月数, "12"}};

const PlanCase kPlans[] = {
    // 全日制本科 cancels the deduction from July: 90 + 0 + 8; September's insurance years pass.
    {"DegreeAt41CancelsTheDeduction",
     kAt41,
     {{4, Field::选择学历, "全日制本科"}},
     "按计划，2026年9月合计 102 分，积分通过（照现状五年内达不到）",
     {{"2026年3月", "74", "74", "本月"},
      {"2026年7月", "74", "98", "计划：学历改为“全日制本科” +24"},
      {"2026年9月", "78", "102", "养老满 3 年 +3，医疗满 3 年 +1"},
      {"2027年1月", "76", "102", "照现状：年龄 42 −2"},
      {"2027年9月", "80", "106", "养老满 4 年 +3，医疗满 4 年 +1"},
      {"2028年1月", "78", "106", "照现状：年龄 43 −2"},
      {"2028年9月", "82", "110", "养老满 5 年 +3，医疗满 5 年 +1"},
      {"2029年1月", "80", "110", "照现状：年龄 44 −2"},
      {"2029年9月", "84", "114", "养老满 6 年 +3，医疗满 6 年 +1"},
      {"2030年1月", "79", "114", "照现状：年龄 45 −5"},
      {"2030年9月", "83", "118", "养老满 7 年 +3，医疗满 7 年 +1"},
      {"2031年1月", "78", "118", "照现状：年龄 46 −5"}}},
    // The permit from September counts its days from 0: 365 by 2027年9月, 731 by 2028年9月
    // (29 February), 1096 by 2029年9月, when 97 + 3 passes, six months early.
    {"PermitTakenMidPath",
     kAt30,
     {{6, Field::房产状况, "居住证"}},
     "按计划，2029年9月合计 100 分，积分通过（比照现状早 6 个月）",
     {{"2026年3月", "88", "88", "本月"},
      {"2026年9月", "88", "88", "计划：房产状况改为“居住证”"},
      {"2027年3月", "91", "91", "养老满 2 年 +3"},
      {"2027年9月", "91", "92", "居住满 1 年 +1"},
      {"2028年3月", "94", "95", "养老满 3 年 +3"},
      {"2028年9月", "94", "96", "居住满 2 年 +1"},
      {"2029年3月", "97", "99", "养老满 4 年 +3"},
      {"2029年9月", "97", "100", "居住满 3 年 +1"},
      {"2030年3月", "100", "103", "养老满 5 年 +3"},
      {"2030年9月", "100", "104", "居住满 4 年 +1"},
      {"2031年1月", "96", "100", "年龄 35 −4"},
      {"2031年3月", "99", "103", "养老满 6 年 +3"}}},
    // 工伤 from 0 months this month: its first year in 2027年3月, one more point a year.
    {"InsuranceStartedFromNothing",
     kAt30,
     {{0, Field::工伤月数, {}, true}},
     "按计划，2029年3月合计 100 分，积分通过（比照现状早 12 个月）",
     {{"2026年3月", "88", "88", "本月，计划：开始缴工伤"},
      {"2027年3月", "91", "92", "养老满 2 年 +3，工伤满 1 年 +1"},
      {"2028年3月", "94", "96", "养老满 3 年 +3，工伤满 2 年 +1"},
      {"2029年3月", "97", "100", "养老满 4 年 +3，工伤满 3 年 +1"},
      {"2030年3月", "100", "104", "养老满 5 年 +3，工伤满 4 年 +1"},
      {"2031年1月", "96", "100", "年龄 35 −4"},
      {"2031年3月", "99", "104", "养老满 6 年 +3，工伤满 5 年 +1"}}},
    // 公司申办 from January 2027, the month 42 costs 2: +10 − 2. Never above 94: a plan that
    // never passes.
    {"EmployerFromAJanuaryAsTheAgeSteps",
     kAt41,
     {{10, Field::公司申办, {}, true}},
     "按计划五年内仍达不到：最高 94 分（2029年9月）",
     {{"2026年3月", "74", "74", "本月"},
      {"2026年9月", "78", "78", "养老满 3 年 +3，医疗满 3 年 +1"},
      {"2027年1月", "76", "86", "年龄 42 −2，计划：勾选公司申办 +10"},
      {"2027年9月", "80", "90", "养老满 4 年 +3，医疗满 4 年 +1"},
      {"2028年1月", "78", "88", "年龄 43 −2"},
      {"2028年9月", "82", "92", "养老满 5 年 +3，医疗满 5 年 +1"},
      {"2029年1月", "80", "90", "年龄 44 −2"},
      {"2029年9月", "84", "94", "养老满 6 年 +3，医疗满 6 年 +1"},
      {"2030年1月", "79", "89", "年龄 45 −5"},
      {"2030年9月", "83", "93", "养老满 7 年 +3，医疗满 7 年 +1"},
      {"2031年1月", "78", "88", "年龄 46 −5"}}},
    // A home given up for the permit loses its 30 points; the days count from 2027年3月.
    {"HomeGivenUpForAPermit",
     {{Field::选择学历, "全日制大专或高技"}, {Field::年龄, "30"}, {Field::房产状况, "有房无按揭"}},
     {{12, Field::房产状况, "居住证"}},
     "按计划，2026年3月合计 105 分，积分通过（与照现状同月）；2027年3月降到 75 分，不再通过",
     {{"2026年3月", "105", "105", "本月"},
      {"2027年3月", "105", "75", "计划：房产状况改为“居住证” −30"},
      {"2028年3月", "105", "76", "居住满 1 年 +1"},
      {"2029年3月", "105", "77", "居住满 2 年 +1"},
      {"2030年3月", "105", "78", "居住满 3 年 +1"},
      {"2031年1月", "101", "74", "年龄 35 −4"},
      {"2031年3月", "101", "75", "居住满 4 年 +1"}}},
    // Both in July, each a reason with what it brought. A change dated beyond the horizon
    // (2031年4月) is left out of the path.
    {"TwoInOneMonthAndOneBeyond",
     kAt41,
     {{4, Field::选择学历, "全日制本科"},
      {kPathMonths + 1, Field::房产状况, "有房无按揭"},
      {4, Field::公司申办, {}, true}},
     "按计划，2026年7月合计 108 分，积分通过（照现状五年内达不到）",
     {{"2026年3月", "74", "74", "本月"},
      {"2026年7月", "74", "108", "计划：学历改为“全日制本科” +24，计划：勾选公司申办 +10"},
      {"2026年9月", "78", "112", "养老满 3 年 +3，医疗满 3 年 +1"},
      {"2027年1月", "76", "112", "照现状：年龄 42 −2"},
      {"2027年9月", "80", "116", "养老满 4 年 +3，医疗满 4 年 +1"},
      {"2028年1月", "78", "116", "照现状：年龄 43 −2"},
      {"2028年9月", "82", "120", "养老满 5 年 +3，医疗满 5 年 +1"},
      {"2029年1月", "80", "120", "照现状：年龄 44 −2"},
      {"2029年9月", "84", "124", "养老满 6 年 +3，医疗满 6 年 +1"},
      {"2030年1月", "79", "124", "照现状：年龄 45 −5"},
      {"2030年9月", "83", "128", "养老满 7 年 +3，医疗满 7 年 +1"},
      {"2031年1月", "78", "128", "照现状：年龄 46 −5"}}},
};

TEST(Plan, OnThePath) {
    for (const PlanCase& c : kPlans) {
        ScoreSheet sheet(fixedYear);
        play(sheet, c.steps);
        const Path asThings = path(sheet, kMarch);
        const Path planned = path(sheet, kMarch, c.plan);
        EXPECT_EQ(planSentence(planned, asThings), c.sentence) << c.name;
        const std::vector<PathRow> rows = pathTable(asThings, planned);
        if (!std::equal(c.rows.begin(), c.rows.end(), rows.begin(), rows.end())) {
            ADD_FAILURE() << c.name << " rows:";
            for (const PathRow& row : rows)
                ADD_FAILURE() << row.month << " " << row.total << " " << row.planned << " "
                              << row.why;
        }
    }
    // Without a planned change there is no plan to speak of.
    ScoreSheet sheet(fixedYear);
    play(sheet, kAt41);
    EXPECT_EQ(planSentence(path(sheet, kMarch, {}), path(sheet, kMarch)), "");
}

// The permit in force picked again counts the days it holds on: the plan's totals are those
// as things stand, month by month.
TEST(Plan, PermitPickedAgainKeepsItsDays) {
    ScoreSheet sheet(fixedYear);
    play(sheet, {{Field::选择学历, "非全日制本科"},
                 {Field::年龄, "30"},
                 {Field::房产状况, "居住证"},
                 {Field::居住时长, "800"}});
    const Path asThings = path(sheet, kMarch);
    for (int month : {0, 7}) {
        const Path planned = path(sheet, kMarch, {{month, Field::房产状况, "居住证"}});
        for (int k = 0; k <= kPathMonths; ++k)
            ASSERT_EQ(planned.points[k].total, asThings.points[k].total) << month << " " << k;
    }
}

// What cannot go into a plan, and why; a re-dated item is checked against the others.
TEST(Plan, Refusals) {
    const Plan plan{{4, Field::选择学历, "全日制本科"}};
    const struct {
        PlanItem item;
        const char* refusal;
    } kRows[] = {
        {{kPathMonths + 1, Field::公司申办, {}, true}, "2031年4月超出推算的五年，最晚 2031年3月"},
        {{-1, Field::公司申办, {}, true}, "2026年2月已经过去，计划从本月（2026年3月）起"},
        {{4, Field::选择学历, "全日制本科有学位"},
         "2026年7月已计划学历改为“全日制本科”，同一项一个月只能改一次"},
        {{5, Field::房产状况, "别墅"}, "房产状况没有“别墅”一项"},
        {{5, Field::年龄, "50"}, "年龄不能列入计划"},
        {{kPathMonths, Field::失业月数, {}, false}, ""},
    };
    for (const auto& row : kRows)
        EXPECT_EQ(planRefusal(plan, row.item, kMarch), row.refusal) << planItemText(row.item);
    EXPECT_EQ(planRefusal(plan, plan[0], kMarch), "");
}

// The first case's chart: 80 to 130 (its lowest, 90, with room below), first passing at month 46
// (January 2030).
TEST(Chart, DrawnFromThePath) {
    ScoreSheet sheet(fixedYear);
    play(sheet, kCases[0].steps);
    const Chart chart = chartOf(path(sheet, kMarch));
    const ChartRect& plot = chart.plot;
    EXPECT_EQ(chart.low, 80);
    EXPECT_EQ(chart.high, 130);
    auto inside = [&](ChartPoint p) {
        return p.x >= plot.left && p.x <= plot.right && p.y >= plot.top && p.y <= plot.bottom;
    };
    ASSERT_FALSE(chart.steps.empty());
    for (const ChartPoint& p : chart.steps)
        EXPECT_TRUE(inside(p)) << p.x << "," << p.y;
    EXPECT_DOUBLE_EQ(chart.steps.front().y, chart.yOf(96));
    EXPECT_DOUBLE_EQ(chart.steps.back().x, plot.right);
    EXPECT_DOUBLE_EQ(chart.steps.back().y, chart.yOf(121));

    // One dashed line, across the plot at 99, with its label.
    std::vector<ChartLine> dashed;
    std::copy_if(chart.lines.begin(), chart.lines.end(), std::back_inserter(dashed),
                 [](const ChartLine& l) { return l.dashed; });
    ASSERT_EQ(dashed.size(), 1u);
    EXPECT_DOUBLE_EQ(dashed[0].from.y, plot.bottom - (plot.bottom - plot.top) * 19 / 50);
    EXPECT_DOUBLE_EQ(dashed[0].to.y, dashed[0].from.y);
    EXPECT_EQ(dashed[0].from.x, plot.left);
    EXPECT_EQ(dashed[0].to.x, plot.right);

    // This month's ring and the first passing month's diamond, mid-column on the step.
    const double column = (plot.right - plot.left) / 61;
    ASSERT_EQ(chart.marks.size(), 2u);
    EXPECT_EQ(chart.marks[0].shape, MarkShape::Ring);
    EXPECT_DOUBLE_EQ(chart.marks[0].at.x, plot.left + column / 2);
    EXPECT_EQ(chart.marks[1].shape, MarkShape::Diamond);
    EXPECT_DOUBLE_EQ(chart.marks[1].at.x, plot.left + column * 46.5);
    EXPECT_DOUBLE_EQ(chart.marks[1].at.y, chart.yOf(118));

    // Every text inside the box; the years under their Januaries.
    std::vector<std::string> years;
    for (const ChartText& t : chart.texts) {
        EXPECT_TRUE(t.at.x >= 0 && t.at.x <= 1 && t.at.y >= 0 && t.at.y <= 1) << t.text;
        if (t.text.size() == 4 && t.text[0] == '2') {
            years.push_back(t.text);
            EXPECT_DOUBLE_EQ(t.at.x, chart.xOf(10 + 12 * (std::stoi(t.text) - 2027))) << t.text;
            EXPECT_GT(t.at.y, plot.bottom) << t.text;
        }
    }
    EXPECT_EQ(years, (std::vector<std::string>{"2027", "2028", "2029", "2030", "2031"}));
    for (std::string_view label : {kChartNow, kChartFirstPass, std::string_view("高于 99 分通过")})
        EXPECT_TRUE(std::any_of(chart.texts.begin(), chart.texts.end(), [&](const ChartText& t) {
            return t.text == label;
        })) << label;
}

// With a plan: both step lines, the legend's two samples and words in a row above the marks'
// labels, a square at each planned month on the plan's line, and the plan's first pass a
// diamond of its own; no label overlaps another.
TEST(Chart, PlanDrawnBesideThePath) {
    const PlanCase& c = kPlans[0]; // 全日制本科 in 2026年7月, passing in 2026年9月 at 102
    ScoreSheet sheet(fixedYear);
    play(sheet, c.steps);
    const Path asThings = path(sheet, kMarch);
    const Chart plain = chartOf(asThings);
    const Chart chart = chartOf(asThings, path(sheet, kMarch, c.plan));
    EXPECT_TRUE(plain.planSteps.empty() && plain.legend.empty());
    EXPECT_EQ(chart.steps.size(), plain.steps.size());
    ASSERT_FALSE(chart.planSteps.empty());
    EXPECT_DOUBLE_EQ(chart.planSteps.back().y, chart.yOf(118));
    EXPECT_GT(chart.plot.top, plain.plot.top); // room for the legend's row

    ASSERT_EQ(chart.legend.size(), 2u);
    EXPECT_EQ(chart.legend[0].series, Series::AsThings);
    EXPECT_EQ(chart.legend[1].series, Series::Plan);
    for (const ChartSample& sample : chart.legend)
        EXPECT_LT(sample.from.y, chart.plot.top);
    // Drawn in this order: the plan's line under the line as things stand, then the samples.
    std::vector<Series> drawn;
    for (const ChartStroke& stroke : strokesOf(chart))
        drawn.push_back(stroke.series);
    EXPECT_EQ(drawn, (std::vector<Series>{Series::Plan, Series::AsThings, Series::AsThings,
                                          Series::Plan}));

    const double column = (chart.plot.right - chart.plot.left) / 61;
    std::vector<std::pair<MarkShape, double>> marks;
    for (const ChartMark& m : chart.marks)
        marks.emplace_back(m.shape, (m.at.x - chart.plot.left) / column);
    ASSERT_EQ(marks.size(), 3u); // no pass as things stand
    EXPECT_EQ(marks[0].first, MarkShape::Square);
    EXPECT_NEAR(marks[0].second, 4.5, 1e-9);
    EXPECT_DOUBLE_EQ(chart.marks[0].at.y, chart.yOf(98));
    EXPECT_EQ(marks[1].first, MarkShape::Ring);
    EXPECT_EQ(marks[2].first, MarkShape::Diamond);
    EXPECT_NEAR(marks[2].second, 6.5, 1e-9);

    const ChartSize& size = chart.size;
    auto find = [&](std::string_view text) {
        auto it = std::find_if(chart.texts.begin(), chart.texts.end(),
                               [&](const ChartText& t) { return t.text == text; });
        EXPECT_NE(it, chart.texts.end()) << text;
        return it == chart.texts.end() ? ChartText{} : *it;
    };
    for (std::string_view words : {kChartAsThingsLegend, kChartPlanLegend})
        EXPECT_LT(find(words).at.y, chart.plot.top) << words;
    // This month's label and the plan's pass label, two columns apart, do not overlap.
    const ChartText now = find(kChartNow), passes = find(kChartPlanPass);
    EXPECT_EQ(passes.horizontal, Align::Start);
    EXPECT_GE(passes.at.x * size.width, now.at.x * size.width + 2 * size.fontSize);
}

// Nothing to draw when the path cannot be worked out.
TEST(Chart, EmptyWithoutAPath) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::年龄, "x");
    const Chart chart = chartOf(path(sheet, kMarch));
    EXPECT_TRUE(chart.steps.empty() && chart.lines.empty() && chart.texts.empty());
}

} // namespace
