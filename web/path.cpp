#include "path.h"

#include "json.h"

#include <cmath>
#include <cstdio>

namespace pelmora::web {

namespace {

// A coordinate in CSS pixels, to a tenth.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::round(value * 10) / 10);
    std::string out(text);
    if (out.size() > 2 && out.ends_with(".0"))
        out.resize(out.size() - 2);
    return out == "-0" ? "0" : out;
}

// "#1f4e9c"
std::string hex(ChartColour c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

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
    auto x = [&](double unit) { return number(unit * size.width); };
    auto y = [&](double unit) { return number(unit * size.height); };
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      std::to_string(size.width) + " " + std::to_string(size.height) +
                      "\" aria-hidden=\"true\" focusable=\"false\" font-size=\"" +
                      std::to_string(size.fontSize) +
                      "\"><rect width=\"100%\" height=\"100%\" "
                      "fill=\"#fff\"/>";
    // Upright and level lines on whole device pixels, at any ratio.
    out += "<g shape-rendering=\"crispEdges\" fill=\"none\">";
    for (const ChartLine& l : chart.lines) {
        out += "<line x1=\"" + x(l.from.x) + "\" y1=\"" + y(l.from.y) + "\" x2=\"" + x(l.to.x) +
               "\" y2=\"" + y(l.to.y) + "\"" +
               (l.dashed ? " stroke=\"" + hex(kChartPassColour) + "\" stroke-dasharray=\"6 4\""
                         : " stroke=\"" + hex(kChartAxisColour) + "\"") +
               "/>";
    }
    if (!chart.steps.empty()) {
        out += "<polyline stroke=\"" + hex(kChartStepColour) + "\" stroke-width=\"" +
               std::to_string(kChartStepWidth) + "\" points=\"";
        for (std::size_t i = 0; i < chart.steps.size(); ++i)
            out += (i ? " " : "") + x(chart.steps[i].x) + "," + y(chart.steps[i].y);
        out += "\"/>";
    }
    out += "</g>";
    for (const ChartMark& m : chart.marks) {
        const double cx = m.at.x * size.width, cy = m.at.y * size.height;
        if (m.shape == MarkShape::Ring)
            out += "<circle cx=\"" + number(cx) + "\" cy=\"" + number(cy) + "\" r=\"" +
                   std::to_string(kChartRingRadius) +
                   "\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"1.5\"/>";
        else {
            const double d = kChartDiamondRadius;
            out += "<polygon points=\"" + number(cx) + "," + number(cy - d) + " " + number(cx + d) +
                   "," + number(cy) + " " + number(cx) + "," + number(cy + d) + " " +
                   number(cx - d) + "," + number(cy) + "\"/>";
        }
    }
    // The text's middle on its point, or half a line below or above it.
    for (const ChartText& t : chart.texts) {
        const double half = size.fontSize / 2.0;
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

std::string pathJson(const ScoreSheet& sheet, const Date& today, ChartSize size) {
    const Path later = path(sheet, today);
    std::string rows;
    for (const PathRow& row : pathTable(later))
        rows += std::string(rows.empty() ? "" : ",") + "[" + quoted(row.month) + "," +
                quoted(row.total) + "," + quoted(row.why) + "]";
    return "{\"sentence\":" + quoted(pathSentence(later)) + ",\"rows\":[" + rows +
           "],\"svg\":" + quoted(chartSvg(chartOf(later, size))) + "}";
}

} // namespace pelmora::web
