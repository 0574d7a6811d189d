// The path's chart (present/chart.h) drawn with GDI into a box: the window's chart, and the
// printed report's on a printer's device context.
#pragma once

#include "present/chart.h"

#include <windows.h>

namespace pelmora::win32 {

// The model's shapes scaled from the unit box to `box`; lines, the step's width and the
// marks' sizes are the chart's pixels at `scale` device units a pixel, texts in `font`.
void paintChart(HDC dc, const Chart& chart, const RECT& box, double scale, HFONT font);

} // namespace pelmora::win32
