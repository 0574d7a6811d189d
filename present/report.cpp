/*
 * Composes and lays out a one-page printed report. compose gathers the parts in a fixed order:
 * title, situation, scores, explanations with suggestions, path with chart, scheme table, link
 * with QR code, and version. layOut walks those parts downward from the top margin and turns them
 * into positioned texts, rules, a chart box and a QR box, measured in millimetres. fitted
 * repeatedly lays out the report and cuts content in a fixed order until the bottom fits the page,
 * and it records what was left out under the scheme part. Wrapping, shortening and measuring all
 * share the same UTF-8 character splitting and the estimated per-character advances.
 */
#include "report.h"

#include "compose.h"
#include "explain.h"
#include "schemetable.h"
#include "whatif.h"

#include "pelmora/version.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace pelmora::report {
namespace {

// A text's characters: the byte lengths of its UTF-8 sequences, a stray byte alone.
template <typename Each> void eachCharacter(std::string_view text, Each each) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A UTF-8 lead byte gives the sequence length: for example, 0xE4 (as in "中") gives 3. A
        // continuation byte found alone counts as one character.
        std::size_t length = byte < 0x80    ? 1
                             : byte >= 0xF0 ? 4
                             : byte >= 0xE0 ? 3
                             : byte >= 0xC0 ? 2
                                            : 1;
        // Clamping keeps a sequence cut off at the end of the text from running past it in substr.
        length = std::min(length, text.size() - i);
        each(text.substr(i, length));
        i += length;
    }
}

// The bundled font's advances in em: Chinese and full-width forms 1; ASCII at most 0.6,
// but for the capitals and the few wider signs, up to 1.053 ("W"), taken as 1.06.
double advance(std::string_view character) {
    // Any multi-byte character, Chinese or full-width, is taken as 1 em.
    if (character.size() > 1)
        return 1;
    const char c = character[0];
    if ((c >= 'A' && c <= 'Z') || c == '%' || c == '&' || c == '@' || c == 'm' || c == 'w')
        return 1.06;
    return 0.6;
}

double lineHeight(double size) {
    // Converts a font size in points to the line pitch in millimetres.
    return size * kLineSpacing * kMillimetresPerPoint;
}

// The text broken into lines no wider than `width`: at any character, as Chinese breaks
// (a link or a pasted text has no spaces to prefer), a "\n" always.
std::vector<std::string> wrapped(std::string_view text, double width, double size) {
    // Starting with one empty line means an empty text still yields one line. Each "\n" always
    // starts a new line.
    std::vector<std::string> lines(1);
    double at = 0;
    eachCharacter(text, [&](std::string_view c) {
        if (c == "\n") {
            lines.emplace_back();
            at = 0;
            return;
        }
        const double w = advance(c) * size * kMillimetresPerPoint;
        // A break happens only when the current line already holds something, so a character wider
        // than the width is still placed. For example, with a width of 10 mm, at 8 mm and a 4 mm
        // character, the character starts a new line.
        if (at + w > width && !lines.back().empty()) {
            lines.emplace_back();
            at = 0;
        }
        lines.back() += c;
        at += w;
    });
    return lines;
}

constexpr double kCellPadding = 1.2;   // mm either side of a cell's text
constexpr double kHeadingSpace = 1.5;  // mm above a part's heading
constexpr std::size_t kMostInput = 40; // characters of an input's text shown
constexpr std::size_t kMostLine = 240; // of a paragraph (a sentence quoting a pasted text)
constexpr std::size_t kMostLink = 300; // of the link as text; the code carries it whole
constexpr double kQrModule = 0.5;      // mm, a phone's camera reads it at arm's length
constexpr double kQrLeast = 28, kQrMost = 60;

std::string dateText(const Date& date) {
    return std::to_string(date.year) + "年" + std::to_string(date.month) + "月" +
           std::to_string(date.day) + "日";
}

