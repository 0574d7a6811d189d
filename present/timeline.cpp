/*
 * Projects a score sheet forward month by month for kPathMonths months, so a Path holds
 * kPathMonths + 1 points. Each month it rewrites the inputs that move on their own: the age by
 * calendar year, each insurance box already above 0 by one month, and the residence days while the
 * permit is in force. It also applies a plan of dated changes, recording each month's total,
 * verdict and the reasons the total moved. Months whose scored inputs stay the same copy the
 * previous point instead of re-running the rules. The remaining functions turn one Path, or a
 * plan's Path set against the as-things Path, into sentences and table rows, and edit a Plan
 * through the checks in planRefusal.
 */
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

// Both must hold: the permit item is picked and the residence box is enabled; otherwise the days
// in the box do not grow.
bool permitInForce(const ScoreSheet& sheet) {
    return sheet.text(Field::房产状况) == kResidencePermit && sheet.isResidenceEnabled();
}

// A total that strictNumber rejects counts as 0.
double totalOf(const ScoreSheet& sheet) {
    // Read as the verdict rule reads it.
    return strictNumber(sheet.text(Field::合计得分)).value_or(0);
}

std::string signedPoints(double value) {
    // Appended rather than concatenated: GCC 12 at -O3 warns of an overlap that cannot occur
    // in "+" + a temporary.
    std::string text(value < 0 ? kMinus : "+");
    // The sign is written first and the magnitude after, so −2.5 becomes kMinus followed by "2.5".
    text += shortestDecimal(value < 0 ? -value : value);
    return text;
}

int daysIn(Month m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 2100 is not; m.month runs 1 to 12.
    const bool leap = (m.year % 4 == 0 && m.year % 100 != 0) || m.year % 400 == 0;
    return m.month == 2 && leap ? 29 : kDays[m.month - 1];
}

Month next(Month m) {
    // December rolls over, e.g. {2026, 12} becomes {2027, 1}.
    return m.month == 12 ? Month{m.year + 1, 1} : Month{m.year, m.month + 1};
}

// "养老" of 养老月数: how an insurance is named in a reason.
std::string insuranceName(Field box) {
    std::string name(fieldName(box));
    // Cuts as many trailing bytes as "月数" takes, so the caller must pass a box whose name ends in
    // it.
    return name.substr(0, name.size() - std::string_view("月数").size());
}

std::string notANumber(Field field, const std::string& text) {
    const std::string name(fieldName(field));
    // An empty box gets its own wording, so the user sees "是空的" rather than an empty quoted pair.
    return text.empty() ? name + "是空的" : name + "“" + text + "”不是数字";
}

// What the inputs the path moves must hold for it to move them.
std::string unprojectable(const ScoreSheet& sheet) {
    // Checks run in a fixed order and the first failure is reported. path dereferences
    // strictNumber on these same boxes only after this returns empty.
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

// Writing the unchanged text back makes the sheet run that field's rules again, as a user's edit
// would.
void rewrite(ScoreSheet& sheet, Field field) {
    const std::string text = sheet.text(field);
    sheet.setText(field, text);
}

double label(const ScoreSheet& sheet, Field field) {
    // A score box may hold a caption after its number; only the leading number is compared.
    return leadingNumber(sheet.text(field));
}

// What moved between two months, item by item.
std::vector<std::string> reasons(const ScoreSheet& before, const ScoreSheet& after) {
    // Each item's change is the difference of its score box's leading numbers between the two
    // sheets; items that did not move give no reason.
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
    // Capping shows up as a gap between the sum of item changes and the category change. For
    // example, items +2 and category +1 add "社保封顶 … −1".
    if (category != items)
        why.push_back("社保封顶 " + shortestDecimal(kInsuranceCap) + " 分 " +
                      signedPoints(category - items));
    return why;
}

PathPoint pointOf(const ScoreSheet& sheet, Month month) {
    const double total = totalOf(sheet);
    // shown keeps the sheet's own text of the total, while total is its parsed value; passes holds
    // only when the verdict is the pass verdict.
    return {month, total, sheet.text(Field::合计得分), std::string(verdictFor(total)),
            verdictFor(total) == kVerdictPass};
}

} // namespace

