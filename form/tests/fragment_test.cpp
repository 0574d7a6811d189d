// A situation as a link: the fragment written from a sheet, read back, and applied to a fresh
// sheet by the same rules.
#include "form/fragment.h"
#include "form/inputrules.h"
#include "present/tests/sheetsteps.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace pelmora;
using namespace pelmora::testing;

namespace {

// The steps of the shared table, with one more: a step on 评分结果 is a click on 重置.
void playWithReset(ScoreSheet& sheet, const Steps& steps) {
    for (const Step& step : steps) {
        if (step.field == Field::评分结果)
            resetInputs(sheet);
        else
            play(sheet, {step});
    }
}
const Step kReset{Field::评分结果, ""};

std::string repeated(std::string_view text, int times) {
    std::string out;
    while (times-- > 0)
        out += text;
    return out;
}

// Every part read, as key=text, and what was skipped.
std::string described(const form::ReadFragment& read) {
    std::string out;
    for (const form::CarriedInput& input : read.inputs)
        out.append(input.control->key).append("=").append(input.text).append(" ");
    out += "skipped " + std::to_string(read.skipped);
    return read.tooLong ? out + " too long" : out;
}

TEST(Fragment, CarriesWhatDiffersFromTheStartInTabOrder) {
    struct Row {
        Steps steps;
        const char* fragment;
    };
    const std::string long70(70, '9');
    const Row rows[] = {
        {{}, "v1"},
        {{{Field::选择学历, "全日制本科"},
          {Field::统一年数, "3"},
          {Field::年龄, "30"},
          {Field::生育状况, "政策内生育"},
          {Field::房产状况, "居住证"},
          {Field::居住时长, "730"},
          {Field::公司申办, "1"}},
         "v1&edu=3&inj=36&med=36&pen=36&mat=36&une=36&age=30&kids=1&home=1&days=730&firm=1"},
        // Pasted texts as they stand, escaped; the ID and the unify boxes never.
        {{{Field::ID, "44030119850307123X"},
          {Field::养老月数, "12.5个月"},
          {Field::失业月数, "1 2&x=#"},
          {Field::统一月数, "abc"}},
         "v1&pen=12.5%E4%B8%AA%E6%9C%88&une=1%202%26x%3D%23&age=41"},
        // Days a disabled box holds stay behind; a start value is not carried.
        {{{Field::房产状况, "居住证"},
          {Field::居住时长, "730"},
          {Field::房产状况, "无房产"},
          {Field::年龄, "18"}},
         "v1&home=0"},
        // Over 64 characters: the first 65 go, for the receiver to count as skipped.
        {{{Field::年龄, long70}},
         "v1&age=99999999999999999999999999999999999999999999999999999999999999999"},
    };
    for (const Row& row : rows) {
        ScoreSheet sheet(fixedYear);
        play(sheet, row.steps);
        EXPECT_EQ(form::situationFragment(sheet), row.fragment);
    }
}

TEST(Fragment, LinksOnlyFromAnAddressAReceiverCanOpen) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::年龄, "30");
    struct Row {
        const char* address;
        const char* link;
    };
    const Row rows[] = {
        {"https://calc.example/pelmora/?x=1#v1&age=44",
         "https://calc.example/pelmora/?x=1#v1&age=30"},
        {"HTTP://localhost:8000/", "HTTP://localhost:8000/#v1&age=30"},
        {"file:///home/someone/site/index.html", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(form::situationLink(sheet, row.address), row.link) << row.address;
        EXPECT_EQ(form::withSituationLink("评分\n", sheet, row.address),
                  *row.link ? "评分\n" + std::string(row.link) + "\n" : "评分\n");
    }
}