// Pairs of (name, value) side by side, `across` to a row.
Table pairs(const std::vector<std::pair<std::string, std::string>>& items, int across,
            std::string_view nameHeader, std::string_view valueHeader, double nameWidth) {
    Table table;
    // The text width is split into `across` equal name-value pairs. With across 3 and nameWidth
    // 20, each value column gets kTextWidth / 3 − 20 mm.
    const double valueWidth = kTextWidth / across - nameWidth;
    for (int k = 0; k < across; ++k) {
        table.headers.insert(table.headers.end(),
                             {std::string(nameHeader), std::string(valueHeader)});
        table.widths.insert(table.widths.end(), {nameWidth, valueWidth});
    }
    // The last row is padded with empty cells, so 7 items at 3 across give 3 rows, the last
    // holding one pair and two empty pairs.
    for (std::size_t i = 0; i < items.size(); i += static_cast<std::size_t>(across)) {
        std::vector<std::string> row;
        for (std::size_t k = i; k < i + static_cast<std::size_t>(across); ++k) {
            row.push_back(k < items.size() ? items[k].first : "");
            row.push_back(k < items.size() ? items[k].second : "");
        }
        table.rows.push_back(std::move(row));
        // marked stays parallel to rows; layOut reads it to make a row bold.
        table.marked.push_back(false);
    }
    return table;
}

std::string points(const std::string& shown) {
    // An empty score stays empty rather than printing a bare "分".
    return shown.empty() ? shown : shown + " 分";
}

} // namespace

const Part& Report::part(PartKind kind) const {
    for (const Part& p : parts)
        if (p.kind == kind)
            return p;
#if defined(__cpp_exceptions)
    // Every composed report has each part, so a missing part is a logic error; builds without
    // exceptions abort here instead.
    throw std::logic_error("a report without one of its parts");
#else
    std::abort(); // where nothing could catch it (the page's module), as a throw would end
#endif
}

Part& Report::part(PartKind kind) {
    // Delegates to the const search; casting the constness away is valid because *this is
    // non-const here.
    return const_cast<Part&>(static_cast<const Report&>(*this).part(kind));
}

std::string shortened(std::string_view text, std::size_t most) {
    std::string kept;
    std::size_t count = 0;
    bool cut = false;
    eachCharacter(text, [&](std::string_view c) {
        // Characters, not bytes, are counted; once more than `most` have been seen, everything
        // after is dropped.
        if (cut || ++count > most) {
            cut = true;
            return;
        }
        kept += c;
    });
    if (cut) {
        // The last character gives way to the ellipsis.
        std::size_t last = kept.size();
        // Steps back over continuation bytes (10xxxxxx) to the lead byte, so the last whole
        // character is removed. For example, "abcde" with most 3 keeps "abc" and ends as "ab…", 3
        // characters in all.
        do
            --last;
        while (last > 0 && (static_cast<unsigned char>(kept[last]) & 0xC0) == 0x80);
        kept.resize(last);
        kept += "…";
    }
    return kept;
}

double textWidth(std::string_view text, double size) {
    double width = 0;
    eachCharacter(text, [&](std::string_view c) { width += advance(c); });
    return width * size * kMillimetresPerPoint;
}

