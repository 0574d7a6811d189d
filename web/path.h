// The path month by month for the page, as JSON: its sentence, the rows of its table and
// its chart as SVG markup, written here from the chart model (present/chart.h) so that the
// page places nothing itself. Standard C++ only: the native test helper prints the same.
#pragma once

#include "present/chart.h"
#include "present/timeline.h"
#include "scoring/scoresheet.h"

#include <string>

namespace pelmora::web {

// {"sentence": "...", "rows": [["2027年1月", "94", "年龄 45 −5"], ...], "svg": "<svg ...>"}
std::string pathJson(const ScoreSheet& sheet, const Date& today, ChartSize size);

// The chart in its size's CSS pixels, scaled with its box.
std::string chartSvg(const Chart& chart);

} // namespace pelmora::web