TEST(Fragment, BadPartsAreSkippedAndCounted) {
    struct Row {
        std::string fragment;
        const char* read;
    };
    const std::string ages65(65, '1');
    const Row rows[] = {
        {"", "skipped 0"},
        {"v1", "skipped 0"},
        // Applied in the tab order whatever the order in the link; empty parts are nothing.
        {"v1&&firm=1&age=%E5%85%AD&edu=6&", "edu=非全日制本科 age=六 firm=1 skipped 0"},
        {"v1&edu=7&kids=-1&home=01&firm=2", "skipped 4"},           // out of range
        {"v1&ID=440301&统一月数=3&Age=30&age", "skipped 4"},        // unknown keys
        {"v1&age=30&age=40", "age=30 skipped 1"},                   // a repeated key
        {"v1&age=" + ages65 + "&pen=%4", "skipped 2"},              // too long, broken
        {"v1&age=%FF&med=%00&inj=%C3%A9", "inj=é skipped 2"},       // no UTF-8, a NUL
        {"v2&age=30&edu=3", "skipped 2"},                           // a later version
        {"age=30", "skipped 1"},                                    // no version at all
        {"v1&age=" + std::string(1993, '1'), "skipped 1"},          // 2000 characters
        {"v1&age=" + std::string(1994, '1'), "skipped 0 too long"}, // one more
        {"v1&une=" + repeated("六", 700), "skipped 1"},             // 2100 bytes, 707 characters
    };
    for (const Row& row : rows)
        EXPECT_EQ(described(form::readFragment(row.fragment)), row.read) << row.fragment;
}

TEST(Fragment, OpeningSaysWhatCouldNotBeBroughtThenTheResult) {
    struct Row {
        const char* address;
        bool carried;
        const char* heard;
    };
    const Row rows[] = {
        {"https://p.example/", false, "合计得分 0，综合计算中…"},
        {"https://p.example/#", false, "合计得分 0，综合计算中…"},
        {"https://p.example/#v1&edu=3", true, "合计得分 95，差一点，考证入户"},
        // 居住时长 without 居住证 cannot be typed into: skipped too.
        {"https://p.example/#v1&edu=3&days=730&x=1", true,
         "链接中有2项输入无法读取，已跳过，合计得分 95，差一点，考证入户"},
        {"file:///site/index.html#v3", true,
         "链接中有1项输入无法读取，已跳过，合计得分 0，综合计算中…"},
    };
    for (const Row& row : rows) {
        ScoreSheet sheet(fixedYear);
        const form::Opened opened = form::openSituation(sheet, row.address);
        EXPECT_EQ(opened.carried, row.carried) << row.address;
        EXPECT_EQ(form::openedMessage(opened, sheet), row.heard) << row.address;
    }
    EXPECT_EQ(form::openedNote({true, 0, true}), "链接超过2000个字符，没有读取");
}

