/*
 * Turns a score sheet and an optional plan into the fragment of a page link, and reads such a
 * fragment back into inputs and plan changes. Writing starts with the version mark. It walks the
 * keyed controls in tab order, leaves out those at their start or disabled, and encodes each as
 * key=value, then appends one part per plan change, dated by calendar month. Reading splits on '&'
 * and checks the mark. It sends "p"-prefixed keys of plannable inputs to plan changes and the rest
 * to inputs, and counts every rejected part in skipped. openSituation then adds the changes
 * through addToPlan and applies the inputs to the sheet in tab order.
 */
#include "fragment.h"

#include "announce.h"
#include "scoring/numbers.h"
#include "scoring/scoresheet.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace pelmora::form {
namespace {

// The carried controls, in the tab order.
std::vector<const Control*> carriedControls() {
    std::vector<const Control*> carried;
    for (const Control& c : controls()) {
        // A control with an empty key has no place in a link and is left out.
        if (!c.key.empty())
            carried.push_back(&c);
    }
    // Sorting by tab puts the parts in the form's order whatever order controls() lists them in.
    std::sort(carried.begin(), carried.end(),
              [](const Control* a, const Control* b) { return a->tab < b->tab; });
    return carried;
}

// Linear search. An unknown key gives nullptr, and the empty-key check keeps a part such as "=3"
// from matching a keyless control.
const Control* carriedControl(std::string_view key) {
    for (const Control& c : controls()) {
        if (!c.key.empty() && c.key == key)
            return &c;
    }
    return nullptr;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each code point counts
// once: a three-byte character adds 1.
std::size_t characterCount(std::string_view utf8) {
    return std::size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The first `count` characters of valid UTF-8.
std::string_view firstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t end = 0;
    // At each lead byte, seen is compared before it is incremented, so the loop stops on the lead
    // byte of character count + 1. For "aé b" with count 2, it stops at the space, end is 3, and
    // the result is "aé". Shorter text is returned whole.
    for (std::size_t seen = 0; end < utf8.size(); ++end) {
        if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80 && seen++ == count)
            break;
    }
    return utf8.substr(0, end);
}

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Every byte outside the unreserved set becomes %XX in upper-case hex, each byte of a multibyte
// character on its own. For example, ' ' becomes %20 and '&' becomes %26.
std::string escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (isUnreserved(c)) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            // The high nibble comes first, then the low one.
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// -1 lets the caller tell a broken escape from the digit 0.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text of a value, or nullopt for a broken escape, bytes that are no UTF-8 or a NUL
// (which no box of the page can hold).
std::optional<std::string> unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        // Both digits must exist: a trailing "%4" leaves low at -1, and the whole value is
        // rejected.
        const int high = i + 1 < value.size() ? hexDigit(value[i + 1]) : -1;
        const int low = i + 2 < value.size() ? hexDigit(value[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%C3" gives 12 * 16 + 3 = 195.
        out += static_cast<char>(high * 16 + low);
        // Passes the two digits; the loop's ++i then moves past the second one.
        i += 2;
    }
    // The check runs on the decoded bytes, so an escaped NUL or a text that sanitizedUtf8 would
    // alter is refused, as well as a literal one.
    if (out.find('\0') != std::string::npos || sanitizedUtf8(out) != out)
        return std::nullopt;
    return out;
}

// What the value carries for the control, or nullopt when it is not one of its values.
std::optional<std::string> carriedText(const Control& c, std::string_view value) {
    const std::optional<Field> field = fieldByName(c.name);
    switch (c.kind) {
    case Kind::List: {
        // A list value is matched against to_string of each place, so only the exact decimal form
        // passes: "01", "-1" or a place past the end gives nullopt.
        const auto items = listItems(*field);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (value == std::to_string(i))
                return std::string(items[i]);
        }
        return std::nullopt;
    }
    case Kind::CheckBox:
        // Only the exact strings "1" and "0" pass.
        return value == "1" || value == "0" ? std::optional<std::string>(value) : std::nullopt;
    default: {
        std::optional<std::string> text = unescaped(value);
        // The limit is in characters of the decoded text. A sender's 65-character cut fails here,
        // so the receiver counts it as skipped.
        if (!text || characterCount(*text) > kMaxCarriedText)
            return std::nullopt;
        return text;
    }
    }
}

