/*
 * Turns the composed report into printed output. printReport shows the system print dialog with A4
 * portrait proposed, composes the report through sheetReport, lays it out with layOut, and hands
 * each page to paintReport on the printer's device context. paintReport works in millimetres from
 * the paper's corner and converts them to device units. It draws in a fixed order: the rules, then
 * the text placed on its baseline, then the chart, then the QR code's dark modules.
 */
#include "printreport.h"

#include "chartpaint.h"
#include "resources.h"
#include "text.h"

#include "form/fragment.h"
#include "pelmora/pageaddress.h"
#include "present/compose.h"

#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace pelmora::win32 {

using namespace report;

namespace {

HFONT songAt(double height, bool bold) {
    // A negative height asks GDI for the character height rather than the cell height; the floor
    // of 1 stops a tiny size from rounding to 0, which GDI would treat as a default size.
    return CreateFontW(-std::max(1, int(std::lround(height))), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
                       FALSE, FALSE, FALSE, systemHasSong() ? GB2312_CHARSET : DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       songFace().c_str());
}

} // namespace

void paintReport(HDC dc, const Report& report, const PrintedPage& page, double unitsPerMillimetre) {
    const double u = unitsPerMillimetre;
    auto at = [&](double mm) { return int(std::lround(mm * u)); };
    // Every selection and mode change below is undone by the one RestoreDC at the end.
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));

    // At 600 dpi, u is about 23.62 units per millimetre, so a 0.2 mm rule is 4.72, rounded to 5
    // device units.
    HPEN rule = CreatePen(PS_SOLID, std::max(1, at(0.2)), RGB(90, 90, 90));
    SelectObject(dc, rule);
    for (const PrintLine& l : page.lines) {
        const POINT ends[2] = {{at(l.x1), at(l.y1)}, {at(l.x2), at(l.y2)}};
        Polyline(dc, ends, 2);
    }

    // The text on its baseline, so that every size stands as the layout put it.
    SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    for (const PrintText& t : page.texts) {
        // Point sizes become millimetres, then device units, so the text scales with the device
        // just as the lines do.
        HFONT font = songAt(t.size * kMillimetresPerPoint * u, t.bold);
        HGDIOBJ old = SelectObject(dc, font);
        const std::wstring text = widen(t.text);
        // The layout gives the text's top; the baseline lies a fixed fraction of the font size
        // below it.
        const double baseline = t.y + kBaselineDrop * t.size * kMillimetresPerPoint;
        TextOutW(dc, at(t.x), at(baseline), text.c_str(), int(text.size()));
        SelectObject(dc, old);
        DeleteObject(font);
    }
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);

    if (page.chartBox.width > 0) {
        const RECT box{at(page.chartBox.left), at(page.chartBox.top),
                       at(page.chartBox.left + page.chartBox.width),
                       at(page.chartBox.top + page.chartBox.height)};
        // The number of device units per unit of the chart's own size; the chart's font is scaled
        // by the same factor.
        const double scale = (box.right - box.left) / double(report.chart.size.width);
        HFONT font = songAt(report.chart.size.fontSize * scale, false);
        paintChart(dc, report.chart, box, scale, font);
        DeleteObject(font);
    }

    if (page.qrBox.width > 0 && report.qr.size > 0) {
        // Each dark module a rectangle from edge to edge, rounded alike: no seams between.
        const int whole = report.qr.size + 2 * kQrQuietZone;
        // Each module boundary is computed once from the box's edge, so the right edge of module x
        // equals the left edge of module x+1 after rounding.
        auto edge = [&](double left, int module) {
            return at(left + page.qrBox.width * module / whole);
        };
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        for (int y = 0; y < report.qr.size; ++y)
            for (int x = 0; x < report.qr.size; ++x)
                if (report.qr.dark(x, y)) {
                    const RECT module{edge(page.qrBox.left, x + kQrQuietZone),
                                      edge(page.qrBox.top, y + kQrQuietZone),
                                      edge(page.qrBox.left, x + kQrQuietZone + 1),
                                      edge(page.qrBox.top, y + kQrQuietZone + 1)};
                    FillRect(dc, &module, black);
                }
    }
    // The pen can be deleted only after RestoreDC has deselected it.
    RestoreDC(dc, saved);
    DeleteObject(rule);
}

Report sheetReport(const ScoreSheet& sheet, const Plan& plan) {
    // The date is taken once, so the report and its link agree on the day.
    const Date now = today();
    return fitted(compose(sheet, now, form::situationLink(sheet, kPageAddress, plan, now), plan));
}

bool printReport(HWND owner, const ScoreSheet& sheet, const Plan& plan) {
    // A4, portrait, proposed; the user may choose otherwise.
    HGLOBAL mode = GlobalAlloc(GHND, sizeof(DEVMODEW));
    if (auto* m = static_cast<DEVMODEW*>(GlobalLock(mode))) {
        m->dmSize = sizeof(DEVMODEW);
        m->dmFields = DM_PAPERSIZE | DM_ORIENTATION;
        m->dmPaperSize = DMPAPER_A4;
        m->dmOrientation = DMORIENT_PORTRAIT;
        GlobalUnlock(mode);
    }
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hDevMode = mode;
    dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
    // The dialog may hand back different handles from the one passed in, so the handles it returns
    // are the ones freed.
    const bool chosen = PrintDlgW(&dialog) && dialog.hDC;
    if (dialog.hDevMode)
        GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames)
        GlobalFree(dialog.hDevNames);
    if (!chosen)
        return false;

    HDC dc = dialog.hDC;
    const Report report = sheetReport(sheet, plan);
    const std::wstring title = widen(kTitle);
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = title.c_str();
    bool printed = false;
    if (StartDocW(dc, &document) > 0) {
        if (StartPage(dc) > 0) {
            // The device's origin is its printable area's corner; the layout's is the paper's.
            SetViewportOrgEx(dc, -GetDeviceCaps(dc, PHYSICALOFFSETX),
                             -GetDeviceCaps(dc, PHYSICALOFFSETY), nullptr);
            paintReport(dc, report, layOut(report), GetDeviceCaps(dc, LOGPIXELSX) / 25.4);
            printed = EndPage(dc) > 0;
        }
        // EndDoc runs even when StartPage failed, closing the job; the result is true only if both
        // the page and the document succeeded.
        printed = EndDoc(dc) > 0 && printed;
    }
    DeleteDC(dc);
    return printed;
}

} // namespace pelmora::win32
