/*
 * Writes the print section's HTML from a report. reportHtml walks the parts in order, and layOut's
 * page boxes decide whether the path part gets its chart beside its lines and the link part its QR
 * code. Helpers write escaped paragraphs, tables whose column widths travel as millimetres, and
 * the QR matrix as one SVG path.
 */
#include "report.h"

#include "path.h"

#include <cstdio>

namespace pelmora::web {
namespace {

using namespace report;

// Escapes the quote as well as '<', '>' and '&', so text can stand between tags and inside
// double-quoted attribute values.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string millimetres(double value) {
    char text[32];
    // Two decimals, so a width of 25.4 is written "25.40".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string paragraphs(const std::vector<std::string>& lines, std::string_view attributes = "") {
    std::string out;
    for (const std::string& line : lines)
        out += "<p" + std::string(attributes) + ">" + escaped(line) + "</p>";
    return out;
}

std::string table(const Table& t) {
    // A table with no headers writes nothing, even if it has rows.
    if (t.headers.empty())
        return {};
    std::string out = "<table><colgroup>";
    for (double width : t.widths)
        out += "<col data-mm=\"" + millimetres(width) + "\">";
    out += "</colgroup><thead><tr>";
    for (const std::string& header : t.headers)
        out += "<th scope=\"col\">" + escaped(header) + "</th>";
    out += "</tr></thead><tbody>";
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        // marked must have an entry for each row.
        out += t.marked[r] ? "<tr class=\"mine\">" : "<tr>";
        for (const std::string& cell : t.rows[r])
            out += "<td>" + escaped(cell) + "</td>";
        out += "</tr>";
    }
    return out + "</tbody></table>";
}

// One path of every dark module, in modules; the quiet zone is the view box's margin.
std::string qrSvg(const QrMatrix& qr, double side) {
    // The view box counts modules plus the quiet zone on each side, and the width and height in
    // millimetres scale it to the printed side.
    const int whole = qr.size + 2 * kQrQuietZone;
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"qr\" viewBox=\"0 0 " +
                      std::to_string(whole) + " " + std::to_string(whole) + "\" width=\"" +
                      millimetres(side) + "mm\" height=\"" + millimetres(side) +
                      "mm\" shape-rendering=\"crispEdges\" aria-hidden=\"true\">"
                      "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/><path d=\"";
    for (int y = 0; y < qr.size; ++y)
        for (int x = 0; x < qr.size; ++x)
            if (qr.dark(x, y))
                out += "M" + std::to_string(x + kQrQuietZone) + " " +
                       std::to_string(y + kQrQuietZone) + "h1v1h-1z";
    return out + "\"/></svg>";
}

} // namespace

std::string reportHtml(const Report& report) {
    const PrintedPage page = layOut(report);
    std::string out;
    for (const Part& part : report.parts) {
        switch (part.kind) {
        case PartKind::Title:
            // A title needs two lines, heading and date. continue skips the heading, table and
            // closing paragraphs.
            out += "<h1>" + escaped(part.lines[0]) + "</h1><p class=\"date\">" +
                   escaped(part.lines[1]) + "</p>";
            continue;
        case PartKind::Version:
            out += paragraphs(part.lines, " class=\"version\"");
            continue;
        case PartKind::Link:
            if (part.lines.empty())
                continue; // opened from disk: no address to lead back to
            break;
        default:
            break;
        }
        out += "<h2>" + escaped(part.heading) + "</h2>";
        // A zero-width box from layOut leaves the chart or code out, and the lines are written
        // plainly.
        if (part.kind == PartKind::Path && page.chartBox.width > 0) {
            out += "<div class=\"beside\"><div class=\"chart\">" + chartSvg(report.chart) +
                   "</div><div>" + paragraphs(part.lines) + "</div></div>";
        } else if (part.kind == PartKind::Link && page.qrBox.width > 0) {
            // The link is the one line that carries it; the code says the same.
            out += "<div class=\"beside\">" + qrSvg(report.qr, page.qrBox.width) + "<div>";
            for (const std::string& line : part.lines)
                out += std::string(line.rfind("http", 0) == 0 ? "<p class=\"link\">" : "<p>") +
                       escaped(line) + "</p>";
            out += "</div></div>";
        } else {
            out += paragraphs(part.lines);
        }
        out += table(part.table);
        // Only the scores part marks its closing paragraphs as the verdict.
        out += paragraphs(part.after, part.kind == PartKind::Scores ? " class=\"verdict\"" : "");
    }
    return out;
}

} // namespace pelmora::web
