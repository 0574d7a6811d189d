// The path's chart (present/chart.h) drawn with QPainter into a box: the window's chart and
// the printed report's alike.
#pragma once

#include "present/chart.h"

#include <QRectF>

class QPainter;

namespace pelmora {

// The model's shapes scaled from the unit box to `box`; pens, marks and text grow with the
// box against the size the chart was laid out for.
void paintChart(QPainter& painter, const Chart& chart, const QRectF& box);

} // namespace pelmora
