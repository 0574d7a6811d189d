// The report on paper for the page: its print section's markup, written here from the
// fitted report (present/report.h) with headings and real tables, its chart the path's SVG
// and its QR code an SVG of the one encoder's matrix. The page's print style sheet lays it
// out at the report's sizes; the page places nothing itself.
#pragma once

#include "present/report.h"

#include <string>

namespace pelmora::web {

// The section's inner markup. Column widths ride on <col data-mm>, which the page sets as
// styles (its policy allows no style attributes in markup).
std::string reportHtml(const report::Report& report);

} // namespace pelmora::web