namespace {

std::string quotedItem(std::string_view text) {
    return "“" + std::string(text) + "”";
}

bool isMonthsBox(Field field) {
    return std::any_of(kInsurances.begin(), kInsurances.end(),
                       [&](const Insurance& i) { return i.box == field; });
}

// What the walk moves month by month: the age's years, each insurance's months paid since
// this month, and the residence's days since they started to count.
struct Moving {
    std::array<bool, kInsurances.size()> paying{};
    std::array<int, kInsurances.size()> paid{};
    bool permit = false;
    double days = 0; // 居住时长 when the permit came into force, or this month's
    double gained = 0;
};

} // namespace

// When any moving input is not a number, the Path comes back with no points, and callers check
// unprojectable or emptiness first.
Path path(const ScoreSheet& sheet, const Date& today, const Plan& plan) {
    Path out;
    out.unprojectable = unprojectable(sheet);
    if (!out.unprojectable.empty())
        return out;
    out.residenceGrows = permitInForce(sheet);

    // This month as the rules count it: the age rule run again writes the personal sum, and
    // a re-picked permit's days are counted as the next write of the box would count them.
    ScoreSheet counted(sheet);
    // The age rewrite happens before before is read, so returned measures only what rewriting the
    // residence days brings back.
    rewrite(counted, Field::年龄);
    const double before = totalOf(counted);
    if (out.residenceGrows)
        rewrite(counted, Field::居住时长);
    // For a permit picked again over 730 days, the rewrite restores the 2 points of those days;
    // the test expects exactly that.
    out.returned = totalOf(counted) - before;

    // The plan's items by month; two in one month keep the order they were added in.
    std::vector<const PlanItem*> items;
    for (const PlanItem& item : plan) {
        // Items outside 0..kPathMonths are dropped here; planRefusal also refuses them when they
        // are added.
        if (item.month >= 0 && item.month <= kPathMonths)
            items.push_back(&item);
    }
    // stable_sort keeps the plan order for items in the same month, so their deltas are measured
    // in that order.
    std::stable_sort(items.begin(), items.end(),
                     [](const PlanItem* a, const PlanItem* b) { return a->month < b->month; });
    auto nextItem = items.begin();

    Moving moving;
    std::array<double, kInsurances.size()> held{};
    for (std::size_t i = 0; i < kInsurances.size(); ++i) {
        // unprojectable has already returned early for any box strictNumber rejects, so each value
        // is present here.
        held[i] = *strictNumber(counted.text(kInsurances[i].box));
        // Only boxes already above 0 accrue months; a box at 0 stays there unless a plan item
        // starts it.
        moving.paying[i] = held[i] > 0;
    }
    moving.permit = out.residenceGrows;
    moving.days = moving.permit ? *strictNumber(counted.text(Field::居住时长)) : 0;
    const double age = *strictNumber(counted.text(Field::年龄));

    // The writes of a month's moving inputs, each from this month's value so that no
    // rounding accumulates; a box only once it differs from this month's.
    bool permitPicked = false; // this month: its days are written from 0
    auto writesOf = [&](Month m) {
        std::vector<std::pair<Field, std::string>> writes;
        // The age moves only in a later calendar year: from 2026年3月, 2027年1月 gets age + 1.
        if (int years = m.year - today.year; years > 0)
            writes.emplace_back(Field::年龄, shortestDecimal(age + years));
        for (std::size_t i = 0; i < kInsurances.size(); ++i) {
            if (moving.paid[i] > 0)
                writes.emplace_back(kInsurances[i].box, shortestDecimal(held[i] + moving.paid[i]));
        }
        // A new permit's days are written on the month it is picked even with nothing gained, so
        // the box reads 0 from then on.
        if (moving.permit && (moving.gained > 0 || permitPicked))
            writes.emplace_back(Field::居住时长, shortestDecimal(moving.days + moving.gained));
        return writes;
    };
    // What the rules score of the inputs that move: the age as written, each insurance's
    // full years, the residence's points. A month that leaves them all as they were, and
    // has no planned change, leaves every score as it was and is not run again.
    using Scored = std::pair<std::string, std::array<double, kInsurances.size() + 1>>;
    // These values are what the month's scores depend on; comparing them decides whether the sheet
    // must be rebuilt.
    auto scored = [&](const ScoreSheet& s) {
        Scored result{s.text(Field::年龄), {}};
        for (std::size_t i = 0; i < kInsurances.size(); ++i)
            result.second[i] = monthsPoints(s.text(kInsurances[i].box), 1);
        result.second.back() = residencePoints(s.text(Field::居住时长));
        return result;
    };
    std::optional<ScoreSheet> stage; // the month's sheet
    auto makeStage = [&](const ScoreSheet& base, Month m) {
        stage.emplace(base);
        for (const auto& [field, text] : writesOf(m))
            stage->setText(field, text);
    };

    // base accumulates the plan's changes; each month's stage is base plus that month's writes, so
    // writes never compound.
    ScoreSheet base(counted); // with the planned changes made so far
    std::optional<ScoreSheet> previous;
    Scored last = scored(counted);
    Month month{today.year, today.month};
    for (int k = 0; k <= kPathMonths; ++k) {
        if (k > 0) {
            // Counters advance for the month being left: moving from 2026年3月 to 4月 adds 31 days
            // and one month to each paying box.
            for (std::size_t i = 0; i < kInsurances.size(); ++i)
                moving.paid[i] += moving.paying[i] ? 1 : 0;
            if (moving.permit)
                moving.gained += daysIn(month);
            month = next(month);
        }
        const bool plannedHere = nextItem != items.end() && (*nextItem)->month == k;
        // Month 0 and months with a planned item are always rebuilt; out.points is never empty
        // here, because month 0 is always pushed.
        if (k > 0 && !plannedHere) {
            Scored now = last;
            for (const auto& [field, text] : writesOf(month)) {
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
        }
        // Month 0 uses the counted sheet as is; writesOf at today would write nothing.
        if (k == 0)
            stage.emplace(counted);
        else
            makeStage(base, month);
        std::vector<std::string> why;
        if (previous)
            why = reasons(*previous, *stage);
        for (; nextItem != items.end() && (*nextItem)->month == k; ++nextItem) {
            const PlanItem& item = **nextItem;
            // Each item rebuilds the stage, so every item in a month gets its own delta, measured
            // after the ones before it.
            const double was = totalOf(*stage);
            if (item.field == Field::公司申办) {
                base.setChecked(item.on);
            } else if (item.field == Field::选择学历 || item.field == Field::房产状况) {
                base.setText(item.field, item.item);
                if (item.field == Field::房产状况) {
                    // A non-permit pick sets moving.permit false, which stops the days growing but
                    // keeps them stored.
                    const bool permit = item.item == kResidencePermit;
                    // Its days are written this month: from 0 for a new permit; a permit
                    // in force picked again keeps them, which the pick alone would not count.
                    if (permit && !moving.permit) {
                        moving.days = 0;
                        moving.gained = 0;
                    }
                    permitPicked = permit;
                    moving.permit = permit;
                }
            } else {
                // Any other field is an insurance box; paid is kept, so stopping freezes the
                // months accrued so far.
                for (std::size_t i = 0; i < kInsurances.size(); ++i) {
                    if (kInsurances[i].box == item.field)
                        moving.paying[i] = item.on;
                }
            }
            makeStage(base, month);
            const double delta = totalOf(*stage) - was;
            why.push_back("计划：" + planItemText(item) +
                          (delta == 0 ? std::string() : " " + signedPoints(delta)));
            // Each month index is recorded once, however many items it holds.
            if (out.planned.empty() || out.planned.back() != k)
                out.planned.push_back(k);
        }
        permitPicked = false; // its days were written from 0; from next month they grow
        last = scored(*stage);
        out.points.push_back(pointOf(*stage, month));
        // Index k equals the point just pushed, because every iteration pushes exactly one point.
        // Month 0 counts as a change only when something is planned there.
        if (k > 0 ? out.points[k].total != out.points[k - 1].total || plannedHere : plannedHere)
            out.changes.push_back({k, std::move(why)});
        previous.emplace(*stage);
    }

    // peak is the first month with the highest total, because the comparison is strict.
    // firstFailing is only looked for after the first passing month.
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
    // Month 0 reads "（本月）", month k reads "（k个月后）".
    return monthText(p.points[k].month) +
           (k == 0 ? "（本月）" : "（" + std::to_string(k) + "个月后）");
}

std::string fallsTo(const Path& p, int k) {
    return when(p, k) + "降到 " + p.points[k].shown + " 分，不再通过";
}

} // namespace