// The round trip: the receiver of a link gets every carried input, and every score, of the
// sender; where a score legitimately differs, its row says why.
TEST(Fragment, ARoundTripGivesTheSendersInputsAndScores) {
    struct Row {
        const char* name;
        Steps steps;
        std::set<Field> differs = {};
        const char* why = "";
        int skipped = 0;
    };
    const std::string kEightyOnes(80, '1'); // a step holds a view of its text
    const Row rows[] = {
        {"the start", {}},
        {"every input",
         {{Field::选择学历, "全日制本科有学位"},
          {Field::年龄, "42"},
          {Field::房产状况, "居住证"},
          {Field::居住时长, "1000"},
          {Field::生育状况, "政策外生育"},
          {Field::养老月数, "120"},
          {Field::医疗月数, "35"},
          {Field::工伤月数, "12"},
          {Field::生育险月数, "11"},
          {Field::失业月数, "240"},
          {Field::公司申办, "1"}}},
        {"the unify boxes' months", {{Field::统一月数, "30"}, {Field::统一年数, "2"}}},
        {"pasted texts",
         {{Field::年龄, "abc"}, {Field::养老月数, "12.5个月"}, {Field::医疗月数, " 1e400"}}},
        {"an age read from the ID",
         {{Field::ID, "44030119850307123X"}},
         {Field::性别, Field::出生日期},
         "性别 and 出生日期 come only from the ID, which no link carries"},
        {"the reset",
         {{Field::选择学历, "全日制本科"}, {Field::年龄, "30"}, kReset},
         {Field::评分结果},
         "重置 puts the verdict's start caption back; the receiver's picks bring the result"},
        {"an age typed back to 18",
         {{Field::年龄, "30"}, {Field::年龄, "18"}},
         {Field::个人得分, Field::合计得分, Field::评分结果},
         "18 is the start value, not carried; the receiver's sums stay the start's"},
        {"居住证 picked again over its days",
         {{Field::房产状况, "居住证"}, {Field::居住时长, "1000"}, {Field::房产状况, "居住证"}},
         {Field::房产得分, Field::个人得分, Field::合计得分, Field::评分结果},
         "the sender's pick scored 居住证 without the days its box still holds; the receiver "
         "pastes them after the pick"},
        {"days in a disabled box",
         {{Field::房产状况, "居住证"}, {Field::居住时长, "1000"}, {Field::房产状况, "有房有按揭"}}},
        {"a text over 64 characters",
         {{Field::养老月数, kEightyOnes}},
         {Field::养老月数, Field::养老得分, Field::社保得分, Field::合计得分, Field::评分结果},
         "it stays with the sender, and the receiver hears that one input was skipped",
         1},
    };
    const std::set<Field> notCompared{Field::ID, Field::统一月数, Field::统一年数};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScoreSheet sender(fixedYear);
        playWithReset(sender, row.steps);
        ScoreSheet receiver(fixedYear);
        const form::Opened opened =
            form::openSituation(receiver, form::situationLink(sender, "https://p.example/#old"));
        EXPECT_EQ(opened.skipped, row.skipped);

        for (int i = 0; i < kFieldCount; ++i) {
            const Field field = Field(i);
            if (notCompared.contains(field) || row.differs.contains(field))
                continue;
            // Days a disabled box holds count only after a pick: not carried.
            if (field == Field::居住时长 && !sender.isResidenceEnabled())
                continue;
            EXPECT_EQ(receiver.text(field), sender.text(field)) << fieldName(field);
        }
        EXPECT_EQ(receiver.isChecked(), sender.isChecked());
        EXPECT_EQ(receiver.isResidenceEnabled(), sender.isResidenceEnabled());
        // A named difference must be one: a row whose reason no longer holds goes.
        bool anyDiffers = false;
        for (Field field : row.differs)
            anyDiffers = anyDiffers || receiver.text(field) != sender.text(field);
        EXPECT_EQ(anyDiffers, !row.differs.empty()) << row.why;
    }
}

} // namespace

// A plan goes with the situation, each change under its own key, dated by its calendar month;
// the receiver dates it from its own month, and skips and counts what it cannot bring.
TEST(Fragment, APlanTravels) {
    const Date march{2026, 3, 5};
    const Plan plan{{4, Field::选择学历, "全日制本科"},
                    {0, Field::工伤月数, {}, true},
                    {10, Field::公司申办, {}, true},
                    {6, Field::房产状况, "居住证"},
                    {kPathMonths, Field::养老月数, {}, false}};
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::年龄, "41");
    const std::string fragment = form::situationFragment(sheet, plan, march);
    EXPECT_EQ(fragment, "v1&age=41&pedu=202607.3&pinj=202603.1&pfirm=202701.1&phome=202609.1"
                        "&ppen=203103.0");
    struct Row {
        std::string fragment;
        Date today;
        Plan plan;
        int skipped;
    };
    const Row rows[] = {
        {fragment, march, plan, 0},
        // A month on, this month's change has passed, and the last is still within the path.
        {fragment, {2026, 4, 1}, {plan[0], plan[2], plan[3], plan[4]}, 1},
        // Beyond the horizon, repeated in its month, not a month, not an item, no value, an
        // input no plan changes.
        {"v1&pedu=203104.3&pinj=202604.1&pinj=202604.0&pedu=2026-7.3&pedu=202613.3"
         "&pedu=202607.9&pinj=202607.2&pedu=202607&pedu&page=202607.1&pfirm=202607.1",
         march,
         {{1, Field::工伤月数, {}, true}, {4, Field::公司申办, {}, true}},
         9},
    };
    for (const Row& row : rows) {
        ScoreSheet receiver(fixedYear);
        Plan received;
        const form::Opened opened = form::openSituation(
            receiver, "https://p.example/#" + row.fragment, received, row.today);
        Plan expected = row.plan;
        for (PlanItem& item : expected)
            item.month -= (row.today.month - march.month);
        EXPECT_EQ(received, expected) << row.fragment;
        EXPECT_EQ(opened.skipped, row.skipped) << row.fragment;
    }
}
