#include "chartpaint.h"

#include "text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pelmora::win32 {

// Lines 1 pixel (the pass line dashed), the steps 2 and the plan's 4, the marks a ring, a
// filled diamond and the plan's hollow squares, texts by their anchors.
void paintChart(HDC dc, const Chart& chart, const RECT& box, double scale, HFONT font) {
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const double w = box.right - box.left, h = box.bottom - box.top;
    auto at = [&](ChartPoint p) {
        return POINT{box.left + int(p.x * w + 0.5), box.top + int(p.y * h + 0.5)};
    };
    auto scaled = [&](int pixels) { return std::max(1, int(pixels * scale + 0.5)); };
    auto rgb = [](ChartColour c) { return RGB(c.red, c.green, c.blue); };
    const int hairline = std::max(1, int(scale)); // 1 on a screen up to 191 dpi, as before
    HPEN axis = CreatePen(PS_SOLID, hairline, rgb(kChartAxisColour));
    // The dashes drawn as segments, 6 pixels on and 4 off as the page's SVG has them: GDI
    // draws a dashed pen wider than one unit solid (a printer's), and Wine's metafiles a
    // geometric one too.
    HPEN pass = CreatePen(PS_SOLID, hairline, rgb(kChartPassColour));
    // The step lines with flat ends, as the SVG's: a legend's sample stops where the model says.
    auto flat = [&](int width, ChartColour colour) {
        const LOGBRUSH brush{BS_SOLID, rgb(colour), 0};
        return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                            DWORD(scaled(width)), &brush, 0, nullptr);
    };
    HPEN step = flat(kChartStepWidth, kChartStepColour);
    HPEN planPen = flat(kChartPlanWidth, kChartPlanColour);
    HPEN squarePen = CreatePen(PS_SOLID, scaled(1), rgb(kChartPlanColour));
    HPEN ink = CreatePen(PS_SOLID, scaled(1), RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, axis);
    SetBkMode(dc, TRANSPARENT);
    for (const ChartLine& l : chart.lines) {
        const POINT from = at(l.from), to = at(l.to);
        if (!l.dashed) {
            SelectObject(dc, axis);
            const POINT ends[2] = {from, to};
            Polyline(dc, ends, 2);
            continue;
        }
        SelectObject(dc, pass);
        const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
        const double on = 6 * scale, period = 10 * scale;
        for (double start = 0; start < length; start += period) {
            const double end = std::min(length, start + on);
            const POINT dash[2] = {
                {from.x + int(dx * start / length + 0.5), from.y + int(dy * start / length + 0.5)},
                {from.x + int(dx * end / length + 0.5), from.y + int(dy * end / length + 0.5)}};
            Polyline(dc, dash, 2);
        }
    }
    // A step line as its series is drawn: as things stand thin, the plan's thick.
    auto polyline = [&](const std::vector<ChartPoint>& shape, Series series) {
        std::vector<POINT> points;
        for (const ChartPoint& p : shape)
            points.push_back(at(p));
        SelectObject(dc, series == Series::Plan ? planPen : step);
        Polyline(dc, points.data(), int(points.size()));
    };
    for (const ChartStroke& stroke : strokesOf(chart))
        polyline(stroke.points, stroke.series);
    SelectObject(dc, ink);
    const int r = scaled(kChartRingRadius), d = scaled(kChartDiamondRadius);
    for (const ChartMark& m : chart.marks) {
        const POINT c = at(m.at);
        if (m.shape == MarkShape::Ring) {
            HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
            Ellipse(dc, c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
            SelectObject(dc, old);
        } else if (m.shape == MarkShape::Square) {
            const int q = scaled(kChartSquareRadius);
            HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
            SelectObject(dc, squarePen);
            Rectangle(dc, c.x - q, c.y - q, c.x + q + 1, c.y + q + 1);
            SelectObject(dc, ink);
            SelectObject(dc, old);
        } else {
            HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
            const POINT diamond[4] = {
                {c.x, c.y - d}, {c.x + d, c.y}, {c.x, c.y + d}, {c.x - d, c.y}};
            Polygon(dc, diamond, 4);
            SelectObject(dc, old);
        }
    }
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    for (const ChartText& t : chart.texts) {
        const std::wstring text = widen(t.text);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        POINT p = at(t.at);
        p.x -= t.horizontal == Align::Middle ? size.cx / 2
               : t.horizontal == Align::End  ? size.cx
                                             : 0;
        p.y -= t.vertical == Align::Middle ? size.cy / 2 : t.vertical == Align::End ? size.cy : 0;
        TextOutW(dc, p.x, p.y, text.c_str(), int(text.size()));
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    for (HPEN pen : {axis, pass, step, ink, planPen, squarePen})
        DeleteObject(pen);
}

} // namespace pelmora::win32
