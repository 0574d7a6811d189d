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
    const double scale = chart.size.width > 0 ? w / chart.size.width : 1;
    auto at = [&](ChartPoint p) { return QPointF(box.left() + p.x * w, box.top() + p.y * h); };
    auto colour = [](ChartColour c) { return QColor(c.red, c.green, c.blue); };
    const QColor ink(0, 0, 0), line = colour(kChartStepColour), pass = colour(kChartPassColour);

    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ChartLine& l : chart.lines) {
        painter.setPen(QPen(l.dashed ? pass : colour(kChartAxisColour), scale,
                            l.dashed ? Qt::DashLine : Qt::SolidLine));
        painter.drawLine(at(l.from), at(l.to));
    }
    if (!chart.steps.empty()) {
        QPolygonF steps;
        for (const ChartPoint& p : chart.steps)
            steps << at(p);
        painter.setPen(QPen(line, kChartStepWidth * scale));
        painter.drawPolyline(steps);
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const ChartMark& m : chart.marks) {
        const QPointF c = at(m.at);
        if (m.shape == MarkShape::Ring) {
            painter.setPen(QPen(ink, 1.5 * scale));
            painter.setBrush(Qt::white);
            painter.drawEllipse(c, kChartRingRadius * scale, kChartRingRadius * scale);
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
    font.setPixelSize(std::max(1, qRound(chart.size.fontSize * scale)));
    painter.setFont(font);
    painter.setPen(ink);
    const QFontMetricsF metrics(font, painter.device());
    for (const ChartText& t : chart.texts) {
        const QString text = qtform::qt(t.text);
        const double tw = metrics.horizontalAdvance(text), th = metrics.height();
        QPointF p = at(t.at);
        p.rx() -= t.horizontal == Align::Middle ? tw / 2 : t.horizontal == Align::End ? tw : 0;
        p.ry() -= t.vertical == Align::Middle ? th / 2 : t.vertical == Align::End ? th : 0;
        painter.drawText(QRectF(p, QSizeF(tw, th)), Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter.restore();
}

} // namespace pelmora
