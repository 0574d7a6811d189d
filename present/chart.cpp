#include "chart.h"

#include "scoring/numbers.h"
#include "scoring/scheme.h"

#include <algorithm>
#include <cmath>

namespace pelmora {
namespace {

// The plot's margins in CSS pixels: the totals' scale on the left, room for the marks'
// labels above and the years below.
constexpr double kLeft = 34, kRight = 12, kTop = 22, kBottom = 20;
constexpr double kGap = 3;                    // between a text and what it labels
constexpr double kCharWidth = kChartFontSize; // a Chinese character; digits take half

double toX(double px) {
    return px / kChartWidth;
}
double toY(double px) {
    return px / kChartHeight;
}

// A text's width, near enough to keep it inside the box and off its neighbour.
double widthOf(std::string_view text) {
    double px = 0;
    for (unsigned char c : text) {
        if (c < 0x80)
            px += kCharWidth / 2;
        else if (c >= 0xC0)
            px += kCharWidth;
    }
    return toX(px);
}

// A label centred on x, moved to lie inside the box.
ChartText centred(double x, double y, std::string text, Align vertical) {
    const double half = widthOf(text) / 2;
    if (x - half < 0)
        return {{0, y}, std::move(text), Align::Start, vertical};
    if (x + half > 1)
        return {{1, y}, std::move(text), Align::End, vertical};
    return {{x, y}, std::move(text), Align::Middle, vertical};
}

} // namespace

double Chart::xOf(int month) const {
    return plot.left + (plot.right - plot.left) * month / months;
}

double Chart::yOf(double total) const {
    return plot.bottom - (plot.bottom - plot.top) * (total - low) / (high - low);
}

Chart chartOf(const Path& path) {
    Chart c;
    if (path.points.empty())
        return c;
    c.plot = {toX(kLeft), toY(kTop), 1 - toX(kRight), 1 - toY(kBottom)};
    c.months = static_cast<int>(path.points.size());
    double lowest = scheme::kPassLine, highest = scheme::kPassLine;
    for (const PathPoint& p : path.points) {
        lowest = std::min(lowest, p.total);
        highest = std::max(highest, p.total);
    }
    // Whole tens, with room above and below the line and the step.
    c.low = std::floor((lowest - 1) / 10) * 10;
    c.high = std::ceil((highest + 1) / 10) * 10;

    // The step line: level through each month's column, upright where the total changes.
    c.steps.push_back({c.xOf(0), c.yOf(path.points[0].total)});
    for (int k = 1; k < c.months; ++k) {
        if (path.points[k].total == path.points[k - 1].total)
            continue;
        c.steps.push_back({c.xOf(k), c.yOf(path.points[k - 1].total)});
        c.steps.push_back({c.xOf(k), c.yOf(path.points[k].total)});
    }
    c.steps.push_back({c.xOf(c.months), c.yOf(path.points.back().total)});

    const ChartRect& r = c.plot;
    c.lines.push_back({{r.left, r.top}, {r.left, r.bottom}});
    c.lines.push_back({{r.left, r.bottom}, {r.right, r.bottom}});
    const double pass = c.yOf(scheme::kPassLine);
    c.lines.push_back({{r.left, pass}, {r.right, pass}, true});
    c.texts.push_back({{r.right, pass - toY(kGap)},
                       "高于 " + shortestDecimal(scheme::kPassLine) + " 分通过",
                       Align::End,
                       Align::End});
    for (double total : {c.low, c.high})
        c.texts.push_back({{r.left - toX(kGap), c.yOf(total)},
                           shortestDecimal(total),
                           Align::End,
                           Align::Middle});

    // Each year's label under the column of its January, after a tick.
    for (int k = 0; k < c.months; ++k) {
        if (path.points[k].month.month != 1)
            continue;
        const double x = c.xOf(k);
        c.lines.push_back({{x, r.bottom}, {x, r.bottom + toY(kGap)}});
        c.texts.push_back(centred(x, r.bottom + toY(kGap),
                                  std::to_string(path.points[k].month.year), Align::Start));
    }

    // The marks sit mid-column on the step; their labels stand above the plot, the first
    // passing month's joined to its mark by a guide.
    const double column = (r.right - r.left) / c.months;
    const double above = r.top - toY(kGap);
    auto mark = [&](int k, MarkShape shape) {
        const ChartPoint at{c.xOf(k) + column / 2, c.yOf(path.points[k].total)};
        c.marks.push_back({at, shape});
        if (k > 0) // this month's stands on the axis, under its label already
            c.lines.push_back({{at.x, r.top}, at});
        return at.x;
    };
    const double now = mark(0, MarkShape::Ring);
    c.texts.push_back({{now, above}, std::string(kChartNow), Align::Start, Align::End});
    if (path.firstPassing && *path.firstPassing > 0) {
        const double x = mark(*path.firstPassing, MarkShape::Diamond);
        ChartText label = centred(x, above, std::string(kChartFirstPass), Align::End);
        // Kept clear of this month's label.
        const double clear = now + widthOf(kChartNow) + toX(kGap * 2);
        if (label.horizontal != Align::End && x - widthOf(label.text) / 2 < clear)
            label = {{std::max(x, clear), above}, label.text, Align::Start, Align::End};
        c.texts.push_back(std::move(label));
    }
    return c;
}

} // namespace pelmora