// The unprojectable check comes first because such a Path has no points to read.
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
    rows.push_back({monthText(p.points.front().month), p.points.front().shown, "本月", {}});
    for (const PathChange& change : p.changes) {
        std::string why;
        for (const std::string& reason : change.why)
            why += (why.empty() ? "" : "，") + reason;
        // Changes at month 0 extend the first row's "本月" rather than adding a second row for the
        // same month.
        if (change.index == 0)
            rows.front().why += "，" + why;
        else
            rows.push_back(
                {monthText(p.points[change.index].month), p.points[change.index].shown, why, {}});
    }
    return rows;
}

namespace {

std::string joined(const std::vector<std::string>& reasons) {
    std::string text;
    for (const std::string& reason : reasons)
        text += (text.empty() ? "" : "，") + reason;
    return text;
}

const PathChange* changeAt(const Path& p, int k) {
    auto it = std::find_if(p.changes.begin(), p.changes.end(),
                           [&](const PathChange& c) { return c.index == k; });
    // A null result means neither a change nor a plan item falls on that month.
    return it == p.changes.end() ? nullptr : &*it;
}

Month monthAfter(const Date& today, int months) {
    // Counts months from year 0: 2026年3月 plus 10 is 2026·12 + 2 + 10 = 24324, giving {2027, 1}.
    const int index = today.year * 12 + today.month - 1 + months;
    return {index / 12, index % 12 + 1};
}

} // namespace