Report compose(const ScoreSheet& sheet, const Date& date, std::string_view link, const Plan& plan) {
    Report report;
    // layOut reads a Title part by index: lines[0] is the title and lines[1] the date.
    report.parts.push_back({PartKind::Title, "", {std::string(kTitle), dateText(date)}, {}, {}});

    std::vector<std::pair<std::string, std::string>> inputs;
    for (const auto& [field, value] : situation(sheet))
        inputs.emplace_back(std::string(fieldName(field)), shortened(value, kMostInput));
    report.parts.push_back(
        {PartKind::Situation, "填写", {}, pairs(inputs, 3, "填写项", "值", 20), {}});

    std::vector<std::pair<std::string, std::string>> scores;
    std::vector<std::string> reasons;
    for (Field field : explainedFields()) {
        if (field == Field::评分结果)
            continue;
        scores.emplace_back(std::string(fieldName(field)), points(sheet.text(field)));
        // The reasons follow the scores' order; fitted drops them from the end.
        reasons.push_back(explanation(sheet, field));
    }
    const std::string verdict = "评分结果：" + sheet.text(Field::评分结果);
    report.parts.push_back(
        {PartKind::Scores, "得分", {}, pairs(scores, 3, "得分项", "得分", 20), {verdict}});

    const Path later = path(sheet, date);
    // why.lines[0] is always the verdict's explanation, and the suggestions follow it. fitted's
    // cuts depend on this layout.
    Part why{PartKind::Why, "说明和提分建议", {explanation(sheet, Field::评分结果)}, {}, {}};
    if (missingPoints(sheet)) {
        const std::vector<Suggestion> list = suggestions(sheet);
        if (list.empty())
            why.lines.push_back("表上已没有能再提分的单项改动。");
        // Every suggestion is dated against the same as-is path.
        for (std::size_t i = 0; i < list.size(); ++i)
            why.lines.push_back(
                std::to_string(i + 1) + ". " +
                datedSuggestionLine(list[i], later, pathWith(sheet, list[i], date)));
    }
    for (const std::string& reason : reasons)
        why.after.push_back(reason);
    report.parts.push_back(std::move(why));

    Part onward{PartKind::Path, std::string(kPathTitle), {pathSentence(later) + "。"}, {}, {}};
    if (!later.points.empty()) {
        onward.lines.push_back("推算按：" + pathAssumptions(later) + "。");
        // Without a plan, the chart shows only the as-is path; with a plan, it draws both paths.
        if (plan.empty()) {
            report.chart = chartOf(later, kPrintedChart);
        } else {
            // The plan's changes and its sentence under the path's; the chart draws both.
            const Path planned = path(sheet, date, plan);
            for (const PlanItem& item : plan)
                onward.lines.push_back(std::string(kPlanTitle) + "：" + planItemLine(item, date));
            onward.lines.push_back(planSentence(planned, later) + "。");
            report.chart = chartOf(later, planned, kPrintedChart);
        }
    }
    report.parts.push_back(std::move(onward));

    Part scheme{PartKind::Scheme, std::string(schemetable::kTitle), {}, {}, {}};
    scheme.table.headers.assign(schemetable::kHeaders.begin(), schemetable::kHeaders.end());
    // The first three columns take 20, 76 and 36 mm, which sum to 132, and the fourth takes what
    // remains of the text width.
    scheme.table.widths = {20, 76, 36, kTextWidth - 132};
    const std::vector<std::string> marks = schemetable::marks(sheet);
    const auto& rows = schemetable::rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // marks is read by row index, so it must hold at least as many entries as rows.
        scheme.table.rows.push_back(
            {rows[i].cells[0], rows[i].cells[1], rows[i].cells[2], marks[i]});
        // A row with a mark is printed bold, and only such rows survive the OtherSchemeRows cut.
        scheme.table.marked.push_back(!marks[i].empty());
    }
    report.parts.push_back(std::move(scheme));

    report.link = std::string(link);
    report.qr = qrMatrix(link);
    Part linkPart{PartKind::Link, "链接", {}, {}, {}};
    if (!link.empty()) {
        linkPart.lines.push_back("手机扫二维码，打开网页版的同一情况：");
        linkPart.lines.push_back(shortened(link, kMostLink));
        // The line only differs from the link when it was shortened. One character then gave way
        // to the ellipsis, hence kMostLink − 1.
        if (linkPart.lines.back() != link)
            linkPart.lines.push_back("链接只印出前 " + std::to_string(kMostLink - 1) +
                                     " 个字符，二维码中是全部。");
    }
    report.parts.push_back(std::move(linkPart));
    report.parts.push_back({PartKind::Version, "", {std::string(kVersionLabel)}, {}, {}});

    // A paragraph quoting a pasted text is kept to a few lines.
    for (Part& p : report.parts) {
        // The link was already shortened to kMostLink, which is longer than kMostLine, so it is
        // left alone here.
        if (p.kind == PartKind::Link)
            continue;
        // Both the lines before a table and those after it are shortened; table cells are not.
        for (auto* list : {&p.lines, &p.after})
            for (std::string& line : *list)
                line = shortened(line, kMostLine);
    }
    return report;
}