// The control a plan's key names: "p" and an input's key, for an input a plan can change.
const Control* plannedControl(std::string_view key) {
    // "pfirm" names the control keyed "firm". A key of just "p" or one not starting with 'p' is no
    // plan key.
    if (key.size() < 2 || key.front() != 'p')
        return nullptr;
    const Control* c = carriedControl(key.substr(1));
    if (!c)
        return nullptr;
    const Field field = *fieldByName(c->name);
    const std::vector<PlanItem> all = plannableChanges();
    // A carried input that no plannable change touches is no plan key, so its part is then tried
    // as an ordinary input.
    return std::any_of(all.begin(), all.end(), [&](const PlanItem& i) { return i.field == field; })
               ? c
               : nullptr;
}

// "YYYYMM.V" for the control, or nullopt.
std::optional<CarriedChange> carriedChange(const Control& c, std::string_view value) {
    // The value needs at least six digits, a dot and one more character: "202607" and "2026-7.3"
    // fail here.
    if (value.size() < 8 || value[6] != '.' ||
        !std::all_of(value.begin(), value.begin() + 6, [](char d) { return d >= '0' && d <= '9'; }))
        return std::nullopt;
    // The digits checked above, read by hand: std::stoi's error path would bring printf into
    // the page's first part, and <charconv>'s reader is much larger than these lines.
    const auto number = [](std::string_view digits) {
        int n = 0;
        for (char d : digits)
            n = n * 10 + (d - '0');
        return n;
    };
    const int year = number(value.substr(0, 4));
    const int month = number(value.substr(4, 2));
    // The year is not range-checked here; month 13 or 0 is refused.
    if (month < 1 || month > 12)
        return std::nullopt;
    const Field field = *fieldByName(c.name);
    const std::string_view what = value.substr(7);
    // Month 0 and on = true are placeholders. The calendar month rides alongside until
    // openSituation turns it into an offset from the receiver's today.
    CarriedChange change{{0, field, {}, true}, {year, month}};
    // A list item goes through carriedText, so an out-of-range place fails. Any other control
    // takes only 1 or 0.
    if (c.kind == Kind::List) {
        std::optional<std::string> item = carriedText(c, what);
        if (!item)
            return std::nullopt;
        change.item.item = std::move(*item);
    } else if (what == "1" || what == "0") {
        change.item.on = what == "1";
    } else {
        return std::nullopt;
    }
    return change;
}

// The day is ignored. From month 3 to month 7 of the same year gives 4; to month 1 of the next
// year gives 10. An earlier month gives a negative number.
int monthsFrom(const Date& today, const Month& month) {
    return (month.year - today.year) * 12 + month.month - today.month;
}

std::string planPart(const PlanItem& item, const Date& today) {
    const Control* c = nullptr;
    for (const Control& each : controls()) {
        if (!each.key.empty() && fieldByName(each.name) == item.field)
            c = &each;
    }
    // A change whose field has no keyed control, or whose offset is outside 0..kPathMonths,
    // contributes nothing to the link.
    if (!c || item.month < 0 || item.month > kPathMonths)
        return {};
    // Counts months from year 0. For today in month 3 of year Y with offset 10: Y*12 + 2 + 10 =
    // Y*12 + 12, which prints as year Y+1, month 01.
    const int index = today.year * 12 + today.month - 1 + item.month;
    char month[16];
    // % 10000 keeps the year at four digits, so the text always fits the buffer.
    std::snprintf(month, sizeof month, "%04d%02d", index / 12 % 10000, index % 12 + 1);
    const std::string what = c->kind == Kind::List
                                 ? std::to_string(pickedIndex(item.field, item.item))
                                 : std::string(item.on ? "1" : "0");
    return "&p" + std::string(c->key) + "=" + month + "." + what;
}