std::vector<PathRow> pathTable(const Path& asThings, const Path& plan) {
    std::vector<PathRow> rows;
    if (asThings.points.empty() || plan.points.empty())
        return rows;
    for (int k = 0; k <= kPathMonths; ++k) {
        const PathChange* mine = changeAt(plan, k);
        const PathChange* theirs = changeAt(asThings, k);
        // Only month 0 and months where either path changes get a row.
        if (k > 0 && !mine && !theirs)
            continue;
        std::string why = mine ? joined(mine->why) : std::string();
        // As things stand is said only where it differs: what the plan's reasons lack.
        std::vector<std::string> only;
        if (theirs) {
            for (const std::string& reason : theirs->why) {
                if (!mine ||
                    std::find(mine->why.begin(), mine->why.end(), reason) == mine->why.end())
                    only.push_back(reason);
            }
        }
        if (!only.empty())
            why += (why.empty() ? "" : "；") + std::string("照现状：") + joined(only);
        if (k == 0)
            why = "本月" + (why.empty() ? "" : "，" + why);
        rows.push_back(
            {monthText(plan.points[k].month), asThings.points[k].shown, why, plan.points[k].shown});
    }
    return rows;
}

std::string planItemText(const PlanItem& item) {
    if (item.field == Field::选择学历)
        return "学历改为" + quotedItem(item.item);
    if (item.field == Field::房产状况)
        return "房产状况改为" + quotedItem(item.item);
    if (item.field == Field::公司申办)
        return item.on ? "勾选公司申办" : "取消勾选公司申办";
    // Any field besides the three above is taken as an insurance box.
    return (item.on ? "开始缴" : "停缴") + insuranceName(item.field);
}

std::string planItemLine(const PlanItem& item, const Date& today) {
    return monthText(monthAfter(today, item.month)) + "：" + planItemText(item);
}

std::vector<PlanItem> plannableChanges() {
    // Every offered change carries month 0; the caller sets the month before adding it.
    std::vector<PlanItem> all;
    for (Field list : {Field::选择学历, Field::房产状况}) {
        for (std::string_view item : listItems(list))
            all.push_back({0, list, std::string(item), true});
    }
    for (const Insurance& insurance : kInsurances) {
        all.push_back({0, insurance.box, {}, true});
        all.push_back({0, insurance.box, {}, false});
    }
    all.push_back({0, Field::公司申办, {}, true});
    all.push_back({0, Field::公司申办, {}, false});
    return all;
}

std::string planMonthText(const Date& today, int months) {
    return monthText(monthAfter(today, months));
}

