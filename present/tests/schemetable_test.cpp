// The scheme table against the real rules, and the rows it marks for a few situations.
#include "present/schemetable.h"

#include "sheetsteps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace pelmora;
using namespace pelmora::testing;
namespace table = pelmora::schemetable;

namespace {

// Every row that states points: a fresh sheet given the row's inputs shows them, so the
// table cannot disagree with the rules.
TEST(SchemeTable, EveryRowsPointsAreWhatTheRulesGive) {
    // Counts samples across all rows, so the check at the end can catch a table that has lost its
    // samples, where the loop alone would pass without testing anything.
    int checked = 0;
    for (const table::Row& row : table::rows()) {
        for (const table::Sample& sample : row.samples) {
            // Each sample gets a fresh sheet, so writes from an earlier sample cannot leak into
            // this one; the writes run in order, and setText must accept each of them.
            ScoreSheet sheet(fixedYear);
            for (const auto& [field, text] : sample.inputs.writes)
                ASSERT_TRUE(sheet.setText(field, text));
            // The employer box is ticked after the writes, matching how the sample's points were
            // derived.
            if (sample.inputs.checkEmployer)
                sheet.setChecked(true);
            // The failure names the row by its category and condition cells and by the last value
            // written; a sample with no writes only ticks the box, so it is labelled 公司申办.
            EXPECT_EQ(sheet.text(sample.field), sample.text)
                << row.cells[0] << " " << row.cells[1] << " at "
                << (sample.inputs.writes.empty() ? "公司申办" : sample.inputs.writes.back().second);
            ++checked;
        }
        // Only the sum and the verdicts give no points of their own.
        if (row.cells[0] != "合计") {
            EXPECT_FALSE(row.samples.empty()) << row.cells[1];
        }
    }
    // Fifty is a floor, not an exact count, so adding rows or samples does not break this test.
    EXPECT_GE(checked, 50);
}

// Joins each row's condition and points cells as "condition|points" lines, so one search can match
// a row's two cells together.
TEST(SchemeTable, NamesEveryListItemAndTheSchemesLimits) {
    std::string all;
    for (const table::Row& row : table::rows())
        all += row.cells[1] + "|" + row.cells[2] + "\n";
    // Every item of the three list fields must appear somewhere in a condition or points cell.
    for (Field list : {Field::选择学历, Field::房产状况, Field::生育状况}) {
        for (std::string_view item : listItems(list))
            EXPECT_NE(all.find(item), std::string::npos) << item;
    }
    // Each string crosses the "|" joint, so both the condition and its points must sit in the same
    // row.
    for (const char* text :
         {"40 至 45 岁以下|-2 ×（年龄 − 39）：40 岁 -2 分，44 岁 -10 分",
          "居住证，居住时长每满 365 天|1 分，最多 10 分", "养老，每缴满 12 个月|3 分",
          "社保得分上限|最多 60 分", "合计高于 99 分|积分通过，马上入户"})
        EXPECT_NE(all.find(text), std::string::npos) << text;
}

// A named run of steps and the complete set of rows expected to be marked, keyed by condition
// cell.
struct Situation {
    const char* name;
    Steps steps;
    std::map<std::string, std::string> marked; // 条件 -> mark; every other row unmarked
};

// Worked example: at 46, 80 − 20 − 50 + 2 + 60 = 72, because five insurances at 20 years give 60 +
// 4 × 20 = 140 and the cap counts that as 60.
const Situation kSituations[] = {
    {"WindowJustOpened",
     {},
     {{"18 至 35 岁以下", "▶ 当前：18 岁，计 5 分"},
      {"学历 + 个人（年龄 + 房产 + 生育）+ 社保", "▶ 当前：合计 0 分"}}},
    {"ExemptAtFortyTwoWithInsurances",
     {{Field::年龄, "42"},
      {Field::选择学历, "全日制本科"},
      {Field::生育状况, "未育"},
      {Field::养老月数, "25"},
      {Field::医疗月数, "11"},
      {Field::公司申办, "1"}},
     {{"全日制本科", "▶ 当前：计 90 分"},
      {"40 至 45 岁以下", "▶ 当前：42 岁，计 0 分"},
      {"学历为全日制本科或全日制本科有学位，40 至 48 岁以下", "▶ 当前：学历为“全日制本科”，免扣分"},
      {"未育、政策内生育", "▶ 当前：“未育”，计 0 分"},
      {"养老，每缴满 12 个月", "▶ 当前：已缴 25 个月，满 2 年，计 6 分"},
      {"医疗，每缴满 12 个月", "▶ 当前：已缴 11 个月，满 0 年，计 0 分"},
      {"公司申办（勾选）", "▶ 当前：已勾选，计 10 分"},
      {"学历 + 个人（年龄 + 房产 + 生育）+ 社保", "▶ 当前：合计 106 分"},
      {"合计高于 99 分", "▶ 当前：合计 106 分"}}},
    {"DeductedAtFortySixWithPermitAndCap",
     {{Field::年龄, "46"},
      {Field::选择学历, "非全日制本科"},
      {Field::生育状况, "政策外生育"},
      {Field::房产状况, "居住证"},
      {Field::居住时长, "800"},
      {Field::统一月数, "240"}},
     {{"非全日制本科", "▶ 当前：计 80 分"},
      {"45 至 48 岁以下", "▶ 当前：46 岁，计 -20 分"},
      {"政策外生育", "▶ 当前：“政策外生育”，计 -50 分"},
      {"居住证，居住时长每满 365 天", "▶ 当前：居住 800 天，满 2 年，计 2 分"},
      {"养老，每缴满 12 个月", "▶ 当前：已缴 240 个月，满 20 年，计 60 分"},
      {"医疗，每缴满 12 个月", "▶ 当前：已缴 240 个月，满 20 年，计 20 分"},
      {"工伤，每缴满 12 个月", "▶ 当前：已缴 240 个月，满 20 年，计 20 分"},
      {"生育险，每缴满 12 个月", "▶ 当前：已缴 240 个月，满 20 年，计 20 分"},
      {"失业，每缴满 12 个月", "▶ 当前：已缴 240 个月，满 20 年，计 20 分"},
      {"社保得分上限", "▶ 当前：各项共 140 分，按 60 分计"},
      {"学历 + 个人（年龄 + 房产 + 生育）+ 社保", "▶ 当前：合计 72 分"},
      {"合计高于 0 分，不高于 99 分", "▶ 当前：合计 72 分"}}},
    // Nothing is marked for an age the rules cannot read; the verdict marks no points.
    {"UnreadableAgeAndNoPoints",
     {{Field::生育状况, "政策外生育"}, {Field::年龄, "1e"}, {Field::房产状况, "有房有按揭"}},
     {{"政策外生育", "▶ 当前：“政策外生育”，计 -50 分"},
      {"有房有按揭", "▶ 当前：计 20 分"},
      {"学历 + 个人（年龄 + 房产 + 生育）+ 社保", "▶ 当前：合计 -30 分"},
      {"合计不高于 0 分", "▶ 当前：合计 -30 分"}}},
};

class Marks : public ::testing::TestWithParam<Situation> {};

TEST_P(Marks, OnlyTheUsersRows) {
    ScoreSheet sheet(fixedYear);
    play(sheet, GetParam().steps);
    // One mark per row, in rows() order; an empty string means the row is unmarked.
    const std::vector<std::string> marks = table::marks(sheet);
    // Equal sizes let index i pair each mark with rows()[i].
    ASSERT_EQ(marks.size(), table::rows().size());
    std::map<std::string, std::string> marked;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (!marks[i].empty())
            marked[table::rows()[i].cells[1]] = marks[i];
    }
    // Comparing the whole map checks that the expected rows carry their exact marks and that no
    // other row is marked.
    EXPECT_EQ(marked, GetParam().marked);
}

// The situation's name becomes the test's name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Situations, Marks, ::testing::ValuesIn(kSituations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SchemeTable, PlainTextIsTheHeaderAndEveryRowWithItsMark) {
    ScoreSheet sheet(fixedYear);
    const std::string text = table::plainText(sheet);
    // Takes the text up to and including the second newline: the title line and the column header
    // line.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "评分标准\n类别\t条件\t得分\t你的情况\n");
    // A marked row has four tab-separated cells.
    EXPECT_NE(text.find("\n年龄\t18 至 35 岁以下\t5 分\t▶ 当前：18 岁，计 5 分\n"),
              std::string::npos);
    // An unmarked row ends after its points cell, with no trailing tab.
    EXPECT_NE(text.find("\n学历\t中专\t0 分\n"), std::string::npos);
    // Two heading lines plus exactly one line per row, each ending in a newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + table::rows().size());
}

} // namespace
