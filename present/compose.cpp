/*
 * Builds every user-facing text from a ScoreSheet: the tooltips, the F1 help, numbered suggestion
 * lines and the plain-text assessment. The helpers in the anonymous namespace build a suggestion's
 * head (action, gain, notes, total). A dated line adds the month it would pass by comparing
 * path(sheet, today) with pathWith(sheet, suggestion, today); without a date or a path, the
 * undated line is used. assessmentText joins situation(), the explanations, the suggestions, the
 * path's yearly points and the sorted plan into one report, section by section.
 */
#include "compose.h"

#include "explain.h"
#include "schemetable.h"

#include "scoring/idnumber.h"
#include "scoring/numbers.h"
#include "scoring/scheme.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace pelmora {
namespace {

using namespace scheme;

// Labels for the path points at indices 12, 24 and 36 in assessmentText; the label order must
// match that index order.
constexpr std::array<std::string_view, 3> kYearsLater{"一年后", "两年后", "三年后"};

// 性别 and 出生日期 hold what the last interpretation read; the box may have changed since.
std::string idTooltip(const ScoreSheet& sheet, Field field) {
    const std::string name(fieldName(field));
    const std::string& shown = sheet.text(field);
    // An empty box means no interpretation has run yet, so there is nothing to re-read.
    if (shown.empty())
        return name + "：点“身份证解读”后由身份证号码读出。";
    // The error text is matched literally, so this branch explains the format rules instead of
    // trying to re-read the number.
    if (shown == "号码有误")
        return name + "：号码有误，身份证号码须为 15 或 18 位，出生年份和性别位须为数字。";
    // The current ID is read again. If that reading fails, or its sex or birth date differs from
    // the box, the box is stale: for example, 男 is shown but the edited ID now reads 女.
    std::optional<IdReading> reading = readIdNumber(sheet.text(Field::ID));
    const bool current =
        reading && shown == (field == Field::性别 ? reading->sex : reading->birthDate);
    if (!current)
        return name + "：" + shown +
               "，是上次身份证解读的结果；号码已改动，再点“身份证解读”可更新。";
    std::string text = name + "：" + shown + "，由身份证号码 " + sheet.text(Field::ID);
    if (field == Field::性别)
        return text + " 的性别位读出，奇数为男，偶数为女。";
    // Only the years are subtracted, so someone whose birthday falls later in the year is counted
    // one year older.
    const int age = sheet.currentYear() - reading->birthYear;
    return text + " 读出；解读时年龄只按年份相减：" + std::to_string(sheet.currentYear()) + " − " +
           std::to_string(reading->birthYear) + " = " + std::to_string(age) + " 岁。";
}

std::string points(double value) {
    return shortestDecimal(value) + " 分";
}

// Points a re-pick of 居住证 set aside, which come back with any change of 居住时长.
std::string setAsidePhrase(double returned) {
    return "同时补计重选“" + std::string(kResidencePermit) + "”后未计的 " + points(returned) +
           "，只要改写居住时长同样可以补计";
}

// Dated when today is given: each suggestion's path is worked out here, as it is shown.
std::string suggestionList(const ScoreSheet& sheet, const std::vector<Suggestion>& list,
                           std::optional<Date> today) {
    // The as-is path is the same for every suggestion, so it is worked out once; each suggestion
    // still gets its own pathWith.
    std::optional<Path> asThings;
    if (today)
        asThings = path(sheet, *today);
    std::string text;
    // Numbering starts at 1, and every line ends in "\n", which tooltipText removes from the last
    // line.
    for (std::size_t i = 0; i < list.size(); ++i)
        text += std::to_string(i + 1) + ". " +
                (today ? datedSuggestionLine(list[i], *asThings, pathWith(sheet, list[i], *today))
                       : suggestionLine(list[i])) +
                "\n";
    return text;
}

// The action, what it brings and the total after it.
std::string suggestionHead(const Suggestion& s) {
    // The gain is what the change brings; what else the new total counts is said beside it.
    std::vector<std::string> notes;
    if (s.heldDays)
        notes.push_back("已填的 " + s.heldDays->days + " 天计 " + points(s.heldDays->points) +
                        "，多住的一年计 " + points(s.heldDays->yearPoints));
    // With two entries this reads "个人得分同时计入A 5 分，B 3 分": the separator goes only before the second
    // and later entries.
    if (!s.firstCounted.empty()) {
        std::string note = "个人得分同时计入";
        for (std::size_t i = 0; i < s.firstCounted.size(); ++i)
            note += (i == 0 ? "" : "，") + std::string(s.firstCounted[i].first) + " " +
                    points(s.firstCounted[i].second);
        notes.push_back(note);
    }
    if (s.returned != 0)
        notes.push_back(setAsidePhrase(s.returned));
    std::string text = s.action + "：+" + points(s.own);
    for (std::size_t i = 0; i < notes.size(); ++i)
        text += (i == 0 ? "（" : "；") + notes[i] + (i + 1 == notes.size() ? "）" : "");
    return text + "，合计 " + s.total + " 分";
}

} // namespace

