#include "chart.h"

#include "scoring/numbers.h"
#include "scoring/scheme.h"

#include <algorithm>
#include <cmath>

namespace pelmora {
namespace {

// The plot's margins in CSS pixels: the totals' scale on the left, room for the marks'
// labels above and the years below, each as many pixels more as the text is larger.
constexpr double kLeft = 22, kRight = 12, kTop = 10, kBottom = 8;
constexpr double kGap = 3; // between a text and what it labels

// Pixels to the unit box, and how wide a text is, near enough to keep it inside the box
// and off its neighbour (a Chinese character a text's size, a digit half of it).
class Scale {
  public:
    explicit Scale(ChartSize size) : m_size(size) {}
    double x(double px) const { return px / m_size.width; }
    double y(double px) const { return px / m_size.height; }
    double font() const { return m_size.fontSize; }
    double widthOf(std::string_view text) const {
        double px = 0;
        for (unsigned char c : text) {
            if (c < 0x80)
                px += font() / 2;
            else if (c >= 0xC0)
                px += font();
        }
        return x(px);
    }
    // A label centred on x, moved to lie inside the box.
    ChartText centred(double at, double top, std::string text, Align vertical) const {
        const double half = widthOf(text) / 2;
        if (at - half < 0)
            return {{0, top}, std::move(text), Align::Start, vertical};
        if (at + half > 1)
            return {{1, top}, std::move(text), Align::End, vertical};
        return {{at, top}, std::move(text), Align::Middle, vertical};
    }

  private:
    ChartSize m_size;
};

} // namespace

double Chart::xOf(int month) const {
    return plot.left + (plot.right - plot.left) * month / months;
}

double Chart::yOf(double total) const {
    return plot.bottom - (plot.bottom - plot.top) * (total - low) / (high - low);
}

Chart chartOf(const Path& path, ChartSize size) {
    Chart c;
    c.size = size;
    if (path.points.empty())
        return c;
    const Scale s(size);
    c.plot = {s.x(kLeft + s.font()), s.y(kTop + s.font()), 1 - s.x(kRight),
              1 - s.y(kBottom + s.font())};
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
    c.texts.push_back({{r.right, pass - s.y(kGap)},
                       "高于 " + shortestDecimal(scheme::kPassLine) + " 分通过",
                       Align::End,
                       Align::End});
    // The scale's two ends, inside the plot's height: clear of the years below.
    c.texts.push_back(
        {{r.left - s.x(kGap), r.bottom}, shortestDecimal(c.low), Align::End, Align::End});
    c.texts.push_back(
        {{r.left - s.x(kGap), r.top}, shortestDecimal(c.high), Align::End, Align::Start});

    // Each year's label under the column of its January, after a tick.
    for (int k = 0; k < c.months; ++k) {
        if (path.points[k].month.month != 1)
            continue;
        const double x = c.xOf(k);
        c.lines.push_back({{x, r.bottom}, {x, r.bottom + s.y(kGap)}});
        c.texts.push_back(s.centred(x, r.bottom + s.y(kGap),
                                    std::to_string(path.points[k].month.year), Align::Start));
    }

    // The marks sit mid-column on the step; their labels stand above the plot, the first
    // passing month's joined to its mark by a guide.
    const double column = (r.right - r.left) / c.months;
    const double above = r.top - s.y(kGap);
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
        ChartText label = s.centred(x, above, std::string(kChartFirstPass), Align::End);
        // Kept clear of this month's label.
        const double clear = now + s.widthOf(kChartNow) + s.x(kGap * 2);
        if (label.horizontal != Align::End && x - s.widthOf(label.text) / 2 < clear)
            label = {{std::max(x, clear), above}, label.text, Align::Start, Align::End};
        c.texts.push_back(std::move(label));
    }
    return c;
}

} // namespace pelmora