// Empty pieces are dropped, so "v1&&firm=1&" yields two parts. When no '&' remains, substr(0,
// npos) takes the rest.
std::vector<std::string_view> parts(std::string_view text) {
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t end = text.find('&');
        if (!text.substr(0, end).empty())
            out.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return out;
        text.remove_prefix(end + 1);
    }
}

// Without a '#', the whole address is returned.
std::string_view withoutFragment(std::string_view address) {
    return address.substr(0, address.find('#'));
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // Only the text side is lower-cased, so the prefix must be written in lower case.
               return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b);
           });
}

} // namespace

std::string situationFragment(const ScoreSheet& sheet) {
    std::string fragment(kFragmentVersion);
    for (const Control* c : carriedControls()) {
        const Field field = *fieldByName(c->name);
        std::string value;
        // Only a checked box travels, as "1"; an unchecked one adds no part.
        if (c->kind == Kind::CheckBox) {
            if (!sheet.isChecked())
                continue;
            value = "1";
        } else if (c->kind == Kind::List) {
            const int item = pickedIndex(field, sheet.text(field));
            if (item < 0)
                continue;
            value = std::to_string(item);
        } else {
            const std::string& text = sheet.text(field);
            // Days a disabled box holds stay with the sender: they count only after a pick.
            if (text == startText(field) || !isEnabled(sheet, field))
                continue;
            // The cut is made in characters before escaping, so a multibyte character is never
            // split into partial bytes.
            value = escaped(firstCharacters(text, kMaxCarriedText + 1));
        }
        fragment.append("&").append(c->key).append("=").append(value);
    }
    return fragment;
}

// Plan parts follow all inputs, in the plan's own order.
std::string situationFragment(const ScoreSheet& sheet, const Plan& plan, const Date& today) {
    std::string fragment = situationFragment(sheet);
    for (const PlanItem& item : plan)
        fragment += planPart(item, today);
    return fragment;
}

std::string situationLink(const ScoreSheet& sheet, std::string_view pageAddress) {
    // With an empty plan, the default date is never read.
    return situationLink(sheet, pageAddress, {}, {});
}

std::string situationLink(const ScoreSheet& sheet, std::string_view pageAddress, const Plan& plan,
                          const Date& today) {
    if (!startsWithNoCase(pageAddress, "http://") && !startsWithNoCase(pageAddress, "https://"))
        return {};
    return std::string(withoutFragment(pageAddress)) + "#" + situationFragment(sheet, plan, today);
}

std::string withSituationLink(std::string text, const ScoreSheet& sheet,
                              std::string_view pageAddress, const Plan& plan, const Date& today) {
    const std::string link = situationLink(sheet, pageAddress, plan, today);
    // When there is no link, the text is returned unchanged, with no extra line.
    if (!link.empty())
        text.append(link).append("\n");
    return text;
}