PrintedPage layOut(const Report& report) {
    PrintedPage page;
    // y runs down the page in millimetres from the top margin; each element is placed at the
    // current y, and y is then advanced past it.
    double y = kMargin;
    const double body = lineHeight(kBodySize);
    auto paragraph = [&](const std::string& text, double size, bool bold, double x, double width) {
        for (const std::string& line : wrapped(text, width, size)) {
            page.texts.push_back({x, y, size, bold, line});
            y += lineHeight(size);
        }
    };
    auto table = [&](const Table& t) {
        // Each row draws a rule above itself. Its cells wrap to the column width minus padding on
        // both sides, and the row is as deep as its deepest cell: cells of 1 and 3 lines advance y
        // by 3 body lines plus 0.6.
        auto row = [&](const std::vector<std::string>& cells, bool bold) {
            page.lines.push_back({kMargin, y, kMargin + kTextWidth, y});
            double x = kMargin, deepest = 0;
            std::vector<std::vector<std::string>> columns;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                columns.push_back(wrapped(cells[c], t.widths[c] - 2 * kCellPadding, kBodySize));
                deepest = std::max(deepest, columns.back().size() * body);
            }
            for (std::size_t c = 0; c < cells.size(); ++c) {
                double at = y + 0.3;
                for (const std::string& line : columns[c]) {
                    // Empty lines, such as the padding cells from pairs(), are not drawn but still
                    // take their space.
                    if (!line.empty())
                        page.texts.push_back({x + kCellPadding, at, kBodySize, bold, line});
                    at += body;
                }
                x += t.widths[c];
            }
            y += deepest + 0.6;
        };
        // An empty header list means no table, as in parts built with {} or a scheme table cut
        // away.
        if (t.headers.empty())
            return;
        row(t.headers, true);
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            row(t.rows[r], t.marked[r]);
        // A closing rule under the last row.
        page.lines.push_back({kMargin, y, kMargin + kTextWidth, y});
        y += 1;
    };

    for (const Part& part : report.parts) {
        switch (part.kind) {
        case PartKind::Title: {
            page.texts.push_back({kMargin, y, kTitleSize, true, part.lines[0]});
            const double w = textWidth(part.lines[1], kBodySize);
            // The date is right-aligned and set on the title's band so that their bottoms line up.
            page.texts.push_back({kMargin + kTextWidth - w, y + lineHeight(kTitleSize) - body,
                                  kBodySize, false, part.lines[1]});
            y += lineHeight(kTitleSize);
            continue;
        }
        case PartKind::Version:
            for (const std::string& line : part.lines)
                paragraph(line, kBodySize, false, kMargin, kTextWidth);
            continue;
        case PartKind::Link: {
            if (part.lines.empty())
                continue; // a page opened from disk has no address to lead back to
            y += kHeadingSpace;
            page.texts.push_back({kMargin, y, kHeadingSize, true, part.heading});
            y += lineHeight(kHeadingSize);
            const double top = y;
            double side = 0;
            // The side is the modules plus the quiet zone on both sides at 0.5 mm each, clamped.
            // For example, 25 modules give (25 + 8) × 0.5 = 16.5 mm, raised to 28.
            if (report.qr.size > 0) {
                side =
                    std::clamp((report.qr.size + 2 * kQrQuietZone) * kQrModule, kQrLeast, kQrMost);
                page.qrBox = {kMargin, top, side, side};
            }
            // The text sits beside the code with a 3 mm gap, or uses the full width when there is
            // no code.
            const double x = kMargin + side + (side > 0 ? 3 : 0);
            for (const std::string& line : part.lines)
                paragraph(line, kBodySize, false, x, kMargin + kTextWidth - x);
            // y continues below whichever is lower, the text or the code.
            y = std::max(y, top + side);
            continue;
        }
        default:
            break;
        }
        y += kHeadingSpace;
        page.texts.push_back({kMargin, y, kHeadingSize, true, part.heading});
        y += lineHeight(kHeadingSize);
        // With a chart, the Path part prints only its lines beside the chart, then moves on; its
        // table and after lines are not drawn.
        if (part.kind == PartKind::Path && !report.chart.steps.empty()) {
            // The chart at its natural size on the left, its sentences beside it.
            const double w = report.chart.size.width * kMillimetresPerPixel;
            const double h = report.chart.size.height * kMillimetresPerPixel;
            page.chartBox = {kMargin, y, w, h};
            const double top = y, x = kMargin + w + 4;
            for (const std::string& line : part.lines)
                paragraph(line, kBodySize, false, x, kMargin + kTextWidth - x);
            y = std::max(y, top + h);
            continue;
        }
        for (const std::string& line : part.lines)
            paragraph(line, kBodySize, false, kMargin, kTextWidth);
        table(part.table);
        // The Scores part's line after its table, the verdict, is set large and bold.
        const bool emphasised = part.kind == PartKind::Scores;
        for (const std::string& line : part.after)
            paragraph(line, emphasised ? kHeadingSize : kBodySize, emphasised, kMargin, kTextWidth);
    }
    // fitted compares this bottom against the page height.
    page.bottom = y;
    return page;
}

