// The path month by month for the page, as JSON: its sentence, the rows of its table and
// its chart as SVG markup, written here from the chart model (present/chart.h) so that the
// page places nothing itself. Standard C++ only: the native test helper prints the same.
#pragma once

#include "present/chart.h"
#include "present/timeline.h"
#include "scoring/scoresheet.h"

#include <string>

namespace pelmora::web {

// {"sentence": "...", "planSentence": "..." (empty without a plan),
//  "columns": ["月份", "合计", "变化"] (with a plan ["月份", "照现状", "按计划", "变化"]),
//  "rows": [["2027年1月", "94", "年龄 45 −5"], ...] (with a plan, four cells as the columns),
//  "items": [{"month": 4, "when": "2026年7月", "text": "学历改为“全日制本科”"}, ...] (the plan's
//  changes in the order added), "svg": "<svg ...>"}
std::string pathJson(const ScoreSheet& sheet, const Date& today, ChartSize size,
                     const Plan& plan = {});

// The chart in its size's CSS pixels, scaled with its box.
std::string chartSvg(const Chart& chart);

} // namespace pelmora::web