std::string planRefusal(const Plan& plan, const PlanItem& item, const Date& today) {
    const Month at = monthAfter(today, item.month);
    // Checks run in this order and the first failing one is returned: past month, beyond the
    // horizon, unlisted item, unplannable field, same field twice in a month.
    if (item.month < 0)
        return monthText(at) + "已经过去，计划从本月（" + monthText(monthAfter(today, 0)) + "）起";
    if (item.month > kPathMonths)
        return monthText(at) + "超出推算的五年，最晚 " + monthText(monthAfter(today, kPathMonths));
    const auto items = listItems(item.field);
    const bool listed = std::find(items.begin(), items.end(), item.item) != items.end();
    if ((item.field == Field::选择学历 || item.field == Field::房产状况) && !listed)
        return std::string(fieldName(item.field)) + "没有" + quotedItem(item.item) + "一项";
    if (item.field != Field::选择学历 && item.field != Field::房产状况 &&
        item.field != Field::公司申办 && !isMonthsBox(item.field))
        return std::string(fieldName(item.field)) + "不能列入计划";
    for (const PlanItem& other : plan) {
        // Skipping the item itself lets a plan that already holds it pass the check.
        if (&other != &item && other.month == item.month && other.field == item.field)
            return monthText(at) + "已计划" + planItemText(other) + "，同一项一个月只能改一次";
    }
    return {};
}

std::string addToPlan(Plan& plan, const PlanItem& item, const Date& today) {
    std::string refusal = planRefusal(plan, item, today);
    if (refusal.empty())
        plan.push_back(item);
    return refusal;
}

std::string redatePlanItem(Plan& plan, std::size_t index, int month, const Date& today) {
    if (index >= plan.size())
        return "计划中没有这一项";
    // Checking against a copy without the moved item keeps the item from clashing with itself; the
    // plan changes only when nothing refuses.
    PlanItem moved = plan[index];
    moved.month = month;
    Plan others(plan);
    others.erase(others.begin() + std::ptrdiff_t(index));
    std::string refusal = planRefusal(others, moved, today);
    if (refusal.empty())
        plan[index] = moved;
    return refusal;
}

std::string removePlanItem(Plan& plan, std::size_t index) {
    if (index >= plan.size())
        return "计划中没有这一项";
    plan.erase(plan.begin() + std::ptrdiff_t(index));
    return {};
}

std::string comparedWithAsThings(const Path& asThings, int month) {
    if (!asThings.firstPassing)
        return "（照现状五年内达不到）";
    // The as-things first passing month minus the plan's: passing now against month 24 gives "早 24
    // 个月".
    const int sooner = *asThings.firstPassing - month;
    if (sooner > 0)
        return "（比照现状早 " + std::to_string(sooner) + " 个月）";
    if (sooner < 0)
        return "（比照现状晚 " + std::to_string(-sooner) + " 个月）";
    return "（与照现状同月）";
}

// An empty plan yields an empty sentence; planMessage then falls back to the as-things sentence.
std::string planSentence(const Path& plan, const Path& asThings) {
    if (plan.planned.empty())
        return {};
    if (!plan.unprojectable.empty())
        return "无法推算：" + plan.unprojectable;
    // The wording depends on whether the as-things path passes within the horizon.
    if (!plan.firstPassing)
        return std::string(asThings.firstPassing ? "按计划五年内达不到" : "按计划五年内仍达不到") +
               "：最高 " + plan.points[plan.peak].shown + " 分（" +
               monthText(plan.points[plan.peak].month) + "）";
    const int k = *plan.firstPassing;
    std::string text = "按计划，" + monthText(plan.points[k].month) + "合计 " +
                       plan.points[k].shown + " 分，积分通过";
    text += comparedWithAsThings(asThings, k);
    if (plan.firstFailing)
        text += "；" + monthText(plan.points[*plan.firstFailing].month) + "降到 " +
                plan.points[*plan.firstFailing].shown + " 分，不再通过";
    return text;
}

std::string planMessage(const Path& plan, const Path& asThings) {
    return plan.planned.empty() ? "计划已清空；" + pathSentence(asThings)
                                : planSentence(plan, asThings);
}

std::string pathAssumptions(const Path& p) {
    std::string text = "每年1月长一岁，已缴的社保每月多缴 1 个月";
    if (p.residenceGrows)
        text += "，居住时长每月加上当月的天数";
    // returned is nonzero only when rewriting a re-picked permit's days changed this month's
    // total.
    if (p.returned != 0)
        text += "；从本月起补计重选“" + std::string(kResidencePermit) + "”后未计的 " +
                shortestDecimal(p.returned) + " 分，只要改写居住时长同样可以补计";
    return text;
}

} // namespace pelmora
