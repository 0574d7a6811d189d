/*
 * Builds the points scheme as one table, once, from the scheme's constants, and marks the rows
 * that apply to a sheet. compose() turns each rule into an Entry: the displayed Row (category,
 * condition, points, plus samples a test can replay) together with a Kind and a key, an age band
 * or an insurance index. mark() uses those to decide whether the row fits the sheet's current
 * texts. entries() caches the list on first use. rows() and marks() both walk it in the same
 * order, so marks(sheet)[i] always belongs to rows()[i]. plainText() joins the two.
 */
#include "schemetable.h"

#include "scoring/numbers.h"
#include "scoring/scheme.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace pelmora::schemetable {
namespace {

using namespace scheme;

// Cells, conditions and the samples' expected texts all format numbers through this one function,
// so a sample's text and the cell it checks print a value the same way.
std::string num(double value) {
    return shortestDecimal(value);
}
std::string points(double value) {
    return num(value) + " 分";
}

// Which row is which, for the marks.
enum class Kind {
    Education,
    Age,
    Exemption,
    Birth,
    Property,
    Residence,
    Insurance,
    Bonus,
    Cap,
    Total,
    Verdict
};

// key is compared with the sheet's text for Education, Birth, Property, Residence and Verdict
// rows. from/below are read only for Age rows, and insurance only for Insurance rows.
struct Entry {
    Row row;
    Kind kind;
    std::string key = {}; // the list item; the verdict
    double from = 0;      // an age band: from this age
    double below = 0;     // up to, not including, this one
    int insurance = 0;    // its place in kInsurances
};

// The second member of Change is false for every sample built here. Only the bonus sample passes
// true, and it passes no fields.
Change writes(std::initializer_list<std::pair<Field, std::string>> list) {
    return Change{{list.begin(), list.end()}, false};
}

// Drops the box's field-name suffix, e.g. 养老月数 becomes 养老. remove_suffix counts bytes, so the
// suffix's UTF-8 length is what is removed.
std::string_view insuranceName(const Insurance& insurance) {
    std::string_view name = fieldName(insurance.box);
    name.remove_suffix(std::string_view("月数").size());
    return name;
}

// The separator goes before each item once the text is non-empty. A leading empty item is
// therefore not followed by a separator, and no items give "".
std::string joined(std::span<const std::string_view> items, std::string_view separator) {
    std::string text;
    for (std::string_view item : items)
        text += (text.empty() ? "" : std::string(separator)) + std::string(item);
    return text;
}

// Appends six consecutive half-open age bands, each sampled at its first and last whole age, then
// one exemption row that overlaps the two deducting bands.
void addAges(std::vector<Entry>& out) {
    auto age = [](double years) { return writes({{Field::年龄, num(years)}}); };
    auto band = [&](std::string condition, std::string shown, double from, double below,
                    std::vector<std::pair<double, double>> ends) {
        Entry e{{{"年龄", std::move(condition), std::move(shown)}, {}}, Kind::Age, {}, from, below};
        for (auto [years, value] : ends)
            e.row.samples.push_back({age(years), Field::年龄得分, num(value)});
        out.push_back(std::move(e));
    };
    auto range = [](double from, double below) {
        return num(from) + " 至 " + num(below) + " 岁以下";
    };
    // Ages are typed whole: a band's last age is one below the next limit.
    const double youngLast = kMiddleAge - 1, middleLast = kDeductionAge - 1;
    const double deductionLast = kSteeperAge - 1, steeperLast = kNoDeductionAge - 1;
    // Both formulas give a negative score that grows with the years past their base. The condition
    // text prints each one's value at both ends, and the samples check those same two values.
    auto deduction = [](double a) { return -kDeductionRate * (a - kDeductionBase); };
    auto steeper = [](double a) { return -(kSteeperRate * (a - kSteeperBase) + kSteeperOffset); };

    // The first band starts at 0, so any non-negative age below the adult age falls in it.
    band("不满 " + num(kAdultAge) + " 岁", points(0), 0, kAdultAge, {{0, 0}, {kAdultAge - 1, 0}});
    band(range(kAdultAge, kMiddleAge), points(kYoungPoints), kAdultAge, kMiddleAge,
         {{kAdultAge, kYoungPoints}, {youngLast, kYoungPoints}});
    band(range(kMiddleAge, kDeductionAge), points(kMiddlePoints), kMiddleAge, kDeductionAge,
         {{kMiddleAge, kMiddlePoints}, {middleLast, kMiddlePoints}});
    band(range(kDeductionAge, kSteeperAge),
         num(-kDeductionRate) + " ×（年龄 − " + num(kDeductionBase) + "）：" + num(kDeductionAge) +
             " 岁 " + points(deduction(kDeductionAge)) + "，" + num(deductionLast) + " 岁 " +
             points(deduction(deductionLast)),
         kDeductionAge, kSteeperAge,
         {{kDeductionAge, deduction(kDeductionAge)}, {deductionLast, deduction(deductionLast)}});
    band(range(kSteeperAge, kNoDeductionAge),
         "-（" + num(kSteeperRate) + " ×（年龄 − " + num(kSteeperBase) + "）+ " +
             num(kSteeperOffset) + "）：" + num(kSteeperAge) + " 岁 " +
             points(steeper(kSteeperAge)) + "，" + num(steeperLast) + " 岁 " +
             points(steeper(steeperLast)),
         kSteeperAge, kNoDeductionAge,
         {{kSteeperAge, steeper(kSteeperAge)}, {steeperLast, steeper(steeperLast)}});
    // The upper end is INFINITY, so mark() matches every age from kNoDeductionAge up. With no last
    // age to sample, the band has one sample.
    band("满 " + num(kNoDeductionAge) + " 岁", points(0), kNoDeductionAge, INFINITY,
         {{kNoDeductionAge, 0}});

    Entry exempt{
        {{"年龄",
          "学历为" + joined(kExemptEducations, "或") + "，" + range(kDeductionAge, kNoDeductionAge),
          "免扣分，" + points(0)},
         {}},
        Kind::Exemption};
    // Each exempt education is sampled at the first and the last deducting age, and each sample
    // expects 0.
    for (std::string_view education : kExemptEducations) {
        for (double years : {kDeductionAge, steeperLast})
            exempt.row.samples.push_back(
                {writes({{Field::选择学历, std::string(education)}, {Field::年龄, num(years)}}),
                 Field::年龄得分, num(0)});
    }
    out.push_back(std::move(exempt));
}

// Rows come out in the form's order: education, the age bands, birth, property, insurance, bonus,
// cap, total and the three verdicts.
std::vector<Entry> compose() {
    std::vector<Entry> out;
    for (std::string_view item : listItems(Field::选择学历)) {
        auto row = std::find_if(kEducationPoints.begin(), kEducationPoints.end(),
                                [&](const EducationPoints& r) { return r.education == item; });
        // A list item that has no kEducationPoints entry still gets a row, scoring 0.
        const int value = row == kEducationPoints.end() ? 0 : row->points;
        out.push_back(
            {{{"学历", std::string(item), points(value)},
              {{writes({{Field::选择学历, std::string(item)}}), Field::学历得分, num(value)}}},
             Kind::Education,
             std::string(item)});
    }

    addAges(out);

    Entry deducted{{{"生育", std::string(kDeductedBirth), points(kDeductedBirthPoints)},
                    {{writes({{Field::生育状况, std::string(kDeductedBirth)}}), Field::生育得分,
                      num(kDeductedBirthPoints)}}},
                   Kind::Birth,
                   std::string(kDeductedBirth)};
    // Every birth status except the deducted one shares a single row. Its condition joins their
    // names, and it keeps one 0-point sample per status. Its key stays empty, which mark() reads
    // as "not the deducted one".
    std::vector<std::string_view> others;
    Entry other{{}, Kind::Birth};
    for (std::string_view item : listItems(Field::生育状况)) {
        if (item == kDeductedBirth)
            continue;
        others.push_back(item);
        other.row.samples.push_back(
            {writes({{Field::生育状况, std::string(item)}}), Field::生育得分, num(0)});
    }
    other.row.cells = {"生育", joined(others, "、"), points(0)};
    out.push_back(std::move(deducted));
    out.push_back(std::move(other));

    for (std::string_view item : listItems(Field::房产状况)) {
        auto it = std::find_if(kPropertyItems.begin(), kPropertyItems.end(),
                               [&](const PropertyItem& p) { return p.status == item; });
        // A property status missing from kPropertyItems gets no row at all.
        if (it == kPropertyItems.end())
            continue;
        const std::string status(item);
        if (!it->residenceEnabled) {
            out.push_back(
                {{{"住房", status, points(it->points)},
                  {{writes({{Field::房产状况, status}}), Field::房产得分, num(it->points)}}},
                 Kind::Property,
                 status});
            continue;
        }
        Entry permit{{{"住房", status + "，居住时长每满 " + num(kDaysPerYear) + " 天",
                       "1 分，最多 " + points(kResidenceCap)},
                      {}},
                     Kind::Residence,
                     status};
        // Both ends of a year, and the cap reached and passed.
        const std::pair<int, int> ends[] = {{kDaysPerYear - 1, 0},
                                            {kDaysPerYear, 1},
                                            {kDaysPerYear + 1, 1},
                                            {kDaysPerYear * kResidenceCap, kResidenceCap},
                                            {kDaysPerYear * (kResidenceCap + 1), kResidenceCap}};
        for (auto [days, value] : ends)
            permit.row.samples.push_back(
                {writes({{Field::房产状况, status}, {Field::居住时长, num(days)}}), Field::房产得分,
                 num(value)});
        out.push_back(std::move(permit));
    }

    for (std::size_t i = 0; i < kInsurances.size(); ++i) {
        const Insurance& insurance = kInsurances[i];
        Entry e{
            {{"社保",
              std::string(insuranceName(insurance)) + "，每缴满 " + num(kMonthsPerYear) + " 个月",
              points(insurance.pointsPerYear)},
             {}},
            Kind::Insurance};
        // The index is kept so that mark() can find this insurance's box and score fields again.
        e.insurance = static_cast<int>(i);
        const std::pair<int, int> ends[] = {{kMonthsPerYear - 1, 0},
                                            {kMonthsPerYear, insurance.pointsPerYear},
                                            {kMonthsPerYear + 1, insurance.pointsPerYear}};
        for (auto [months, value] : ends)
            e.row.samples.push_back(
                {writes({{insurance.box, num(months)}}), insurance.score, num(value)});
        out.push_back(std::move(e));
    }
    Entry bonus{{{"社保", "公司申办（勾选）", "另加 " + points(kEmployerBonus)}, {}}, Kind::Bonus};
    bonus.row.samples.push_back({Change{{}, true}, Field::社保得分, num(kEmployerBonus)});
    out.push_back(std::move(bonus));
    // One more year of the first insurance than the cap allows.
    const Insurance& first = kInsurances.front();
    // Integer division gives the years the cap allows, plus one. For example, a cap of 45 at 3
    // points a year gives 16 years, worth 48 points, so the total shown must be the cap.
    const int pastCap = kMonthsPerYear * (kInsuranceCap / first.pointsPerYear + 1);
    Entry cap{{{"社保", "社保得分上限", "最多 " + points(kInsuranceCap)},
               {{writes({{first.box, num(pastCap)}}), Field::社保得分, num(kInsuranceCap)}}},
              Kind::Cap};
    out.push_back(std::move(cap));

    // The total row has no samples because it states no points of its own. Each verdict row's key
    // is the verdict text that mark() compares with 评分结果.
    out.push_back(
        {{{"合计", "学历 + 个人（年龄 + 房产 + 生育）+ 社保", "合计得分"}, {}}, Kind::Total});
    const std::string line = num(kPassLine) + " 分";
    const std::pair<std::string, std::string_view> verdicts[] = {
        {"合计高于 " + line, kVerdictPass},
        {"合计高于 0 分，不高于 " + line, kVerdictShort},
        {"合计不高于 0 分", kVerdictNoPoints},
    };
    for (const auto& [condition, verdict] : verdicts)
        out.push_back(
            {{{"合计", condition, std::string(verdict)}, {}}, Kind::Verdict, std::string(verdict)});
    return out;
}

const std::vector<Entry>& entries() {
    // Built on the first call. The function-local static makes that initialisation happen once,
    // even across threads.
    static const std::vector<Entry> table = compose();
    return table;
}

// Full years in a count, as the rules count them (half to even, then whole years).
double fullYears(double count, int perYear) {
    // For example, 23.5 months rounds to 24, which is 2 years, while 22.5 rounds to 22, which is 1
    // year.
    return std::trunc(roundHalfEven(count) / perYear);
}

// Returns the mark without kMark, or "" when the row does not apply. Scores are quoted from the
// sheet's own displayed texts and never recomputed here.
std::string mark(const ScoreSheet& sheet, const Entry& e) {
    const auto label = [&](Field field) { return "计 " + sheet.text(field) + " 分"; };
    switch (e.kind) {
    case Kind::Education:
        return sheet.text(Field::选择学历) == e.key ? label(Field::学历得分) : "";
    case Kind::Age: {
        const std::optional<double> age = strictNumber(sheet.text(Field::年龄));
        // An unreadable age marks no band. The test is half-open, so an age equal to `below`
        // belongs to the next band.
        if (!age || !(*age >= e.from && *age < e.below))
            return "";
        return sheet.text(Field::年龄) + " 岁，" + label(Field::年龄得分);
    }
    case Kind::Exemption: {
        const std::optional<double> age = strictNumber(sheet.text(Field::年龄));
        const auto& exempt = kExemptEducations;
        const bool exemptEducation =
            std::find(exempt.begin(), exempt.end(), sheet.text(Field::选择学历)) != exempt.end();
        // Both conditions must hold: an exempt education, and an age inside the deducting range.
        if (!exemptEducation || !age || !(*age >= kDeductionAge && *age < kNoDeductionAge))
            return "";
        return "学历为“" + sheet.text(Field::选择学历) + "”，免扣分";
    }
    case Kind::Birth: {
        const std::string& status = sheet.text(Field::生育状况);
        const bool deducted = status == kDeductedBirth;
        // An unset status marks neither birth row. Otherwise exactly one of the two rows matches,
        // depending on whether the status is the deducted one.
        if (status.empty() || deducted != (e.key == kDeductedBirth))
            return "";
        return "“" + status + "”，" + label(Field::生育得分);
    }
    case Kind::Property:
        return sheet.text(Field::房产状况) == e.key ? label(Field::房产得分) : "";
    case Kind::Residence: {
        if (sheet.text(Field::房产状况) != e.key)
            return "";
        const std::optional<double> days = strictNumber(sheet.text(Field::居住时长));
        // The chosen status alone selects this row, so an unreadable day count still marks it,
        // saying why.
        if (!days)
            return "居住时长不是可读的数字，" + label(Field::房产得分);
        const double years = *days > 0 ? fullYears(*days, kDaysPerYear) : 0;
        return "居住 " + sheet.text(Field::居住时长) + " 天，满 " + num(years) + " 年，" +
               label(Field::房产得分);
    }
    case Kind::Insurance: {
        const Insurance& insurance = kInsurances[e.insurance];
        const std::optional<double> months = strictNumber(sheet.text(insurance.box));
        // Empty, unreadable, zero or negative months leave the row unmarked.
        if (!months || *months <= 0)
            return "";
        return "已缴 " + sheet.text(insurance.box) + " 个月，满 " +
               num(fullYears(*months, kMonthsPerYear)) + " 年，" + label(insurance.score);
    }
    case Kind::Bonus:
        return sheet.isChecked() ? "已勾选，计 " + points(kEmployerBonus) : "";
    case Kind::Cap: {
        // Adds the displayed insurance scores and the bonus, and marks the row only when the sum
        // exceeds the cap. For example, with a cap of 45, scores of 30 and 10 plus a bonus of 10
        // make 50, shown as counted at 45.
        double sum = sheet.isChecked() ? kEmployerBonus : 0;
        for (const Insurance& insurance : kInsurances)
            sum += leadingNumber(sheet.text(insurance.score));
        if (sum <= kInsuranceCap)
            return "";
        return "各项共 " + points(sum) + "，按 " + points(kInsuranceCap) + "计";
    }
    case Kind::Total:
        // Always marked, even when the total's text is empty.
        return "合计 " + sheet.text(Field::合计得分) + " 分";
    case Kind::Verdict:
        return sheet.text(Field::评分结果) == e.key ? "合计 " + sheet.text(Field::合计得分) + " 分"
                                                    : "";
    }
    // Reached only for a Kind value outside the listed enumerators.
    return "";
}

} // namespace

