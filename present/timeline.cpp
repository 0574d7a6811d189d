#include "timeline.h"

#include "scoring/numbers.h"
#include "scoring/points.h"
#include "scoring/scheme.h"

#include <algorithm>
#include <array>
#include <optional>

namespace pelmora {
namespace {

using namespace scheme;

constexpr std::string_view kMinus = "−"; // U+2212, as the explanations write a deduction

bool permitInForce(const ScoreSheet& sheet) {
    return sheet.text(Field::房产状况) == kResidencePermit && sheet.isResidenceEnabled();
}

double totalOf(const ScoreSheet& sheet) {
    // Read as the verdict rule reads it.
    return strictNumber(sheet.text(Field::合计得分)).value_or(0);
}

std::string signedPoints(double value) {
    // Appended rather than concatenated: GCC 12 at -O3 warns of an overlap that cannot occur
    // in "+" + a temporary.
    std::string text(value < 0 ? kMinus : "+");
    text += shortestDecimal(value < 0 ? -value : value);
    return text;
}

int daysIn(Month m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (m.year % 4 == 0 && m.year % 100 != 0) || m.year % 400 == 0;
    return m.month == 2 && leap ? 29 : kDays[m.month - 1];
}

Month next(Month m) {
    return m.month == 12 ? Month{m.year + 1, 1} : Month{m.year, m.month + 1};
}

// "养老" of 养老月数: how an insurance is named in a reason.
std::string insuranceName(Field box) {
    std::string name(fieldName(box));
    return name.substr(0, name.size() - std::string_view("月数").size());
}

std::string notANumber(Field field, const std::string& text) {
    const std::string name(fieldName(field));
    return text.empty() ? name + "是空的" : name + "“" + text + "”不是数字";
}

// What the inputs the path moves must hold for it to move them.
std::string unprojectable(const ScoreSheet& sheet) {
    if (!strictNumber(sheet.text(Field::年龄)))
        return notANumber(Field::年龄, sheet.text(Field::年龄));
    if (permitInForce(sheet) && !strictNumber(sheet.text(Field::居住时长)))
        return notANumber(Field::居住时长, sheet.text(Field::居住时长));
    for (const Insurance& insurance : kInsurances) {
        if (!strictNumber(sheet.text(insurance.box)))
            return notANumber(insurance.box, sheet.text(insurance.box));
    }
    return {};
}

void rewrite(ScoreSheet& sheet, Field field) {
    const std::string text = sheet.text(field);
    sheet.setText(field, text);
}

double label(const ScoreSheet& sheet, Field field) {
    return leadingNumber(sheet.text(field));
}

// What moved between two months, item by item.
std::vector<std::string> reasons(const ScoreSheet& before, const ScoreSheet& after) {
    std::vector<std::string> why;
    if (double d = label(after, Field::年龄得分) - label(before, Field::年龄得分); d != 0)
        why.push_back("年龄 " + after.text(Field::年龄) + " " + signedPoints(d));
    if (double d = label(after, Field::房产得分) - label(before, Field::房产得分); d != 0)
        why.push_back("居住满 " + shortestDecimal(residencePoints(after.text(Field::居住时长))) +
                      " 年 " + signedPoints(d));
    double items = 0;
    for (const Insurance& insurance : kInsurances) {
        const double d = label(after, insurance.score) - label(before, insurance.score);
        if (d == 0)
            continue;
        items += d;
        why.push_back(insuranceName(insurance.box) + "满 " +
                      shortestDecimal(monthsPoints(after.text(insurance.box), 1)) + " 年 " +
                      signedPoints(d));
    }
    // The category holds at its cap what the items add beyond it.
    const double category = label(after, Field::社保得分) - label(before, Field::社保得分);
    if (category != items)
        why.push_back("社保封顶 " + shortestDecimal(kInsuranceCap) + " 分 " +
                      signedPoints(category - items));
    return why;
}

PathPoint pointOf(const ScoreSheet& sheet, Month month) {
    const double total = totalOf(sheet);
    return {month, total, sheet.text(Field::合计得分), std::string(verdictFor(total)),
            verdictFor(total) == kVerdictPass};
}

} // namespace

Path path(const ScoreSheet& sheet, const Date& today) {
    Path out;
    out.unprojectable = unprojectable(sheet);
    if (!out.unprojectable.empty())
        return out;
    out.residenceGrows = permitInForce(sheet);

    // This month as the rules count it: the age rule run again writes the personal sum, and
    // a re-picked permit's days are counted as the next write of the box would count them.
    ScoreSheet counted(sheet);
    rewrite(counted, Field::年龄);
    const double before = totalOf(counted);
    if (out.residenceGrows)
        rewrite(counted, Field::居住时长);
    out.returned = totalOf(counted) - before;

    std::vector<bool> grows;
    for (const Insurance& insurance : kInsurances)
        grows.push_back(*strictNumber(counted.text(insurance.box)) > 0);
    const double age = *strictNumber(counted.text(Field::年龄));
    const double days = out.residenceGrows ? *strictNumber(counted.text(Field::居住时长)) : 0;

    Month month{today.year, today.month};
    out.points.push_back(pointOf(counted, month));
    std::optional<ScoreSheet> previous;
    previous.emplace(counted);
    // What the rules score of the inputs that move: the age as written, each insurance's
    // full years, the residence's points. A month that leaves them all as they were leaves
    // every score as it was, and is not run through the sheet again.
    using Scored = std::pair<std::string, std::array<double, kInsurances.size() + 1>>;
    auto scored = [&](const ScoreSheet& sheet) {
        Scored out{sheet.text(Field::年龄), {}};
        for (std::size_t i = 0; i < kInsurances.size(); ++i)
            out.second[i] = monthsPoints(sheet.text(kInsurances[i].box), 1);
        out.second.back() = residencePoints(sheet.text(Field::居住时长));
        return out;
    };
    Scored last = scored(counted);
    double daysGained = 0;
    for (int k = 1; k <= kPathMonths; ++k) {
        daysGained += daysIn(month);
        month = next(month);
        // Each input is written from this month's value, so that no rounding accumulates.
        std::vector<std::pair<Field, std::string>> writes;
        if (int years = month.year - today.year; years > 0)
            writes.emplace_back(Field::年龄, shortestDecimal(age + years));
        for (std::size_t i = 0; i < kInsurances.size(); ++i) {
            if (grows[i])
                writes.emplace_back(
                    kInsurances[i].box,
                    shortestDecimal(*strictNumber(counted.text(kInsurances[i].box)) + k));
        }
        if (out.residenceGrows)
            writes.emplace_back(Field::居住时长, shortestDecimal(days + daysGained));
        Scored now = last;
        for (const auto& [field, text] : writes) {
            if (field == Field::年龄)
                now.first = text;
            else if (field == Field::居住时长)
                now.second.back() = residencePoints(text);
            for (std::size_t i = 0; i < kInsurances.size(); ++i) {
                if (kInsurances[i].box == field)
                    now.second[i] = monthsPoints(text, 1);
            }
        }
        if (now == last) {
            PathPoint same = out.points.back();
            same.month = month;
            out.points.push_back(std::move(same));
            continue;
        }
        last = now;
        ScoreSheet later(counted);
        for (const auto& [field, text] : writes)
            later.setText(field, text);
        out.points.push_back(pointOf(later, month));
        if (out.points[k].total != out.points[k - 1].total)
            out.changes.push_back({k, reasons(*previous, later)});
        previous.emplace(later);
    }

    for (int k = 0; k <= kPathMonths; ++k) {
        const PathPoint& p = out.points[k];
        if (p.total > out.points[out.peak].total)
            out.peak = k;
        if (p.passes && !out.firstPassing)
            out.firstPassing = k;
        if (!p.passes && out.firstPassing && !out.firstFailing)
            out.firstFailing = k;
    }
    return out;
}

std::string monthText(const Month& month) {
    return std::to_string(month.year) + "年" + std::to_string(month.month) + "月";
}

namespace {

std::string when(const Path& p, int k) {
    return monthText(p.points[k].month) +
           (k == 0 ? "（本月）" : "（" + std::to_string(k) + "个月后）");
}

std::string fallsTo(const Path& p, int k) {
    return when(p, k) + "降到 " + p.points[k].shown + " 分，不再通过";
}

} // namespace

std::string pathSentence(const Path& p) {
    if (!p.unprojectable.empty())
        return "无法推算：" + p.unprojectable;
    if (p.points.front().passes) {
        return p.firstFailing ? "照现状，现在积分通过，" + fallsTo(p, *p.firstFailing)
                              : "照现状，五年内一直积分通过";
    }
    if (!p.firstPassing)
        return "照现状五年内达不到：最高 " + p.points[p.peak].shown + " 分（" +
               monthText(p.points[p.peak].month) + "）";
    std::string text = "照现状，" + when(p, *p.firstPassing) + "合计 " +
                       p.points[*p.firstPassing].shown + " 分，积分通过";
    if (p.firstFailing)
        text += "；" + fallsTo(p, *p.firstFailing);
    return text;
}

std::vector<PathRow> pathTable(const Path& p) {
    std::vector<PathRow> rows;
    if (p.points.empty())
        return rows;
    rows.push_back({monthText(p.points.front().month), p.points.front().shown, "本月"});
    for (const PathChange& change : p.changes) {
        std::string why;
        for (const std::string& reason : change.why)
            why += (why.empty() ? "" : "，") + reason;
        rows.push_back(
            {monthText(p.points[change.index].month), p.points[change.index].shown, why});
    }
    return rows;
}

std::string pathAssumptions(const Path& p) {
    std::string text = "每年1月长一岁，已缴的社保每月多缴 1 个月";
    if (p.residenceGrows)
        text += "，居住时长每月加上当月的天数";
    if (p.returned != 0)
        text += "；从本月起补计重选“" + std::string(kResidencePermit) + "”后未计的 " +
                shortestDecimal(p.returned) + " 分，只要改写居住时长同样可以补计";
    return text;
}

} // namespace pelmora
