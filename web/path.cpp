/*
 * Turns a computed path into text the page shows as it is. chartSvg writes SVG markup from a
 * Chart's lines, step strokes, marks and labels, scaling each coordinate by the chart's pixel
 * size. pathJson computes the path as things stand and, for a non-empty plan, the planned path
 * too. It then packs their sentences, table rows, plan items and that SVG into one JSON object.
 * Every coordinate passes through number(), so equal charts give equal text.
 */
#include "path.h"

#include "json.h"

#include <cmath>
#include <cstdio>

namespace pelmora::web {

namespace {

// A coordinate in CSS pixels, to a tenth.
std::string number(double value) {
    char text[32];
    // Rounds to a tenth before printing: 12.34 becomes 123.4, then 123, then 12.3, printed as
    // "12.3".
    std::snprintf(text, sizeof text, "%.1f", std::round(value * 10) / 10);
    std::string out(text);
    // A whole value drops its ".0", so 5.0 prints as "5". A tiny negative such as -0.04 rounds to
    // -0.0, prints "-0.0", becomes "-0" and is turned into "0".
    if (out.size() > 2 && out.ends_with(".0"))
        out.resize(out.size() - 2);
    return out == "-0" ? "0" : out;
}

// "#1f4e9c"
std::string hex(ChartColour c) {
    char text[8];
    // Each channel is two lowercase hex digits; the buffer holds '#', six digits and the
    // terminator.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// Used only for text between tags, where '<' and '&' are the characters that could start markup.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string chartSvg(const Chart& chart) {
    const ChartSize& size = chart.size;
    // Chart coordinates are fractions of the chart's size: x 0.5 with a width of 600 prints "300".
    auto x = [&](double unit) { return number(unit * size.width); };
    auto y = [&](double unit) { return number(unit * size.height); };
    // The view box equals the size, so one user unit is one CSS pixel.
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      std::to_string(size.width) + " " + std::to_string(size.height) +
                      "\" aria-hidden=\"true\" focusable=\"false\" font-size=\"" +
                      std::to_string(size.fontSize) +
                      "\"><rect width=\"100%\" height=\"100%\" "
                      "fill=\"#fff\"/>";
    // Upright and level lines on whole device pixels, at any ratio.
    out += "<g shape-rendering=\"crispEdges\" fill=\"none\">";
    for (const ChartLine& l : chart.lines) {
        // Dashed lines take the pass colour with a 6-on, 4-off dash; the others take the axis
        // colour.
        out += "<line x1=\"" + x(l.from.x) + "\" y1=\"" + y(l.from.y) + "\" x2=\"" + x(l.to.x) +
               "\" y2=\"" + y(l.to.y) + "\"" +
               (l.dashed ? " stroke=\"" + hex(kChartPassColour) + "\" stroke-dasharray=\"6 4\""
                         : " stroke=\"" + hex(kChartAxisColour) + "\"") +
               "/>";
    }
    // A step line as its series is drawn: as things stand thin, the plan's thick.
    auto polyline = [&](const std::vector<ChartPoint>& points, Series series) {
        const bool plan = series == Series::Plan;
        out += "<polyline stroke=\"" + hex(plan ? kChartPlanColour : kChartStepColour) +
               "\" stroke-width=\"" + std::to_string(plan ? kChartPlanWidth : kChartStepWidth) +
               "\" points=\"";
        // Points are separated by spaces and written as "x,y", with no space before the first.
        for (std::size_t i = 0; i < points.size(); ++i)
            out += (i ? " " : "") + x(points[i].x) + "," + y(points[i].y);
        out += "\"/>";
    };
    // The strokes are drawn inside the group, so fill="none" keeps each step line unfilled.
    for (const ChartStroke& stroke : strokesOf(chart))
        polyline(stroke.points, stroke.series);
    // The group closes before the marks, so the marks are not snapped to pixels and keep their own
    // fills.
    out += "</g>";
    for (const ChartMark& m : chart.marks) {
        const double cx = m.at.x * size.width, cy = m.at.y * size.height;
        if (m.shape == MarkShape::Ring)
            out += "<circle cx=\"" + number(cx) + "\" cy=\"" + number(cy) + "\" r=\"" +
                   std::to_string(kChartRingRadius) +
                   "\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"1.5\"/>";
        else if (m.shape == MarkShape::Square) {
            const double d = kChartSquareRadius;
            out += "<rect x=\"" + number(cx - d) + "\" y=\"" + number(cy - d) + "\" width=\"" +
                   number(2 * d) + "\" height=\"" + number(2 * d) + "\" fill=\"#fff\" stroke=\"" +
                   hex(kChartPlanColour) + "\" stroke-width=\"1.5\"/>";
        } else {
            // Diamond, the remaining shape: top, right, bottom, left around the centre. It has no
            // fill attribute, so SVG's default black fill applies.
            const double d = kChartDiamondRadius;
            out += "<polygon points=\"" + number(cx) + "," + number(cy - d) + " " + number(cx + d) +
                   "," + number(cy) + " " + number(cx) + "," + number(cy + d) + " " +
                   number(cx - d) + "," + number(cy) + "\"/>";
        }
    }
    // The text's middle on its point, or half a line below or above it.
    for (const ChartText& t : chart.texts) {
        const double half = size.fontSize / 2.0;
        // With a 12-pixel font and a point at y 100, Start gives a middle of 106, End 94, and any
        // other alignment 100.
        const double middle = t.at.y * size.height + (t.vertical == Align::Start ? half
                                                      : t.vertical == Align::End ? -half
                                                                                 : 0);
        const char* anchor = t.horizontal == Align::Start ? "start"
                             : t.horizontal == Align::End ? "end"
                                                          : "middle";
        out += "<text x=\"" + x(t.at.x) + "\" y=\"" + number(middle) + "\" text-anchor=\"" +
               anchor + "\" dominant-baseline=\"central\">" + escaped(t.text) + "</text>";
    }
    return out + "</svg>";
}

std::string pathJson(const ScoreSheet& sheet, const Date& today, ChartSize size, const Plan& plan) {
    const Path later = path(sheet, today);
    // Without a plan the planned path stays empty.
    const Path planned = plan.empty() ? Path{} : path(sheet, today, plan);
    // A plan whose path has no planned points is treated as no plan: three columns and a
    // single-series chart.
    const bool withPlan = !planned.planned.empty();
    auto array = [](const auto& texts) {
        std::string out;
        for (std::string_view text : texts)
            out += std::string(out.empty() ? "[" : ",") + quoted(text);
        // No texts gives "[]", not an unclosed "[".
        return out.empty() ? std::string("[]") : out + "]";
    };
    std::string rows;
    // With a plan each row has four cells, the planned total before the reason, matching
    // kPlanColumns.
    for (const PathRow& row : withPlan ? pathTable(later, planned) : pathTable(later)) {
        rows += std::string(rows.empty() ? "" : ",") + "[" + quoted(row.month) + "," +
                quoted(row.total) + "," + (withPlan ? quoted(row.planned) + "," : "") +
                quoted(row.why) + "]";
    }
    std::string items;
    // Items are listed in the plan's own order, each with its month number, its month as words and
    // its change.
    for (const PlanItem& item : plan) {
        items += std::string(items.empty() ? "" : ",") +
                 "{\"month\":" + std::to_string(item.month) +
                 ",\"when\":" + quoted(planMonthText(today, item.month)) +
                 ",\"text\":" + quoted(planItemText(item)) + "}";
    }
    const Chart chart = withPlan ? chartOf(later, planned, size) : chartOf(later, size);
    return "{\"sentence\":" + quoted(pathSentence(later)) +
           ",\"planSentence\":" + quoted(withPlan ? planSentence(planned, later) : "") +
           ",\"columns\":" + (withPlan ? array(kPlanColumns) : array(kPathColumns)) +
           ",\"rows\":[" + rows + "],\"items\":[" + items + "],\"svg\":" + quoted(chartSvg(chart)) +
           "}";
}

} // namespace pelmora::web