// situation() relies on this mapping: any field that maps to itself counts as a score and is not
// listed as an input.
std::optional<Field> scoreFedBy(Field field) {
    switch (field) {
    case Field::选择学历:
        return Field::学历得分;
    case Field::ID:
    case Field::年龄:
        return Field::年龄得分;
    case Field::房产状况:
    case Field::居住时长:
        return Field::房产得分;
    case Field::生育状况:
        return Field::生育得分;
    case Field::统一月数:
    case Field::统一年数:
    case Field::公司申办:
        return Field::社保得分;
    case Field::性别:
    case Field::出生日期:
        return std::nullopt;
    default:
        // Any box not listed above is searched among the insurances' boxes, and a match returns
        // that insurance's score field.
        for (const Insurance& insurance : kInsurances) {
            if (insurance.box == field)
                return insurance.score;
        }
        return field; // a score feeds itself
    }
}

std::string suggestionLine(const Suggestion& s) {
    return suggestionHead(s) + "，结果“" + s.verdict + "”";
}

std::string datedSuggestionLine(const Suggestion& s, const Path& asThings, const Path& withIt) {
    // Either path being empty means no month can be named, so the line falls back to the undated
    // form with its verdict.
    if (withIt.points.empty() || asThings.points.empty())
        return suggestionLine(s);
    std::string text = suggestionHead(s) + "；照此";
    // With no passing month within the path, the line reports the best total instead, taken at the
    // peak index.
    if (!withIt.firstPassing)
        return text + "五年内仍达不到：最高 " + withIt.points[withIt.peak].shown + " 分（" +
               monthText(withIt.points[withIt.peak].month) + "）";
    // k indexes the path's points, so 0 is the current month and gets its own wording.
    const int k = *withIt.firstPassing;
    // Appended piece by piece: GCC 12 at -O2 warns of an overlap that cannot occur in
    // " " + a temporary.
    if (k == 0) {
        text += "本月即积分通过";
    } else {
        text += " ";
        text += monthText(withIt.points[k].month);
        text += "积分通过";
    }
    text += comparedWithAsThings(asThings, k);
    // Some paths pass and later drop again; the first month it fails after passing is named as
    // well.
    if (withIt.firstFailing)
        text += "，" + monthText(withIt.points[*withIt.firstFailing].month) + "降到 " +
                withIt.points[*withIt.firstFailing].shown + " 分，不再通过";
    return text;
}

std::string guidance(Place place, View view) {
    if (place == Place::Scheme)
        return view == View::Phone
                   ? "全部评分标准见本页的“" + std::string(schemetable::kTitle) + "”。"
                   : std::string(schemetable::kWhereIsTable);
    // The switch covers every view, and Phone breaks out to the shared return below, so every
    // branch returns a text.
    switch (view) {
    case View::Desktop:
        return std::string(kPathWhere);
    case View::Page:
        return "何时能通过：按 F2 或看表格下方的“" + std::string(kPathTitle) + "”逐月推算。";
    case View::Phone:
        break;
    }
    return "何时能通过：见本页的“" + std::string(kPathTitle) + "”逐月推算。";
}

std::string tooltipText(const ScoreSheet& sheet, Field field, View view,
                        std::optional<Date> today) {
    if (field == Field::性别 || field == Field::出生日期)
        return idTooltip(sheet, field);
    std::string text = explanation(sheet, field);
    // An empty explanation marks a field that has no tooltip, so no guidance is appended to it.
    if (text.empty())
        return text;
    std::string where = "\n"; // appended: GCC 12 warns of "\n" + a temporary
    where += guidance(Place::Scheme, view);
    // Only 评分结果 adds suggestions and the path guidance; every other score ends with where the
    // scheme table is.
    if (field != Field::评分结果)
        return text + where;
    if (missingPoints(sheet)) {
        std::vector<Suggestion> list = suggestions(sheet);
        text += list.empty() ? "\n表上已没有能再提分的单项改动。"
                             : "\n可以这样提分：\n" + suggestionList(sheet, list, today);
        // Removes the trailing "\n" of the last suggestion, so the "\n" before the guidance does
        // not leave a blank line.
        if (!list.empty())
            text.pop_back();
    }
    return text + "\n" + guidance(Place::Path, view) + where;
}

