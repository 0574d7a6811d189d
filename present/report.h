// The assessment on paper: one A4 page, portrait, composed once here from the same texts,
// chart model and table rows the screens show, and laid out here too. A view only draws the
// laid-out page (QPainter on a printer or a PDF, GDI on a printer's device context), or, in
// the page, builds its print section from the parts after the same cuts.
//
// The parts, in this order: the title and date; the situation (each input and its value);
// the scores and the verdict; why, and the suggestions; the path's sentence and its chart;
// 评分标准 with the user's rows marked; the link, as text and as a QR code; the version.
// What does not fit is cut in the order of Cut, never overflowing; the page says what.
#pragma once

#include "chart.h"
#include "qrcode.h"
#include "timeline.h"

#include "scoring/scoresheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace pelmora::report {

inline constexpr std::string_view kTitle = "Pelmora 评分明细";
inline constexpr std::string_view kPdfFilter = "PDF (*.pdf)";

enum class PartKind { Title, Situation, Scores, Why, Path, Scheme, Link, Version };

struct Table {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> marked;   // by row: the user's own (bold on paper)
    std::vector<double> widths; // mm, by column; they add up to the text's width
};

struct Part {
    PartKind kind;
    std::string heading;            // empty for the title and the version
    std::vector<std::string> lines; // paragraphs, before the table
    Table table;                    // no headers: none
    std::vector<std::string> after; // paragraphs after the table
};

struct Report {
    std::vector<Part> parts; // in PartKind's order, one each
    Chart chart;             // the path's, on Path's part; empty when cut or unprojectable
    std::string link;        // in full, as the QR code carries it
    QrMatrix qr;
    std::vector<std::string> cut; // what was left out to fit, in Cut's order, as the page says
    const Part& part(PartKind kind) const;
    Part& part(PartKind kind);
};

// What is cut when the page is full, in this order, until it fits.
enum class Cut {
    OtherSchemeRows,  // 评分标准's rows that do not apply to the user
    ScoreReasons,     // the sentence behind each score (the verdict's stays)
    LaterSuggestions, // suggestions after the first three
    Chart,            // the path's chart (its sentence stays)
    Scheme,           // 评分标准 whole
    Reasons,          // the verdict's sentence, and every suggestion but the best
};

// The report of a sheet on a date, with the link to the situation (empty: none) and the plan
// made on that date, if any.
Report compose(const ScoreSheet& sheet, const Date& date, std::string_view link,
               const Plan& plan = {});

// The path's chart on paper: the desktop's width and text, less tall (90 by 37 mm).
inline constexpr ChartSize kPrintedChart{340, 140, 12};

// --- The page, laid out. Millimetres from the page's top-left corner; text sizes in points.
inline constexpr double kPageWidth = 210, kPageHeight = 297, kMargin = 12;
inline constexpr double kTextWidth = kPageWidth - 2 * kMargin;
inline constexpr double kBodySize = 9, kHeadingSize = 10.5, kTitleSize = 15;
// A line's box is 1.3 of the size tall, and its baseline 1 size below its top: the bundled
// font's Chinese ink stands about 0.88 above the baseline and 0.12 below it.
inline constexpr double kLineSpacing = 1.3;
inline constexpr double kBaselineDrop = 1.0;
inline constexpr double kMillimetresPerPoint = 25.4 / 72;
// The chart at its natural size: a CSS pixel is 1/96 inch.
inline constexpr double kMillimetresPerPixel = 25.4 / 96;

struct PrintText {
    double x, y; // the top-left corner of the text's line box; its baseline is kBaselineDrop
                 // of the size below
    double size;
    bool bold;
    std::string text;
};

struct PrintLine {
    double x1, y1, x2, y2;
};

struct PrintBox {
    double left = 0, top = 0, width = 0, height = 0;
};

struct PrintedPage {
    std::vector<PrintText> texts; // in reading order
    std::vector<PrintLine> lines; // table rules, 0.2 mm
    PrintBox chartBox;            // width 0: no chart
    PrintBox qrBox;               // the code with its quiet zone; width 0: no code
    double bottom = 0;            // where the last line ends
};

// The laid-out page of a report, as it stands (no cuts: see fitted).
PrintedPage layOut(const Report& report);

// The report with what does not fit cut, in Cut's order, and the note saying what was.
Report fitted(Report report);

// How wide a text is at a size, in mm, by the bundled font's widest advances: never less
// than a view draws it.
double textWidth(std::string_view text, double size);

// The text cut to at most `most` characters, ending "…" when cut.
std::string shortened(std::string_view text, std::size_t most);

} // namespace pelmora::report
