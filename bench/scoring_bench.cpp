// What one user action costs on the score sheet alone, cascade included.
#include "form/announce.h"
#include "form/inputrules.h"
#include "present/chart.h"
#include "present/compose.h"
#include "present/whatif.h"
#include "scoring/scoresheet.h"

#include <benchmark/benchmark.h>

using namespace pelmora;

namespace {

int fixedYear() {
    return 2026;
}

// Typing the second digit of an age, and deleting it again: two edits per iteration.
void typedDigitInAge(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    for (auto _ : state) {
        sheet.setText(Field::年龄, "42");
        sheet.setText(Field::年龄, "4");
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(typedDigitInAge);

// The same two edits, each with the message a screen reader hears composed, as a view does.
void typedDigitInAgeHeard(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    const form::Control& age = *form::control("年龄");
    for (auto _ : state) {
        for (const char* text : {"42", "4"}) {
            const form::Heard heard(sheet, age);
            sheet.setText(Field::年龄, text);
            benchmark::DoNotOptimize(heard.message(sheet));
        }
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(typedDigitInAgeHeard);

void educationPick(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::年龄, "42");
    bool exempt = false;
    for (auto _ : state) {
        sheet.setText(Field::选择学历, exempt ? "全日制本科" : "全日制大专或高技");
        exempt = !exempt;
    }
}
BENCHMARK(educationPick);

void unifyMonths36(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::统一月数, "36");
    for (auto _ : state)
        sheet.click(Command::统一月);
}
BENCHMARK(unifyMonths36);

void idInterpretation(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::ID, "44030119850307123X");
    for (auto _ : state)
        sheet.click(Command::身份证解读);
}
BENCHMARK(idInterpretation);

void resetFifteenWrites(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    for (auto _ : state)
        resetInputs(sheet);
}
BENCHMARK(resetFifteenWrites);

// The same edit with a window-like observer listening to every write.
void typedDigitWithObserver(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    std::size_t seen = 0;
    sheet.subscribe([&](Field f) { seen += sheet.text(f).size(); });
    for (auto _ : state) {
        sheet.setText(Field::年龄, "42");
        sheet.setText(Field::年龄, "4");
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(typedDigitWithObserver);

// What the verdict's tooltip costs when it is asked for: the suggestions (about ten copies
// of the sheet, each run through its cascade).
void suggestionsOfTheVerdict(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::年龄, "30");
    sheet.setText(Field::选择学历, "全日制大专或高技");
    sheet.setText(Field::房产状况, "无房产");
    sheet.setText(Field::统一月数, "24");
    sheet.click(Command::统一月);
    for (auto _ : state) {
        benchmark::DoNotOptimize(suggestions(sheet));
    }
}
BENCHMARK(suggestionsOfTheVerdict);

// The path and its chart: 61 copies of the sheet, each run through its cascade, as a view
// showing the path works it out after an action.
void pathAndChart(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::年龄, "38");
    sheet.setText(Field::选择学历, "全日制大专或高技");
    sheet.setText(Field::统一月数, "24");
    sheet.click(Command::统一月);
    for (auto _ : state) {
        const Path later = path(sheet, {2026, 3, 5});
        benchmark::DoNotOptimize(pathSentence(later));
        benchmark::DoNotOptimize(chartOf(later));
    }
}
BENCHMARK(pathAndChart);

// The whole assessment to copy, every explanation and the above included.
void assessmentToCopy(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::年龄, "30");
    sheet.setText(Field::选择学历, "全日制大专或高技");
    sheet.setText(Field::统一月数, "24");
    sheet.click(Command::统一月);
    for (auto _ : state)
        benchmark::DoNotOptimize(assessmentText(sheet, {2026, 3, 5}));
}
BENCHMARK(assessmentToCopy);

// Five suggestions dated, as the verdict's tooltip, F1 or the copy shows them: the
// suggestions, the path as things stand, and a path on each changed copy.
void fiveSuggestionsMonths(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::年龄, "41");
    sheet.setText(Field::选择学历, "全日制大专或高技");
    sheet.setText(Field::房产状况, "无房产");
    sheet.setText(Field::养老月数, "30");
    sheet.setText(Field::医疗月数, "30");
    const Date today{2026, 3, 5};
    for (auto _ : state) {
        const std::vector<Suggestion> list = suggestions(sheet);
        const Path asThings = path(sheet, today);
        for (const Suggestion& s : list)
            benchmark::DoNotOptimize(datedSuggestionLine(s, asThings, pathWith(sheet, s, today)));
    }
}
BENCHMARK(fiveSuggestionsMonths);

// A plan of three changes on the path, with its sentence, table and chart, as 入户时间推算
// shows it: the path as things stand and the plan's.
void planOfThreeChanges(benchmark::State& state) {
    ScoreSheet sheet(fixedYear);
    sheet.setText(Field::年龄, "41");
    sheet.setText(Field::选择学历, "全日制大专或高技");
    sheet.setText(Field::房产状况, "无房产");
    sheet.setText(Field::养老月数, "30");
    sheet.setText(Field::医疗月数, "30");
    const Date today{2026, 3, 5};
    const Plan plan{{4, Field::选择学历, "全日制本科"},
                    {6, Field::房产状况, "居住证"},
                    {10, Field::公司申办, {}, true}};
    for (auto _ : state) {
        const Path asThings = path(sheet, today);
        const Path planned = path(sheet, today, plan);
        benchmark::DoNotOptimize(planSentence(planned, asThings));
        benchmark::DoNotOptimize(pathTable(asThings, planned));
        benchmark::DoNotOptimize(chartOf(asThings, planned));
    }
}
BENCHMARK(planOfThreeChanges);

} // namespace