std::string helpText(const ScoreSheet& sheet, Field input, View view, std::optional<Date> today) {
    std::string text;
    std::optional<Field> score = scoreFedBy(input);
    // The score's own explanation is skipped when it is the total or the verdict, because those
    // two are added below anyway. For 性别 and 出生日期 (nullopt), only the total and the verdict
    // appear.
    if (score && *score != Field::合计得分 && *score != Field::评分结果)
        text += explanation(sheet, *score) + "\n";
    if (score != Field::评分结果)
        text += explanation(sheet, Field::合计得分) + "\n";
    text += explanation(sheet, Field::评分结果);
    if (missingPoints(sheet)) {
        std::vector<Suggestion> list = suggestions(sheet);
        if (!list.empty())
            text += "\n最有效的一步是" +
                    (today ? datedSuggestionLine(list.front(), path(sheet, *today),
                                                 pathWith(sheet, list.front(), *today))
                           : suggestionLine(list.front())) +
                    "。";
    }
    return text + "\n" + guidance(Place::Scheme, view);
}

std::vector<std::pair<Field, std::string>> situation(const ScoreSheet& sheet) {
    std::vector<std::pair<Field, std::string>> inputs;
    // Fields are visited in Field's numeric order, which sets the order of the listed inputs.
    for (int i = 0; i < kFieldCount; ++i) {
        const Field field = Field(i);
        if (scoreFedBy(field) == field || field == Field::统一月数 || field == Field::统一年数)
            continue; // scores are no inputs; the unify boxes only fill the months boxes
        if (field == Field::公司申办)
            inputs.emplace_back(field, sheet.isChecked() ? "已勾选" : "未勾选");
        else if (!sheet.text(field).empty() ||
                 (field != Field::ID && field != Field::性别 && field != Field::出生日期))
            inputs.emplace_back(field, sheet.text(field));
    }
    return inputs;
}

Date today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The reentrant localtime variants fill a local tm rather than a shared static one; tm_year
    // counts from 1900 and tm_mon from 0.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string assessmentText(const ScoreSheet& sheet, const Date& date, const Plan& plan) {
    std::string text = "Pelmora 评分明细（" + std::to_string(date.year) + "年" +
                       std::to_string(date.month) + "月" + std::to_string(date.day) + "日）\n";
    auto line = [&](Field field, std::string_view value) {
        text += std::string(fieldName(field)) + "：" + std::string(value) + "\n";
    };

    text += "【填写】\n";
    for (const auto& [field, value] : situation(sheet))
        line(field, value);

    text += "【得分】\n";
    // 评分结果 is skipped here because it gets its own section below.
    for (Field field : explainedFields()) {
        if (field == Field::评分结果)
            continue;
        line(field, sheet.text(field));
        text += "　" + explanation(sheet, field) + "\n";
    }

    text += "【结果】\n";
    line(Field::评分结果, sheet.text(Field::评分结果));
    text += "　" + explanation(sheet, Field::评分结果) + "\n";

    // Suggestions are listed only when points are missing, and they are dated with the
    // assessment's date.
    const bool short_ = missingPoints(sheet).has_value();
    if (short_) {
        std::vector<Suggestion> list = suggestions(sheet);
        text += "【提分建议】\n";
        text +=
            list.empty() ? "表上已没有能再提分的单项改动。\n" : suggestionList(sheet, list, date);
    }

    // The yearly lines are the path's months a year, two and three years on.
    const Path later = path(sheet, date);
    text += "【照现状推算】";
    // An empty path has no yearly points, so only its sentence is printed.
    if (later.points.empty())
        return text + pathSentence(later) + "。\n";
    text += pathAssumptions(later) + "\n";
    for (std::size_t i = 0; i < kYearsLater.size(); ++i) {
        // (i + 1) * 12 selects the points 12, 24 and 36 months after the first.
        const PathPoint& p = later.points[(i + 1) * 12];
        text += std::string(kYearsLater[i]) + "（" + monthText(p.month) + "）：合计 " + p.shown +
                " 分，结果“" + p.verdict + "”\n";
    }
    text += pathSentence(later) + "。\n";
    const Path planned = path(sheet, date, plan);
    if (planned.planned.empty())
        return text;
    text += "【计划】\n";
    // The copy is sorted so the caller's plan is left as given; stable_sort keeps items of the
    // same month in their original order.
    Plan ordered(plan);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const PlanItem& a, const PlanItem& b) { return a.month < b.month; });
    for (const PlanItem& item : ordered) {
        // Only items whose month lies between 0 and kPathMonths are printed.
        if (item.month >= 0 && item.month <= kPathMonths)
            text += planItemLine(item, date) + "\n";
    }
    return text + planSentence(planned, later) + "。\n";
}

} // namespace pelmora
