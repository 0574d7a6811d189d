/*
 * Draws a Chart model with QPainter inside box: points are fractions of the box's width and
 * height, and sizes are model units scaled by the box width over chart.size.width. It paints in
 * layers, guide lines, then step strokes by series, then marks, then texts, so each later layer
 * covers the ones before; the painter's state is saved at the start and restored at the end.
 */
#include "chartpainter.h"

#include "qtform.h"

#include <QPainter>
#include <QPainterPath>

namespace pelmora {

// Axis-aligned lines are drawn without antialiasing, so that they stay sharp at every device
// pixel ratio.
void paintChart(QPainter& painter, const Chart& chart, const QRectF& box) {
    painter.save();
    const double w = box.width(), h = box.height();
    // A model of zero width leaves the scale at 1 instead of dividing by zero.
    const double scale = chart.size.width > 0 ? w / chart.size.width : 1;
    auto at = [&](ChartPoint p) { return QPointF(box.left() + p.x * w, box.top() + p.y * h); };
    auto colour = [](ChartColour c) { return QColor(c.red, c.green, c.blue); };
    const QColor ink(0, 0, 0), line = colour(kChartStepColour), pass = colour(kChartPassColour);

    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ChartLine& l : chart.lines) {
        // Dashed lines take the pass colour and solid ones the axis colour, one model unit wide.
        painter.setPen(QPen(l.dashed ? pass : colour(kChartAxisColour), scale,
                            l.dashed ? Qt::DashLine : Qt::SolidLine));
        painter.drawLine(at(l.from), at(l.to));
    }
    // A step line as its series is drawn: as things stand thin, the plan's thick.
    auto polyline = [&](const std::vector<ChartPoint>& points, Series series) {
        QPolygonF shape;
        for (const ChartPoint& p : points)
            shape << at(p);
        // Flat ends, as the SVG's: a legend's sample stops where the model says.
        painter.setPen(
            series == Series::Plan
                ? QPen(colour(kChartPlanColour), kChartPlanWidth * scale, Qt::SolidLine,
                       Qt::FlatCap, Qt::MiterJoin)
                : QPen(line, kChartStepWidth * scale, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPolyline(shape);
    };
    // Strokes are drawn in the order strokesOf gives, so a later one covers an earlier where they
    // meet.
    for (const ChartStroke& stroke : strokesOf(chart))
        polyline(stroke.points, stroke.series);

    // Marks and texts are curved or diagonal, so they are antialiased.
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Rings and squares are filled white under a 1.5-unit outline so they hide the line beneath;
    // any other shape is a filled black diamond.
    for (const ChartMark& m : chart.marks) {
        const QPointF c = at(m.at);
        if (m.shape == MarkShape::Ring) {
            painter.setPen(QPen(ink, 1.5 * scale));
            painter.setBrush(Qt::white);
            painter.drawEllipse(c, kChartRingRadius * scale, kChartRingRadius * scale);
        } else if (m.shape == MarkShape::Square) {
            const double d = kChartSquareRadius * scale;
            painter.setPen(QPen(colour(kChartPlanColour), 1.5 * scale));
            painter.setBrush(Qt::white);
            painter.drawRect(QRectF(c - QPointF(d, d), QSizeF(2 * d, 2 * d)));
        } else {
            QPainterPath diamond;
            const double d = kChartDiamondRadius * scale;
            diamond.moveTo(c + QPointF(0, -d));
            diamond.lineTo(c + QPointF(d, 0));
            diamond.lineTo(c + QPointF(0, d));
            diamond.lineTo(c + QPointF(-d, 0));
            diamond.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            painter.drawPath(diamond);
        }
    }

    QFont font = qtform::font(form::Font::D);
    // At least 1 pixel, so a tiny box never gives a zero font size.
    font.setPixelSize(std::max(1, qRound(chart.size.fontSize * scale)));
    painter.setFont(font);
    painter.setPen(ink);
    const QFontMetricsF metrics(font, painter.device());
    for (const ChartText& t : chart.texts) {
        const QString text = qtform::qt(t.text);
        const double tw = metrics.horizontalAdvance(text), th = metrics.height();
        QPointF p = at(t.at);
        // Middle moves the text back by half its width and End by all of it: a text 40 pixels wide
        // anchored at x 100 with End starts at 60. The vertical case works the same with the
        // height.
        p.rx() -= t.horizontal == Align::Middle ? tw / 2 : t.horizontal == Align::End ? tw : 0;
        p.ry() -= t.vertical == Align::Middle ? th / 2 : t.vertical == Align::End ? th : 0;
        painter.drawText(QRectF(p, QSizeF(tw, th)), Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter.restore();
}

} // namespace pelmora