const std::vector<Row>& rows() {
    // Copied once from entries() and kept in the same order, so a row's index also indexes
    // marks().
    static const std::vector<Row> table = [] {
        std::vector<Row> out;
        for (const Entry& e : entries())
            out.push_back(e.row);
        return out;
    }();
    return table;
}

std::vector<std::string> marks(const ScoreSheet& sheet) {
    std::vector<std::string> out;
    for (const Entry& e : entries()) {
        std::string text = mark(sheet, e);
        // Empty marks stay empty, so the caller can test for emptiness, and plainText adds no
        // fourth cell for them.
        out.push_back(text.empty() ? text : std::string(kMark) + text);
    }
    return out;
}

std::string plainText(const ScoreSheet& sheet) {
    std::string text = std::string(kTitle) + "\n";
    for (std::size_t i = 0; i < kColumns; ++i)
        text += std::string(kHeaders[i]) + (i + 1 < kColumns ? "\t" : "\n");
    const std::vector<std::string> marked = marks(sheet);
    for (std::size_t r = 0; r < rows().size(); ++r) {
        const Row& row = rows()[r];
        text += row.cells[0] + "\t" + row.cells[1] + "\t" + row.cells[2];
        // A row without a mark ends after three cells, with no trailing tab.
        if (!marked[r].empty())
            text += "\t" + marked[r];
        text += "\n";
    }
    return text;
}

} // namespace pelmora::schemetable