ReadFragment readFragment(std::string_view fragment) {
    ReadFragment read;
    // Length is counted in characters, not bytes, so 2100 bytes of three-byte characters still
    // pass as 707.
    if (characterCount(fragment) > kMaxFragmentText) {
        read.tooLong = true;
        return read;
    }
    const std::vector<std::string_view> all = parts(fragment);
    // An empty fragment reads nothing and counts nothing as skipped.
    if (all.empty())
        return read;
    if (all.front() != kFragmentVersion) {
        // A later version's keys may mean something else: none is read. A fragment that is
        // no more than its mark counts as one input lost.
        read.skipped = std::max<int>(1, int(all.size()) - 1);
        return read;
    }
    for (std::size_t i = 1; i < all.size(); ++i) {
        const std::size_t equals = all[i].find('=');
        if (const Control* planned = plannedControl(all[i].substr(0, equals))) {
            std::optional<CarriedChange> change;
            // A plan key with no '=' leaves change empty and is counted as skipped.
            if (equals != std::string_view::npos)
                change = carriedChange(*planned, all[i].substr(equals + 1));
            if (change)
                read.plan.push_back(std::move(*change));
            else
                ++read.skipped;
            // A plan part is never tried again as an input.
            continue;
        }
        const Control* c = carriedControl(all[i].substr(0, equals));
        // Only an input already read counts as repeated, so the first good value wins
        // ("age=30&age=40" reads 30). A second part can still be read if the first was rejected.
        const bool repeated =
            c && std::any_of(read.inputs.begin(), read.inputs.end(),
                             [&](const CarriedInput& in) { return in.control == c; });
        std::optional<std::string> text;
        if (c && !repeated && equals != std::string_view::npos)
            text = carriedText(*c, all[i].substr(equals + 1));
        if (!text) {
            ++read.skipped;
            continue;
        }
        // In the form's tab order, the link's order among equals: placed as read rather
        // than sorted after (a stable sort is 3 kB of the page's first module part).
        const auto at =
            std::upper_bound(read.inputs.begin(), read.inputs.end(), c->tab,
                             [](int tab, const CarriedInput& in) { return tab < in.control->tab; });
        // upper_bound places the new input after every input with an equal or lower tab, which
        // keeps the link's order among equal tabs.
        read.inputs.insert(at, {c, std::move(*text)});
    }
    return read;
}

Opened openSituation(ScoreSheet& sheet, std::string_view pageAddress) {
    Plan ignored;
    // The default date dates the changes; only how many addToPlan kept matters here.
    Opened opened = openSituation(sheet, pageAddress, ignored, {});
    // A receiver without a plan brings none: each change counts as not brought.
    opened.skipped += int(ignored.size());
    return opened;
}

Opened openSituation(ScoreSheet& sheet, std::string_view pageAddress, Plan& plan,
                     const Date& today) {
    // The old plan is dropped even when the address carries nothing.
    plan.clear();
    const std::size_t hash = pageAddress.find('#');
    // No '#', or nothing after it, gives an Opened with carried false.
    if (hash == std::string_view::npos || hash + 1 == pageAddress.size())
        return {};
    const ReadFragment read = readFragment(pageAddress.substr(hash + 1));
    // When tooLong is set, read holds no inputs or changes, so nothing below applies.
    Opened opened{true, read.skipped, read.tooLong};
    for (const CarriedChange& change : read.plan) {
        PlanItem item = change.item;
        // The offset is taken from the receiver's month, so a change whose month has passed gets a
        // negative offset.
        item.month = monthsFrom(today, change.month);
        // A non-empty return from addToPlan counts the change as skipped.
        if (!addToPlan(plan, item, today).empty())
            ++opened.skipped;
    }
    // Inputs come in tab order, so a list pick that enables a box is applied before that box's own
    // text is tested with isEnabled.
    for (const CarriedInput& input : read.inputs) {
        const Field field = *fieldByName(input.control->name);
        // The check box is set without an isEnabled test.
        if (input.control->kind == Kind::CheckBox)
            sheet.setChecked(input.text == "1");
        else if (isEnabled(sheet, field))
            sheet.setText(field, input.text);
        else
            ++opened.skipped;
    }
    return opened;
}

std::string openedNote(const Opened& opened) {
    // The too-long note takes precedence over any skipped count.
    if (opened.tooLong)
        return "链接超过" + std::to_string(kMaxFragmentText) + "个字符，没有读取";
    if (opened.skipped > 0)
        return "链接中有" + std::to_string(opened.skipped) + "项输入无法读取，已跳过";
    return {};
}

std::string openedMessage(const Opened& opened, const ScoreSheet& sheet) {
    const std::string note = openedNote(opened);
    // The note, when there is one, is joined to resultMessage(sheet) with a separator.
    return note.empty() ? resultMessage(sheet) : note + "，" + resultMessage(sheet);
}

} // namespace pelmora::form
