/*
 * Builds the assessment report from the sheet and paints it onto an A4 page, on a printer or into
 * a PDF file. sheetReport composes and fits the report. paint lays it out in millimetres and
 * passes it to paintReport, which multiplies every coordinate by the device's units per
 * millimetre. The page layout and the resolution are set on the device before paint opens a
 * QPainter on it.
 */
#include "printreport.h"

#include "chartpainter.h"
#include "qtform.h"

#include "form/fragment.h"
#include "pelmora/pageaddress.h"
#include "present/compose.h"
#include "present/report.h"

#include <QDir>
#include <QFileDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace pelmora {

using qtform::qt;
using namespace report;

namespace {

Report sheetReport(const ScoreSheet& sheet, const Plan& plan) {
    // The date is read once, so the situation link and the report's text agree even if midnight
    // passes between them.
    const Date now = today();
    return fitted(compose(sheet, now, form::situationLink(sheet, kPageAddress, plan, now), plan));
}

// Paper of A4, portrait, the report's margins drawn by the report itself.
QPageLayout a4() {
    // Zero margins, together with setFullPage in printReport, put the origin at the paper's
    // corner, where the report's own layout expects it.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void paint(QPaintDevice& device, const Report& report, double unitsPerMillimetre) {
    // Painting ends when this QPainter is destroyed, and for a QPdfWriter that is when the file is
    // finished.
    QPainter painter(&device);
    paintReport(painter, report, layOut(report), unitsPerMillimetre);
}

} // namespace

void paintReport(QPainter& painter, const Report& report, const PrintedPage& page,
                 double unitsPerMillimetre) {
    // Layout coordinates are in millimetres. At 600 dpi, u = 600 / 25.4 ≈ 23.6, so the 0.2 mm rule
    // below is about 4.7 dots wide.
    const double u = unitsPerMillimetre;
    painter.save();
    painter.setPen(QPen(QColor(90, 90, 90), 0.2 * u));
    for (const PrintLine& l : page.lines)
        painter.drawLine(QPointF(l.x1 * u, l.y1 * u), QPointF(l.x2 * u, l.y2 * u));

    painter.setPen(Qt::black);
    QFont font = qtform::font(form::Font::D);
    for (const PrintText& t : page.texts) {
        // The size in points becomes millimetres and then device pixels. The result is clamped to
        // at least 1, so a very small size never asks for a zero pixel size.
        font.setPixelSize(std::max(1, qRound(t.size * kMillimetresPerPoint * u)));
        font.setBold(t.bold);
        painter.setFont(font);
        // t.y is the top of the text, while drawText places the baseline, so the baseline is
        // lowered in proportion to the text's size in millimetres.
        const double baseline = t.y + kBaselineDrop * t.size * kMillimetresPerPoint;
        painter.drawText(QPointF(t.x * u, baseline * u), qt(t.text));
    }

    // A zero width means the layout gave the chart no box, so nothing is drawn.
    if (page.chartBox.width > 0)
        paintChart(painter, report.chart,
                   QRectF(page.chartBox.left * u, page.chartBox.top * u, page.chartBox.width * u,
                          page.chartBox.height * u));

    if (page.qrBox.width > 0 && report.qr.size > 0) {
        // One path of every dark module, filled at once: no seams between modules.
        const double module = page.qrBox.width * u / (report.qr.size + 2 * kQrQuietZone);
        const QPointF origin(page.qrBox.left * u + kQrQuietZone * module,
                             page.qrBox.top * u + kQrQuietZone * module);
        QPainterPath dark;
        dark.setFillRule(Qt::WindingFill);
        for (int y = 0; y < report.qr.size; ++y)
            for (int x = 0; x < report.qr.size; ++x)
                if (report.qr.dark(x, y))
                    dark.addRect(
                        QRectF(origin + QPointF(x * module, y * module), QSizeF(module, module)));
        // With antialiasing off, module edges are drawn hard instead of with grey fringes. The
        // restore below brings the hint back.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(dark, Qt::black);
    }
    painter.restore();
}

bool writeReportPdf(const ScoreSheet& sheet, const QString& file, const Plan& plan) {
    QPdfWriter writer(file);
    // If the writer rejects the layout, nothing is painted and false is returned.
    if (!writer.setPageLayout(a4()))
        return false;
    constexpr int kDotsPerInch = 600;
    writer.setResolution(kDotsPerInch);
    const Report report = sheetReport(sheet, plan);
    writer.setTitle(qt(report.part(PartKind::Title).lines.front()));
    writer.setCreator(qt(form::kWindowTitle));
    paint(writer, report, kDotsPerInch / 25.4);
    // Painting reports no error, so success is judged by the finished file having some content.
    return QFileInfo(file).size() > 0;
}

void printReport(const ScoreSheet& sheet, QWidget* parent, const Plan& plan) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(a4());
    printer.setFullPage(true); // the report's own margins, from the paper's corner
    printer.setDocName(qt(kTitle));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Units per millimetre come from the printer's resolution after the dialog, because the user
    // may have picked another printer there.
    paint(printer, sheetReport(sheet, plan), printer.resolution() / 25.4);
}

void exportReportPdf(const ScoreSheet& sheet, QWidget* parent, const Plan& plan) {
    // The dialog title is the export command's text with its ellipsis removed and trimmed. The
    // suggested file is the report title, spaces removed, plus .pdf in the home directory.
    const QString file = QFileDialog::getSaveFileName(
        parent, qt(form::kExportPdf).remove(QChar(0x2026)).trimmed(),
        QDir::home().filePath(qt(kTitle).remove(QChar(' ')) + QStringLiteral(".pdf")),
        qt(kPdfFilter));
    // An empty name means the user cancelled the dialog.
    if (!file.isEmpty())
        writeReportPdf(sheet, file, plan);
}

} // namespace pelmora
