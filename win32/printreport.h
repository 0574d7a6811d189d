// The report on paper (present/report.h) from the Windows view: Ctrl+P and the menu's 打印…
// open the system's print dialog ("Microsoft Print to PDF" there makes the PDF), and the
// laid-out page is drawn with GDI on the printer's device context, its chart by the same
// GDI renderer as the window's.
#pragma once

#include "present/report.h"
#include "scoring/scoresheet.h"

#include <windows.h>

namespace pelmora::win32 {

// Draws a laid-out page on a device context with `unitsPerMillimetre` device units to the
// millimetre from the paper's top-left corner. Text is drawn as text, in reading order.
void paintReport(HDC dc, const report::Report& report, const report::PrintedPage& page,
                 double unitsPerMillimetre);

// The sheet's report as printed today, fitted to A4, with the link from the page's address.
report::Report sheetReport(const ScoreSheet& sheet, const Plan& plan = {});

// Opens the print dialog (A4, portrait, proposed) and prints on the printer chosen. False
// when cancelled or when the printer failed.
bool printReport(HWND owner, const ScoreSheet& sheet, const Plan& plan = {});

} // namespace pelmora::win32
