// Every character the program shows, speaks or copies is in the bundled font's list
// (assets/fonts/chars.txt, which scripts/make-assets.sh subsets the font from; the assets
// test checks the font against the list): where "宋体" is missing, none draws as a box.
#include "form/actions.h"
#include "form/announce.h"
#include "form/form.h"
#include "form/fragment.h"
#include "links/outbound.h"
#include "present/chart.h"
#include "present/compose.h"
#include "present/explain.h"
#include "present/report.h"
#include "present/schemetable.h"
#include "scoring/numbers.h"

#include "sheetsteps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

using namespace pelmora;

namespace {

// The code points of valid UTF-8.
std::set<char32_t> codePoints(std::string_view utf8) {
    // Decodes without validating; the lead byte alone sets the sequence length, for example 0xE5
    // falls below 0xF0 and so starts a three-byte sequence.
    std::set<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        // 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        // The bound stops a truncated final sequence from reading past the end; i then passes size
        // and the loop ends.
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.insert(c);
        i += length;
    }
    return points;
}

// Collects the distinct code points of every text added, from UTF-8 or UTF-16.
class Texts {
  public:
    void add(std::string_view text) {
        for (char32_t c : codePoints(text))
            m_points.insert(c);
    }
    // Each UTF-16 code unit is inserted directly as a point.
    void add(std::u16string_view text) {
        for (char16_t c : text)
            m_points.insert(c);
    }
    // What the views compose of a sheet: tooltips, F1, the assessment, and what each
    // control's action would be heard as.
    void addComposed(ScoreSheet& sheet) {
        // Field(i) over 0 to kFieldCount − 1 covers every field's tooltip.
        for (int i = 0; i < kFieldCount; ++i)
            add(tooltipText(sheet, Field(i)));
        for (const form::Control& c : form::controls())
            add(helpText(sheet, form::helpField(c.name)));
        add(assessmentText(sheet, {2026, 12, 10}));
        // Kept as the baseline, so the plan's sentence, table and chart below are compared against
        // it.
        const Path later = path(sheet, {2026, 12, 10});
        add(pathSentence(later));
        for (const PathRow& row : pathTable(later))
            add(row.month + row.why);
        for (const ChartText& text : chartOf(later).texts)
            add(text.text);
        // As shown: dated, in every view, and with a plan of every kind of change.
        for (View view : {View::Desktop, View::Page, View::Phone}) {
            add(tooltipText(sheet, Field::评分结果, view, Date{2026, 12, 10}));
            add(helpText(sheet, Field::年龄, view, Date{2026, 12, 10}));
        }
        // The plan covers a list choice, a property change, an insurance started and one stopped,
        // and the employer box ticked and later unticked, so each kind of change text is produced.
        const Plan plan{{0, Field::选择学历, "全日制本科有学位"}, {3, Field::房产状况, "居住证"},
                        {6, Field::工伤月数, {}, true},           {6, Field::养老月数, {}, false},
                        {12, Field::公司申办, {}, true},          {24, Field::公司申办, {}, false}};
        add(assessmentText(sheet, {2026, 12, 10}, plan));
        const Path planned = path(sheet, {2026, 12, 10}, plan);
        add(planSentence(planned, later));
        for (const PathRow& row : pathTable(later, planned))
            add(row.month + row.why);
        for (const ChartText& text : chartOf(later, planned).texts)
            add(text.text);
        add(schemetable::plainText(sheet));
        addReport(sheet, "https://p.example/");
        // Each action runs on a copy, so later controls and rounds see the unchanged sheet. Heard
        // is built before the action runs, and its message is read afterwards.
        for (const form::Control& c : form::controls()) {
            if (c.heard.empty())
                continue;
            ScoreSheet copy(sheet);
            const form::Heard heard(copy, c);
            form::run(copy, form::actionOf(c.name));
            add(heard.message(copy));
        }
    }
    // The printed page, with what its cuts say.
    void addReport(const ScoreSheet& sheet, std::string_view link) {
        // Composed, fitted and laid out as for printing, so texts added by fitting, such as cut
        // notices, are collected too.
        for (const report::PrintText& t :
             report::layOut(report::fitted(report::compose(sheet, {2026, 12, 10}, link))).texts)
            add(t.text);
    }
    const std::set<char32_t>& points() const { return m_points; }

  private:
    std::set<char32_t> m_points;
};

