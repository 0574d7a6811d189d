// The report on paper (present/report.h) from the Qt view: drawn with QPainter on a printer
// chosen in the print dialog, or on a PDF. The layout is the report's; this only draws it.
#pragma once

// moc cannot read the core's headers; it needs nothing of them.
#ifndef Q_MOC_RUN
#include "present/timeline.h"
#endif

#include <QString>

class QPainter;
class QWidget;

namespace pelmora {

class ScoreSheet;
namespace report {
struct Report;
struct PrintedPage;
} // namespace report

// Draws a laid-out page on a painter whose device has `unitsPerMillimetre` units to the
// millimetre from the paper's top-left corner. Text is drawn as text, in reading order.
void paintReport(QPainter& painter, const report::Report& report, const report::PrintedPage& page,
                 double unitsPerMillimetre);

// The sheet's report, fitted to A4, as a PDF of one page with the bundled font embedded.
// False when the file could not be written.
bool writeReportPdf(const ScoreSheet& sheet, const QString& file, const Plan& plan = {});

// Opens the print dialog and prints the sheet's report on the printer chosen.
void printReport(const ScoreSheet& sheet, QWidget* parent, const Plan& plan = {});

// Asks where to save, then writes the PDF there.
void exportReportPdf(const ScoreSheet& sheet, QWidget* parent, const Plan& plan = {});

} // namespace pelmora
