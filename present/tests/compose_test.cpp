// The texts the views deliver: tooltips, the F1 message and the copied assessment.
#include "present/compose.h"

#include "sheetsteps.h"

#include <gtest/gtest.h>

#include <optional>

using namespace pelmora;
using namespace pelmora::testing;

namespace {

// 学历 90 + 年龄 5 + 养老 3 + 医疗 1 = 99, exactly the pass line, so the verdict falls short and
// suggestions are listed.
const Steps kAt99{{Field::选择学历, "全日制本科"},
                  {Field::年龄, "30"},
                  {Field::养老月数, "12"},
                  {Field::医疗月数, "12"}};
// The age, 31, comes from the ID number. The expected texts total 180 (学历 100 + 个人 35 + 社保 45),
// well above the line, so no suggestions appear.
const Steps kFarAbove{{Field::ID, "44030119950307123X"},
                      {Field::选择学历, "全日制本科有学位"},
                      {Field::房产状况, "有房无按揭"},
                      {Field::统一年数, "5"},
                      {Field::公司申办, "1"}};

// Selects whether a case calls tooltipText or helpText.
enum class Text { Tooltip, Help };

// The view changes only where the text points the reader: the desktop and page name F2/F3, while a
// phone names "本页". A date turns each suggestion's resulting verdict into when it would pass,
// compared with the path as things stand.
struct Case {
    const char* name;
    Steps steps;
    Text kind;
    Field field;
    const char* text;
    View view = View::Desktop;
    std::optional<Date> today = std::nullopt; // dates the suggestions when given
};

// 41, 全日制大专或高技, no home, 30 months of 养老 and 医疗: 70 − 4 + 6 + 2 = 74 in March
// 2026. As things stand the insurances bring 4 each September and the age costs 2 each
// January (5 from 45): 78 in 2031, never above 99 within five years.
const Steps kAt41{{Field::选择学历, "全日制大专或高技"},
                  {Field::年龄, "41"},
                  {Field::房产状况, "无房产"},
                  {Field::养老月数, "30"},
                  {Field::医疗月数, "30"}};

// Each case's steps are played in order. In SexOfANumberSinceEdited, the second ID edit follows a
// decode, so the tooltip reports the earlier result as out of date.
const Case kCases[] = {
    {"SexBeforeAnyId", {}, Text::Tooltip, Field::性别, "性别：点“身份证解读”后由身份证号码读出。"},
    {"BirthDateOfFifteenDigits",
     {{Field::ID, "440301850307122"}},
     Text::Tooltip,
     Field::出生日期,
     "出生日期：1985年03月07日，由身份证号码 440301850307122 读出；解读时年龄只按年份相减：2026 "
     "− 1985 = 41 岁。"},
    {"SexOfANumberSinceEdited",
     {{Field::ID, "440301850307122"}, {Field::ID, "4403018503"}},
     Text::Tooltip,
     Field::性别,
     "性别：女，是上次身份证解读的结果；号码已改动，再点“身份证解读”可更新。"},
    {"WrongNumber",
     {{Field::ID, "4403018503"}},
     Text::Tooltip,
     Field::出生日期,
     "出生日期：号码有误，身份证号码须为 15 或 18 位，出生年份和性别位须为数字。"},
    {"VerdictShortWithSuggestions", kAt99, Text::Tooltip, Field::评分结果,
     "合计 99 分，通过须高于 99 分，结果为“差一点，考证入户”；再多得任何分数即可通过。\n"
     "可以这样提分：\n"
     "1. 房产状况改为“有房无按揭”：+30 分，合计 129 分，结果“积分通过，马上入户”\n"
     "2. 房产状况改为“有房有按揭”：+20 分，合计 119 分，结果“积分通过，马上入户”\n"
     "3. 学历改为“全日制本科有学位”：+10 分，合计 109 分，结果“积分通过，马上入户”\n"
     "4. 勾选公司申办：+10 分，合计 109 分，结果“积分通过，马上入户”\n"
     "5. 五项社保各再缴 12 个月：+7 分，合计 106 分，结果“积分通过，马上入户”\n"
     "何时能通过：按 F2 或从右键菜单打开“入户时间推算”逐月推算；网页版在表格下方。\n"
     "全部评分标准见“评分标准”（按 F3）。"},
    {"VerdictPassingAlone", kFarAbove, Text::Tooltip, Field::评分结果,
     "合计 180 分，高于 99 分，结果为“积分通过，马上入户”。\n"
     "何时能通过：按 F2 或从右键菜单打开“入户时间推算”逐月推算；网页版在表格下方。\n"
     "全部评分标准见“评分标准”（按 F3）。"},
    {"HelpOnAnInputWhileShort", kAt99, Text::Help, Field::年龄,
     "年龄 30 岁，在 18 至 35 岁以下一段，计 5 分。\n"
     "合计得分是三类之和：学历 90 + 个人 5 + 社保 4 = 99 分。\n"
     "合计 99 分，通过须高于 99 分，结果为“差一点，考证入户”；再多得任何分数即可通过。\n"
     "最有效的一步是房产状况改为“有房无按揭”：+30 分，合计 129 分，结果“积分通过，马上入户”。\n"
     "全部评分标准见“评分标准”（按 F3）。"},
    {"HelpOnTheIdWhilePassing", kFarAbove, Text::Help, Field::ID,
     "年龄 31 岁，在 18 至 35 岁以下一段，计 5 分。\n"
     "合计得分是三类之和：学历 100 + 个人 35 + 社保 45 = 180 分。\n"
     "合计 180 分，高于 99 分，结果为“积分通过，马上入户”。\n"
     "全部评分标准见“评分标准”（按 F3）。"},
    // Dated as shown: the page names its section, a phone its place on the page.
    {"VerdictShortDatedOnThePage", kAt99, Text::Tooltip, Field::评分结果,
     "合计 99 分，通过须高于 99 分，结果为“差一点，考证入户”；再多得任何分数即可通过。\n"
     "可以这样提分：\n"
     "1. 房产状况改为“有房无按揭”：+30 分，合计 129 分；照此本月即积分通过（比照现状早 12 个月）\n"
     "2. 房产状况改为“有房有按揭”：+20 分，合计 119 分；照此本月即积分通过（比照现状早 12 个月）\n"
     "3. 学历改为“全日制本科有学位”：+10 分，合计 109 分；照此本月即积分通过（比照现状早 12 "
     "个月）\n"
     "4. 勾选公司申办：+10 分，合计 109 分；照此本月即积分通过（比照现状早 12 个月）\n"
     "5. 五项社保各再缴 12 个月：+7 分，合计 106 分；照此本月即积分通过（比照现状早 12 个月）\n"
     "何时能通过：按 F2 或看表格下方的“入户时间推算”逐月推算。\n"
     "全部评分标准见“评分标准”（按 F3）。",
     View::Page, Date{2026, 3, 5}},
    {"HelpDatedOnAPhone", kAt41, Text::Help, Field::选择学历,
     "学历为“全日制大专或高技”，计 70 分。\n"
     "合计得分是三类之和：学历 70 + 个人 -4 + 社保 8 = 74 分。\n"
     "合计 74 分，通过须高于 99 分，结果为“差一点，考证入户”；还须再得多于 25 分。\n"
     "最有效的一步是学历改为“全日制本科有学位”：+34 分，合计 108 分；照此本月即积分通过（照现状五"
     "年内达不到）。\n"
     "全部评分标准见本页的“评分标准”。",
     View::Phone, Date{2026, 3, 5}},
};

TEST(Composed, TooltipsAndHelp) {
    for (const Case& c : kCases) {
        // A fresh sheet per case keeps one case's inputs out of the next. fixedYear pins the year,
        // which is why 2026 − 1985 gives 41.
        ScoreSheet sheet(fixedYear);
        play(sheet, c.steps);
        EXPECT_EQ(c.kind == Text::Tooltip ? tooltipText(sheet, c.field, c.view, c.today)
                                          : helpText(sheet, c.field, c.view, c.today),
                  c.text)
            << c.name;
    }
}

// The date fixes the projection's years and dates the suggestions. At 99 today, the expected path
// first passes with 103 one year on.
TEST(Composed, AssessmentToCopy) {
    ScoreSheet sheet(fixedYear);
    play(sheet, kAt99);
    EXPECT_EQ(assessmentText(sheet, {2026, 3, 5}), R"(Pelmora 评分明细（2026年3月5日）
【填写】
选择学历：全日制本科
年龄：30
房产状况：
居住时长：0
生育状况：
养老月数：12
医疗月数：12
工伤月数：0
生育险月数：0
失业月数：0
公司申办：未勾选
【得分】
学历得分：90
　学历为“全日制本科”，计 90 分。
年龄得分：5
　年龄 30 岁，在 18 至 35 岁以下一段，计 5 分。
房产得分：0
　尚未选择房产状况，计 0 分。
生育得分：0
　尚未选择生育状况，计 0 分。
个人得分：5
　个人得分是三项之和：年龄 5 + 房产 0 + 生育 0 = 5 分。
养老得分：3
　养老已缴 12 个月，满 1 年，每年 3 分：1 × 3 = 3 分。
医疗得分：1
　医疗已缴 12 个月，满 1 年，每年 1 分：1 × 1 = 1 分。
工伤得分：0
　工伤月数为 0，计 0 分。
生育险得分：0
　生育险月数为 0，计 0 分。
失业得分：0
　失业月数为 0，计 0 分。
社保得分：4
　社保得分是五项之和：养老 3 + 医疗 1 + 工伤 0 + 生育险 0 + 失业 0 = 4 分。
合计得分：99
　合计得分是三类之和：学历 90 + 个人 5 + 社保 4 = 99 分。
【结果】
评分结果：差一点，考证入户
　合计 99 分，通过须高于 99 分，结果为“差一点，考证入户”；再多得任何分数即可通过。
【提分建议】
1. 房产状况改为“有房无按揭”：+30 分，合计 129 分；照此本月即积分通过（比照现状早 12 个月）
2. 房产状况改为“有房有按揭”：+20 分，合计 119 分；照此本月即积分通过（比照现状早 12 个月）
3. 学历改为“全日制本科有学位”：+10 分，合计 109 分；照此本月即积分通过（比照现状早 12 个月）
4. 勾选公司申办：+10 分，合计 109 分；照此本月即积分通过（比照现状早 12 个月）
5. 五项社保各再缴 12 个月：+7 分，合计 106 分；照此本月即积分通过（比照现状早 12 个月）
【照现状推算】每年1月长一岁，已缴的社保每月多缴 1 个月
一年后（2027年3月）：合计 103 分，结果“积分通过，马上入户”
两年后（2028年3月）：合计 107 分，结果“积分通过，马上入户”
三年后（2029年3月）：合计 111 分，结果“积分通过，马上入户”
照现状，2027年3月（12个月后）合计 103 分，积分通过。
)");
}

} // namespace

// With a plan, the copy ends with its changes and its sentence, after the path's.
TEST(Composed, AssessmentWithAPlan) {
    ScoreSheet sheet(fixedYear);
    play(sheet, kAt41);
    // A plan step's number counts months from the date: 4 months after March 2026 is July 2026.
    const std::string text =
        assessmentText(sheet, {2026, 3, 5}, {{4, Field::选择学历, "全日制本科"}});
    const std::string tail = "照现状五年内达不到：最高 84 分（2029年9月）。\n"
                             "【计划】\n"
                             "2026年7月：学历改为“全日制本科”\n"
                             "按计划，2026年9月合计 102 分，积分通过（照现状五年内达不到）。\n";
    // Checked first so that substr cannot be asked for more than the text holds.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // Without a plan, no 【计划】 section is written.
    EXPECT_EQ(assessmentText(sheet, {2026, 3, 5}).find("【计划】"), std::string::npos);
}
