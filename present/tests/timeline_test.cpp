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

// Nothing to draw when the path cannot be worked out.
TEST(Chart, EmptyWithoutAPath) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::年龄, "x");
    const Chart chart = chartOf(path(sheet, kMarch));
    EXPECT_TRUE(chart.steps.empty() && chart.lines.empty() && chart.texts.empty());
}

} // namespace
