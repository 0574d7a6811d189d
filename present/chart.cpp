#include "chart.h"

#include "scoring/numbers.h"
#include "scoring/scheme.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

namespace {

// The step line of a path: level through each month's column, upright where the total
// changes.
std::vector<ChartPoint> stepsOf(const Chart& c, const Path& path) {
    std::vector<ChartPoint> steps;
    steps.push_back({c.xOf(0), c.yOf(path.points[0].total)});
    for (int k = 1; k < c.months; ++k) {
        if (path.points[k].total == path.points[k - 1].total)
            continue;
        steps.push_back({c.xOf(k), c.yOf(path.points[k - 1].total)});
        steps.push_back({c.xOf(k), c.yOf(path.points[k].total)});
    }
    steps.push_back({c.xOf(c.months), c.yOf(path.points.back().total)});
    return steps;
}

// A label's left and right edges in the unit box.
std::pair<double, double> extent(const Scale& s, const ChartText& t) {
    const double width = s.widthOf(t.text);
    const double left = t.horizontal == Align::Start ? t.at.x
                        : t.horizontal == Align::End ? t.at.x - width
                                                     : t.at.x - width / 2;
    return {left, left + width};
}

Chart compose(const Path& path, const Path* plan, ChartSize size) {
    Chart c;
    c.size = size;
    if (path.points.empty() || (plan && plan->points.empty()))
        return c;
    const Scale s(size);
    // With a plan, a legend row stands above the marks' labels.
    const double legendRow = plan ? s.font() + kGap : 0;
    c.plot = {s.x(kLeft + s.font()), s.y(kTop + s.font() + legendRow), 1 - s.x(kRight),
              1 - s.y(kBottom + s.font())};
    c.months = static_cast<int>(path.points.size());
    double lowest = scheme::kPassLine, highest = scheme::kPassLine;
    for (const Path* p : {&path, plan}) {
        if (!p)
            continue;
        for (const PathPoint& point : p->points) {
            lowest = std::min(lowest, point.total);
            highest = std::max(highest, point.total);
        }
    }
    // Whole tens, with room above and below the line and the step.
    c.low = std::floor((lowest - 1) / 10) * 10;
    c.high = std::ceil((highest + 1) / 10) * 10;

    c.steps = stepsOf(c, path);
    if (plan)
        c.planSteps = stepsOf(c, *plan);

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

    // The legend: each line's sample, then its words, from the left edge of the plot.
    if (plan) {
        const double middle = s.y(s.font() / 2);
        const double sample = s.x(s.font() * 4 / 3);
        double x = r.left;
        for (auto [series, words] : {std::pair{Series::AsThings, kChartAsThingsLegend},
                                     std::pair{Series::Plan, kChartPlanLegend}}) {
            c.legend.push_back({{x, middle}, {x + sample, middle}, series});
            x += sample + s.x(kGap);
            c.texts.push_back({{x, middle}, std::string(words), Align::Start, Align::Middle});
            x += s.widthOf(words) + s.x(s.font());
        }
    }

    // The marks sit mid-column on their step; their labels stand above the plot, each
    // passing month's joined to its mark by a guide, and kept clear of one another.
    const double column = (r.right - r.left) / c.months;
    const double above = r.top - s.y(kGap);
    auto mark = [&](const Path& on, int k, MarkShape shape) {
        const ChartPoint at{c.xOf(k) + column / 2, c.yOf(on.points[k].total)};
        c.marks.push_back({at, shape});
        return at;
    };
    if (plan) {
        for (int k : plan->planned)
            mark(*plan, k, MarkShape::Square);
    }
    const double now = mark(path, 0, MarkShape::Ring).x;
    std::vector<ChartText> labels{{{now, above}, std::string(kChartNow), Align::Start, Align::End}};
    auto passing = [&](const Path& on, std::string_view words) {
        if (!on.firstPassing || *on.firstPassing == 0)
            return;
        const ChartPoint at = mark(on, *on.firstPassing, MarkShape::Diamond);
        c.lines.push_back({{at.x, r.top}, at});
        labels.push_back(s.centred(at.x, above, std::string(words), Align::End));
    };
    passing(path, plan ? kChartAsThingsPass : kChartFirstPass);
    if (plan)
        passing(*plan, kChartPlanPass);
    std::stable_sort(labels.begin() + 1, labels.end(), [&](const ChartText& a, const ChartText& b) {
        return extent(s, a).first < extent(s, b).first;
    });
    double clear = 0;
    for (ChartText& label : labels) {
        const double left = extent(s, label).first;
        if (left < clear && label.horizontal != Align::End)
            label = {{clear, above}, label.text, Align::Start, Align::End};
        clear = std::max(clear, extent(s, label).second + s.x(kGap * 2));
        c.texts.push_back(std::move(label));
    }
    return c;
}

} // namespace

Chart chartOf(const Path& path, ChartSize size) {
    return compose(path, nullptr, size);
}

Chart chartOf(const Path& path, const Path& plan, ChartSize size) {
    return compose(path, plan.planned.empty() ? nullptr : &plan, size);
}

std::vector<ChartStroke> strokesOf(const Chart& chart) {
    std::vector<ChartStroke> strokes;
    if (!chart.planSteps.empty())
        strokes.push_back({chart.planSteps, Series::Plan});
    if (!chart.steps.empty())
        strokes.push_back({chart.steps, Series::AsThings});
    for (const ChartSample& sample : chart.legend)
        strokes.push_back({{sample.from, sample.to}, sample.series});
    return strokes;
}

} // namespace pelmora