// The report is taken by value; the returned copy is the trimmed version.
Report fitted(Report report) {
    // A few millimetres kept free: a browser lays the same parts out by its own rounding.
    constexpr double kReserve = 3;
    // Every check lays out the whole report again.
    auto fits = [&] { return layOut(report).bottom <= kPageHeight - kMargin - kReserve; };
    // These references stay valid because no part is added or removed from parts while fitting.
    Part& why = report.part(PartKind::Why);
    Part& scheme = report.part(PartKind::Scheme);
    // The parts as composed: what each cut left out is counted against them.
    const std::size_t schemeRows = scheme.table.rows.size();
    const std::size_t reasons = why.after.size();
    const std::size_t whyLines = why.lines.size();
    const bool charted = !report.chart.steps.empty();
    constexpr std::size_t kKeptSuggestions = 3;

    // One step of a cut; false when it has nothing more to take.
    auto cutOnce = [&](Cut what) {
        switch (what) {
        case Cut::OtherSchemeRows: {
            // A single step removes every unmarked row at once; it reports false when every row
            // was already marked.
            Table kept = scheme.table;
            kept.rows.clear();
            kept.marked.clear();
            for (std::size_t r = 0; r < scheme.table.rows.size(); ++r) {
                if (scheme.table.marked[r]) {
                    kept.rows.push_back(scheme.table.rows[r]);
                    kept.marked.push_back(true);
                }
            }
            if (kept.rows.size() == scheme.table.rows.size())
                return false;
            scheme.table = std::move(kept);
            return true;
        }
        case Cut::ScoreReasons: // from the last: the category and total sums go first
            if (why.after.empty())
                return false;
            why.after.pop_back();
            return true;
        case Cut::LaterSuggestions: // the verdict's sentence, then the suggestions
            // At least the verdict's explanation and three suggestions are kept.
            if (why.lines.size() <= 1 + kKeptSuggestions)
                return false;
            why.lines.pop_back();
            return true;
        case Cut::Chart:
            if (report.chart.steps.empty())
                return false;
            report.chart = {};
            return true;
        case Cut::Scheme:
            if (scheme.table.headers.empty())
                return false;
            scheme.table = {}; // its heading stays, over the note
            return true;
        case Cut::Reasons:
            // Drops the verdict's explanation and every suggestion but the first; whatever line
            // followed the explanation is what remains.
            if (why.lines.size() <= 1)
                return false;
            why.lines.erase(why.lines.begin());
            why.lines.resize(1);
            return true;
        }
        return false;
    };

    // What is left out, said on the page under 评分标准.
    auto note = [&] {
        // scheme.after is rebuilt from scratch on every call, so notes never pile up, and
        // report.cut receives the same list.
        std::vector<std::string> notes;
        auto count = [](std::size_t n) { return std::to_string(n); };
        // Removed rows are counted only while the table remains; once the whole table is gone,
        // "评分标准" is noted instead.
        if (!scheme.table.headers.empty() && scheme.table.rows.size() < schemeRows)
            notes.push_back("评分标准中另外 " + count(schemeRows - scheme.table.rows.size()) +
                            " 条");
        if (why.after.size() < reasons)
            notes.push_back(why.after.empty()
                                ? "各项得分的说明"
                                : "得分说明中后 " + count(reasons - why.after.size()) + " 条");
        // Suggestions are counted only while at least three remain; below that, the combined note
        // about the explanation and remaining suggestions replaces it.
        if (why.lines.size() < whyLines && why.lines.size() >= 1 + kKeptSuggestions)
            notes.push_back("提分建议中另外 " + count(whyLines - why.lines.size()) + " 条");
        if (charted && report.chart.steps.empty())
            notes.push_back("推算图");
        if (scheme.table.headers.empty())
            notes.push_back("评分标准");
        if (why.lines.size() < 1 + kKeptSuggestions && why.lines.size() < whyLines)
            notes.push_back("结果的说明和其余提分建议");
        scheme.after.clear();
        if (!notes.empty()) {
            std::string text = "限于一页，未印出：";
            for (std::size_t i = 0; i < notes.size(); ++i)
                text += (i == 0 ? "" : "；") + notes[i];
            scheme.after.push_back(text + "。扫二维码可见全部。");
        }
        report.cut = notes;
    };

    // Each kind of cut is repeated until the page fits or the cut has nothing more to take, before
    // moving to the next kind. The note itself takes space, so each later fits() check includes
    // it. If every cut runs out, the report is returned still too tall.
    for (Cut what : {Cut::OtherSchemeRows, Cut::ScoreReasons, Cut::LaterSuggestions, Cut::Chart,
                     Cut::Scheme, Cut::Reasons}) {
        while (!fits() && cutOnce(what))
            note();
    }
    return report;
}

} // namespace pelmora::report