TEST(ShownTexts, EveryCharacterIsInTheBundledFont) {
    // The list is read as raw bytes and decoded with the same decoder used for the shown texts.
    std::ifstream file(PELMORA_CHARS_FILE, std::ios::binary);
    ASSERT_TRUE(file) << PELMORA_CHARS_FILE;
    const std::set<char32_t> covered =
        codePoints(std::string(std::istreambuf_iterator<char>(file), {}));

    Texts texts;
    for (const form::Control& c : form::controls()) {
        // A picture control's text is not collected; its spoken text is.
        if (c.kind != form::Kind::Picture)
            texts.add(c.text);
        texts.add(c.says);
    }
    for (int i = 0; i < kFieldCount; ++i) {
        texts.add(fieldName(Field(i)));
        texts.add(startText(Field(i)));
        for (std::string_view item : listItems(Field(i)))
            texts.add(item);
    }
    texts.add(form::kCopyAssessment);
    texts.add(form::kGuide);
    texts.add(form::kPrintReport);
    texts.add(form::kExportPdf);
    texts.add(report::kPdfFilter);
    // A link padded with 400 'a' characters makes the report cut it, so the wording of that cut is
    // collected.
    texts.addReport(ScoreSheet(pelmora::testing::fixedYear),
                    "https://p.example/#" + std::string(400, 'a'));
    texts.add(kPathTitle);
    for (std::string_view words : {kPlanTitle, kPlanChange, kPlanMonth, kPlanAdd, kPlanItems,
                                   kPlanRedate, kPlanRemove, kPlanSuggestion, kPlanAddSuggestion})
        texts.add(words);
    for (std::string_view heading : kPathColumns)
        texts.add(heading);
    texts.add(form::kDesktopLayout);
    texts.add(form::kPhoneLayout);
    texts.add(form::kNotLoaded);
    texts.add(form::kRetry);
    texts.add(form::kStillLoading);
    texts.add(form::qrcode::kTitle);
    texts.add(schemetable::kWhereIsTable);
    for (std::string_view heading : kPlanColumns)
        texts.add(heading);
    // The refusals cover a month beyond the horizon, a month already past, a second change to the
    // same item in one month, an item not in the list, and age.
    const Plan plan{{4, Field::选择学历, "全日制本科"}};
    for (const PlanItem& item :
         {PlanItem{kPathMonths + 1, Field::公司申办, {}, true},
          PlanItem{-1, Field::公司申办, {}, true}, PlanItem{4, Field::选择学历, "全日制本科有学位"},
          PlanItem{4, Field::房产状况, "别墅"}, PlanItem{4, Field::年龄, {}}})
        texts.add(planRefusal(plan, item, {2026, 12, 10}));
    // Uses an empty plan; the text returned by removing item 0 is collected, as is the message
    // comparing an empty-plan path with the plain path.
    Plan edited;
    texts.add(removePlanItem(edited, 0));
    texts.add(planMessage(path(ScoreSheet(pelmora::testing::fixedYear), {2026, 12, 10}, edited),
                          path(ScoreSheet(pelmora::testing::fixedYear), {2026, 12, 10})));
    for (const PlanItem& item : plannableChanges())
        texts.add(planItemText(item));
    for (View view : {View::Desktop, View::Page, View::Phone})
        for (Place place : {Place::Path, Place::Scheme})
            texts.add(guidance(place, view));
    for (std::string_view words :
         {kChartAsThingsLegend, kChartPlanLegend, kChartAsThingsPass, kChartPlanPass})
        texts.add(words);
    texts.add(outbound::kLaunchFailureText);
    texts.add(outbound::kLaunchFailureClose);
    texts.add(form::openedNote({.carried = true, .skipped = 3}));
    texts.add(form::openedNote({.carried = true, .tooLong = true}));

    // Sheets of every kind: each list item, ages in every band, incomplete and full
    // insurance, the employer, ID numbers read and refused, and a reset.
    std::mt19937 random(20261210);
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    // Ages fall in several bands, plus one that is not a number; months include 0, 240 and a
    // non-number.
    const char* ages[] = {"17", "30", "36", "42", "46", "50", "abc"};
    const char* months[] = {"0", "11", "24", "240", "x"};
    // ID candidates of 18, 15 and 3 characters.
    const char* ids[] = {"44030119850307123X", "440301850307122", "123"};
    for (int round = 0; round < 60; ++round) {
        ScoreSheet sheet(pelmora::testing::fixedYear);
        // Each round composes three sheets: the fresh one, the one after the random inputs, and
        // the one after the ID is read.
        texts.addComposed(sheet);
        for (Field list : {Field::选择学历, Field::房产状况, Field::生育状况}) {
            const auto items = listItems(list);
            sheet.setText(list, items[pick(items.size())]);
        }
        sheet.setText(Field::年龄, ages[pick(std::size(ages))]);
        // Residence days are only written while that box is enabled.
        if (sheet.isResidenceEnabled())
            sheet.setText(Field::居住时长, pick(2) ? "400" : "5000");
        for (Field box : {Field::养老月数, Field::医疗月数, Field::工伤月数})
            sheet.setText(box, months[pick(std::size(months))]);
        sheet.setChecked(pick(2) == 0);
        sheet.setText(Field::ID, ids[pick(std::size(ids))]);
        texts.addComposed(sheet);
        sheet.click(Command::身份证解读);
        texts.addComposed(sheet);
    }

    // Two states no random round reaches: a number changed after it was read, and
    // 居住证 picked again while its days stand in the box.
    ScoreSheet sheet(pelmora::testing::fixedYear);
    // The ID is read first and then replaced with the short one, leaving an ID that changed after
    // it was read.
    sheet.setText(Field::ID, ids[0]);
    sheet.click(Command::身份证解读);
    sheet.setText(Field::ID, ids[2]);
    texts.addComposed(sheet);
    // 居住证 is picked, given 730 days, and then picked again while those days stay in the box.
    sheet.setText(Field::房产状况, "居住证");
    sheet.setText(Field::居住时长, "730");
    sheet.setText(Field::房产状况, "居住证");
    texts.addComposed(sheet);

    // Only code points from 0x80 up are checked. Each missing one is re-encoded, so the failure
    // message lists the characters themselves.
    std::string missing;
    for (char32_t c : texts.points()) {
        if (c >= 0x80 && !covered.contains(c))
            missing += utf8(c);
    }
    EXPECT_EQ(missing, "")
        << "add these to assets/fonts/chars.txt, then run scripts/make-assets.sh";
}

} // namespace
