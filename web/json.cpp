/*
 * Builds the JSON texts the page reads by string concatenation, with quoted() escaping every text.
 * bindingPart supplies the keys shared by formJson and bindingJson. formJson is the whole table
 * the build writes into the page's markup, and bindingJson is the smaller one the module returns
 * at run time, so both agree on each control's name, kind, tab, field and action. stateJson and
 * effectJson carry what changes while the page is open: texts, picks and enabled states by field
 * number, and a click's sentence, link and QR-code flag.
 */
#include "json.h"

#include "form/form.h"
#include "form/inputrules.h"
#include "links/outbound.h"
#include "present/timeline.h"
#include "scoring/numbers.h"

namespace pelmora::web {

namespace {

// A value outside the listed kinds gives an empty name.
std::string_view kindName(form::Kind kind) {
    switch (kind) {
    case form::Kind::Label:
        return "Label";
    case form::Kind::TextBox:
        return "TextBox";
    case form::Kind::List:
        return "List";
    case form::Kind::Button:
        return "Button";
    case form::Kind::CheckBox:
        return "CheckBox";
    case form::Kind::Frame:
        return "Frame";
    case form::Kind::Picture:
        return "Picture";
    }
    return "";
}

// When both bits are set, centring wins over right alignment.
std::string_view alignment(unsigned look) {
    if (look & form::Centre)
        return "center";
    if (look & form::Right)
        return "right";
    return "left";
}

std::string utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate with a unit after it is combined with that unit into one code point
        // above 0xFFFF; for example, D83D DE00 gives 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out += pelmora::utf8(c);
    }
    return out;
}

std::string_view cellName(form::Cell cell) {
    switch (cell) {
    case form::Cell::Caption:
        return "Caption";
    case form::Cell::Value:
        return "Value";
    case form::Cell::Unit:
        return "Unit";
    case form::Cell::Score:
        return "Score";
    case form::Cell::Whole:
        return "Whole";
    case form::Cell::Held:
        return "Held";
    case form::Cell::Hidden:
        return "Hidden";
    }
    return "";
}

// These are HTML inputmode values, which choose the box's on-screen keyboard.
std::string_view keyboardName(Keyboard keyboard) {
    switch (keyboard) {
    case Keyboard::Text:
        return "text";
    case Keyboard::Digits:
        return "numeric";
    case Keyboard::Decimal:
        return "decimal";
    }
    return "";
}

std::string rgb(form::Rgb colour) {
    return "rgb(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue) + ")";
}

// Each of the four values goes through form::pixels before it is written.
std::string rect(int left, int top, int width, int height) {
    return "[" + std::to_string(form::pixels(left)) + "," + std::to_string(form::pixels(top)) +
           "," + std::to_string(form::pixels(width)) + "," + std::to_string(form::pixels(height)) +
           "]";
}

std::string boolean(bool value) {
    return value ? "true" : "false";
}

} // namespace

// Escapes the quote, the backslash and every control byte, which JSON strings may not hold raw.
// Every other byte passes unchanged, UTF-8 sequences included.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                // c is below 0x20 here, so the high digit is 0 or 1.
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

namespace {

// What the page binds with: its commands' captions, the path's title, the QR code's window,
// and of each control its name, kind, place in the tab order, field and whether it acts.
std::string bindingPart() {
    namespace qr = form::qrcode;
    // Written without braces, so that formJson and bindingJson can each open their object with
    // these keys.
    return "\"copyAssessment\":" + quoted(form::kCopyAssessment) +
           ",\"guide\":" + quoted(form::kGuide) +
           ",\"guidePage\":" + quoted(utf8(outbound::kGuidePage)) +
           ",\"printReport\":" + quoted(form::kPrintReport) +
           ",\"close\":" + quoted(utf8(outbound::kLaunchFailureClose)) +
           ",\"size\":" + rect(0, 0, form::kClientWidth, form::kClientHeight) +
           ",\"firstFocus\":" + quoted(form::firstFocus().name) +
           ",\"stillLoading\":" + quoted(form::kStillLoading) +
           ",\"qrCode\":{\"title\":" + quoted(qr::kTitle) + ",\"picture\":" + quoted(qr::kPicture) +
           ",\"client\":" + rect(0, 0, qr::kClientWidth, qr::kClientHeight) +
           ",\"image\":" + rect(qr::kImageLeft, qr::kImageTop, qr::kImageWidth, qr::kImageHeight) +
           "}";
}

std::string bindingPart(const form::Control& c) {
    const std::optional<Field> field = fieldByName(c.name);
    return "\"name\":" + quoted(c.name) + ",\"kind\":\"" + std::string(kindName(c.kind)) +
           "\",\"tab\":" + std::to_string(c.tab) +
           ",\"field\":" + std::to_string(field ? index(*field) : -1) +
           ",\"action\":" + boolean(form::actionOf(c.name) != form::Action::None);
}

} // namespace

