// The path drawn: what to draw, where, composed once for every view. Positions are in a
// unit box, x from 0 (left) to 1 (right) and y from 0 (top) to 1 (bottom); a view scales
// the box to its own size (laid out for a ChartSize: so many CSS pixels and text of so
// many) and maps the few shapes to its toolkit. No view places anything itself.
#pragma once

#include "timeline.h"

#include <string>
#include <vector>

namespace pelmora {

// The size a chart is laid out for, in CSS pixels, and its text's: the desktop's, and a
// phone's, whose text is at least 14 pixels.
struct ChartSize {
    int width, height, fontSize;
};
inline constexpr ChartSize kDesktopChart{340, 190, 12};
inline constexpr ChartSize kPhoneChart{340, 230, 14};
inline constexpr int kChartWidth = kDesktopChart.width;
inline constexpr int kChartHeight = kDesktopChart.height;
inline constexpr int kChartFontSize = kDesktopChart.fontSize;

// How the shapes look, the same in every view: the axes grey, the pass line dark red (and
// dashed, so that it is told apart without colour), the step line blue and thicker; marks'
// sizes in pixels. About 8:1 against white for the two colours that carry meaning.
struct ChartColour {
    int red, green, blue;
};
inline constexpr ChartColour kChartAxisColour{90, 90, 90};
inline constexpr ChartColour kChartPassColour{160, 0, 0};
inline constexpr ChartColour kChartStepColour{31, 78, 156};
inline constexpr int kChartStepWidth = 2;
inline constexpr int kChartRingRadius = 4;
inline constexpr int kChartDiamondRadius = 5;
// The plan's step line: twice as thick as the step line as things stand, so that the two
// are told apart without colour, and a darker green; each planned change a hollow square
// on it.
inline constexpr ChartColour kChartPlanColour{0, 96, 56};
inline constexpr int kChartPlanWidth = 4;
inline constexpr int kChartSquareRadius = 4;

struct ChartPoint {
    double x, y;
};

struct ChartRect {
    double left, top, right, bottom;
};

// Where a text stands against its point: Start puts the text's left (or top) edge there.
enum class Align { Start, Middle, End };

struct ChartText {
    ChartPoint at;
    std::string text;
    Align horizontal;
    Align vertical;
};

// Axes, ticks and guides are solid; the pass line alone is dashed, so that it is told
// apart without colour, and it is labelled.
struct ChartLine {
    ChartPoint from, to;
    bool dashed = false;
};

// This month a ring; the first passing month a filled diamond (as things stand, and the
// plan's); a planned change a hollow square on the plan's line.
enum class MarkShape { Ring, Diamond, Square };

struct ChartMark {
    ChartPoint at;
    MarkShape shape;
};

// Which step line a legend's sample shows.
enum class Series { AsThings, Plan };

// A short sample of a step line, drawn as that line is, before the words that name it.
struct ChartSample {
    ChartPoint from, to;
    Series series;
};

struct Chart {
    ChartSize size = kDesktopChart;
    ChartRect plot{};                  // where the totals are drawn
    double low = 0;                    // the total at the plot's bottom edge
    double high = 0;                   // and at its top edge
    int months = 0;                    // columns across the plot, one a month
    std::vector<ChartPoint> steps;     // the total, a step line from left to right
    std::vector<ChartPoint> planSteps; // the plan's total likewise; empty without a plan
    std::vector<ChartSample> legend;   // with a plan: each line's sample, its words in texts
    std::vector<ChartLine> lines;
    std::vector<ChartMark> marks;
    std::vector<ChartText> texts;

    // Where month k's column starts and a total's height, in the unit box.
    double xOf(int month) const;
    double yOf(double total) const;
};

// A step line or a legend's sample, to be drawn as its series is: as things stand thin,
// the plan's thick.
struct ChartStroke {
    std::vector<ChartPoint> points;
    Series series;
};

// Every step line and sample of a chart in the order a view draws them: the plan's line
// under the line as things stand, then the legend's samples.
std::vector<ChartStroke> strokesOf(const Chart& chart);

// Empty (nothing to draw) when the path could not be worked out.
Chart chartOf(const Path& path, ChartSize size = kDesktopChart);
// Both lines: as things stand, and the plan's with its changes and its first pass marked,
// under a legend row above the marks' labels. Without a planned change, as chartOf(path).
Chart chartOf(const Path& path, const Path& plan, ChartSize size = kDesktopChart);

// What the pass line and the marks say.
inline constexpr std::string_view kChartNow = "本月";
inline constexpr std::string_view kChartFirstPass = "首次通过";
// With a plan: each line's first pass, and the legend's words.
inline constexpr std::string_view kChartAsThingsPass = "照现状通过";
inline constexpr std::string_view kChartPlanPass = "按计划通过";
inline constexpr std::string_view kChartAsThingsLegend = "细线：照现状";
inline constexpr std::string_view kChartPlanLegend = "粗线：按计划";

} // namespace pelmora