std::string formJson() {
    std::string out = "{" + bindingPart() + ",\"title\":" + quoted(form::kWindowTitle) +
                      ",\"fontFamily\":" + quoted(form::kFontFamily) +
                      ",\"desktopLayout\":" + quoted(form::kDesktopLayout) +
                      ",\"phoneLayout\":" + quoted(form::kPhoneLayout) +
                      ",\"notLoaded\":" + quoted(form::kNotLoaded) +
                      ",\"retry\":" + quoted(form::kRetry) + ",\"phoneRed\":\"" +
                      rgb(form::kPhoneRed) + "\"" +
                      ",\"telephone\":" + quoted(form::telephoneNumber());
    out += ",\"path\":{\"title\":" + quoted(kPathTitle) + ",\"columns\":[" +
           quoted(kPathColumns[0]) + "," + quoted(kPathColumns[1]) + "," + quoted(kPathColumns[2]) +
           "],\"plan\":{\"title\":" + quoted(kPlanTitle) + ",\"change\":" + quoted(kPlanChange) +
           ",\"month\":" + quoted(kPlanMonth) + ",\"add\":" + quoted(kPlanAdd) +
           ",\"items\":" + quoted(kPlanItems) + ",\"remove\":" + quoted(kPlanRemove) +
           ",\"suggestion\":" + quoted(kPlanSuggestion) +
           ",\"addSuggestion\":" + quoted(kPlanAddSuggestion) + "}}";
    out += ",\"controls\":[";
    bool first = true;
    for (const form::Control& c : form::controls()) {
        const std::optional<Field> field = fieldByName(c.name);
        out += first ? "{" : ",{";
        first = false;
        out += bindingPart(c) + ",\"container\":" + quoted(c.container) +
               ",\"text\":" + quoted(c.text) +
               ",\"rect\":" + rect(c.left, c.top, c.width, c.height) +
               ",\"pointSize\":" + shortestDecimal(form::pointSize(c.font)) +
               ",\"underline\":" + boolean(form::isUnderlined(c.font)) + ",\"align\":\"" +
               std::string(alignment(c.look)) + "\",\"link\":" + boolean(c.look & form::Link);
        // The colour key appears only when the look names a text colour.
        if (const std::optional<form::Rgb> colour = form::textColour(c.look))
            out += ",\"colour\":\"" + rgb(*colour) + "\"";
        out += ",\"line\":[" + std::to_string(c.line.number) + ",\"" +
               std::string(cellName(c.line.cell)) + "\"]";
        // Only text boxes tied to a field get a keyboard.
        if (field && c.kind == form::Kind::TextBox)
            out += ",\"keyboard\":\"" + std::string(keyboardName(keyboardFor(*field))) + "\"";
        out += ",\"names\":" + quoted(c.names) + ",\"describes\":" + quoted(c.describes) +
               ",\"says\":" + quoted(c.says) +
               ",\"filtered\":" + boolean(field && isFilteredBox(*field)) +
               ",\"rewrites\":" + boolean(form::changesSheet(form::actionOf(c.name))) +
               ",\"items\":[";
        bool firstItem = true;
        // A control without a field gets an empty items array.
        for (std::string_view item :
             field ? listItems(*field) : std::span<const std::string_view>{}) {
            out += (firstItem ? "" : ",") + quoted(item);
            firstItem = false;
        }
        out += "]}";
    }
    return out + "]}";
}

std::string bindingJson() {
    std::string out =
        "{" + bindingPart() + ",\"path\":{\"title\":" + quoted(kPathTitle) + "},\"controls\":[";
    bool first = true;
    for (const form::Control& c : form::controls()) {
        // A control's place in this array is the number the exported functions take as control,
        // since they index form::controls() in the same order.
        out += (first ? "{" : ",{") + bindingPart(c) + "}";
        first = false;
    }
    return out + "]}";
}

std::string stateJson(const ScoreSheet& sheet) {
    std::string texts, picked, enabled;
    // Field values are taken to run from 0 to kFieldCount - 1, so entry i of each array belongs to
    // the field with index i.
    for (int i = 0; i < kFieldCount; ++i) {
        const Field field = static_cast<Field>(i);
        const std::string_view comma = i ? "," : "";
        texts += std::string(comma) + quoted(sheet.text(field));
        picked += std::string(comma) + std::to_string(form::pickedIndex(field, sheet.text(field)));
        enabled += std::string(comma) + boolean(form::isEnabled(sheet, field));
    }
    return "{\"texts\":[" + texts + "],\"picked\":[" + picked +
           "],\"checked\":" + boolean(sheet.isChecked()) + ",\"enabled\":[" + enabled + "]}";
}

std::string effectJson(std::string_view said, const form::Effect& effect) {
    return "{\"said\":" + quoted(said) + ",\"address\":" +
           (effect.link ? quoted(utf8(effect.link->address)) : std::string("null")) +
           ",\"qrCode\":" + boolean(effect.openQrCode) + "}";
}

} // namespace pelmora::web
