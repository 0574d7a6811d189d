// The browser view's way into the core: the form table, the score sheet, the actions and
// the sentences, as plain C functions over UTF-8 texts and JSON, for page.js to call in
// the WebAssembly module. The page binds to the controls written into it from the same
// table as form()'s and shows what the other functions return; it holds no rule, caption
// or sentence of its own.
#include "json.h"

#include "form/actions.h"
#include "form/announce.h"
#include "form/form.h"
#include "form/fragment.h"
#include "form/inputrules.h"
#include "links/outbound.h"
#include "path.h"
#include "present/compose.h"
#include "present/schemetable.h"
#include "report.h"
#include "scoring/scoresheet.h"

#include <emscripten/emscripten.h>

#include <string>

using namespace pelmora;

namespace {

ScoreSheet& sheet() {
    static ScoreSheet instance;
    return instance;
}

// What opening the page's address with a link did.
form::Opened& opened() {
    static form::Opened instance;
    return instance;
}

// The text last handed to the page; valid until the next call.
const char* handOver(std::string text) {
    static std::string held;
    held = std::move(text);
    return held.c_str();
}

const form::Control* row(int control) {
    const auto rows = form::controls();
    return control >= 0 && std::size_t(control) < rows.size() ? &rows[std::size_t(control)]
                                                              : nullptr;
}

std::optional<Field> fieldOf(int control) {
    const form::Control* c = row(control);
    return c ? fieldByName(c->name) : std::nullopt;
}

// Runs a user's action on a control and returns the sentence heard after it.
template <typename Action> const char* act(const form::Control& c, Action action) {
    const form::Heard heard(sheet(), c);
    action();
    return handOver(heard.message(sheet()));
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* pelmora_form() {
    return handOver(web::formJson());
}

// Every field's text, the check box and whether each field takes input now.
EMSCRIPTEN_KEEPALIVE const char* pelmora_state() {
    return handOver(web::stateJson(sheet()));
}

// A text box's whole new text, as typed or pasted.
EMSCRIPTEN_KEEPALIVE const char* pelmora_edit(int control, const char* text) {
    const std::optional<Field> field = fieldOf(control);
    if (!field)
        return handOver({});
    return act(*row(control), [&] { sheet().setText(*field, text); });
}

// A pick of a list's item by its place.
EMSCRIPTEN_KEEPALIVE const char* pelmora_pick(int control, int item) {
    const std::optional<Field> field = fieldOf(control);
    const auto items = field ? listItems(*field) : std::span<const std::string_view>{};
    if (item < 0 || std::size_t(item) >= items.size())
        return handOver({});
    return act(*row(control), [&] { sheet().setText(*field, items[std::size_t(item)]); });
}

EMSCRIPTEN_KEEPALIVE const char* pelmora_check(int control, int on) {
    if (!fieldOf(control))
        return handOver({});
    return act(*row(control), [&] { sheet().setChecked(on != 0); });
}

// A click on a button, a picture or a link label: {"said", "address", "qrCode"}.
EMSCRIPTEN_KEEPALIVE const char* pelmora_click(int control) {
    const form::Control* c = row(control);
    if (!c)
        return handOver({});
    const form::Action action = form::actionOf(c->name);
    std::string said;
    form::Effect effect;
    if (form::changesSheet(action)) {
        said = act(*c, [&] { effect = form::run(sheet(), action); });
    } else {
        effect = form::effectOf(action, sheet().text(Field::评分结果));
    }
    return handOver(web::effectJson(said, effect));
}

// Whether a filtered box takes a typed character (one UTF-16 code).
EMSCRIPTEN_KEEPALIVE int pelmora_accepts(int control, int code) {
    const std::optional<Field> field = fieldOf(control);
    return !field || acceptsTypedCharacter(*field, static_cast<char16_t>(code));
}

EMSCRIPTEN_KEEPALIVE const char* pelmora_tooltip(int control) {
    const std::optional<Field> field = fieldOf(control);
    return handOver(field ? tooltipText(sheet(), *field) : std::string());
}

EMSCRIPTEN_KEEPALIVE const char* pelmora_help(int control) {
    const form::Control* c = row(control);
    return handOver(c ? helpText(sheet(), form::helpField(c->name)) : std::string());
}

// The marks of the scheme's table (its cells are in the page from its build), one line
// per row, empty for a row that does not apply.
EMSCRIPTEN_KEEPALIVE const char* pelmora_scheme_marks() {
    std::string lines;
    for (const std::string& mark : schemetable::marks(sheet()))
        lines += mark + "\n";
    return handOver(lines);
}

// The total and the verdict alone: heard once after several actions taken together.
EMSCRIPTEN_KEEPALIVE const char* pelmora_result_message() {
    return handOver(form::resultMessage(sheet()));
}

// The assessment to copy, ended with the link to the situation from the page at this address
// (none from a page opened from disk).
EMSCRIPTEN_KEEPALIVE const char* pelmora_assessment(const char* address) {
    return handOver(form::withSituationLink(assessmentText(sheet(), today()), sheet(), address));
}

// The link to the situation, for the share sheet: empty where there is none.
EMSCRIPTEN_KEEPALIVE const char* pelmora_link(const char* address) {
    return handOver(form::situationLink(sheet(), address));
}

// Applies the inputs a link carries in the page's address, once, as the page opens:
// {"carried": whether there was a fragment, "note": the sentence on what it could not bring}.
// What is heard after it comes from pelmora_opened_message, once whatever the user did
// before the module ran has been done too.
EMSCRIPTEN_KEEPALIVE const char* pelmora_open_link(const char* address) {
    opened() = form::openSituation(sheet(), address);
    return handOver("{\"carried\":" + std::string(opened().carried ? "true" : "false") +
                    ",\"note\":" + web::quoted(form::openedNote(opened())) + "}");
}

EMSCRIPTEN_KEEPALIVE const char* pelmora_opened_message() {
    return handOver(form::openedMessage(opened(), sheet()));
}

// The path month by month, as the section 入户时间推算 shows it: asked for only while the
// section is near the viewport, after the frame of the action that changed the sheet. The
// chart is laid out for the phone's larger text when phone is not 0.
EMSCRIPTEN_KEEPALIVE const char* pelmora_path(int phone) {
    return handOver(web::pathJson(sheet(), today(), phone ? kPhoneChart : kDesktopChart));
}

// The report on paper, fitted to one A4 page, as the print section's markup; its link is the
// situation's from the page at this address.
EMSCRIPTEN_KEEPALIVE const char* pelmora_report(const char* address) {
    return handOver(web::reportHtml(
        report::fitted(report::compose(sheet(), today(), form::situationLink(sheet(), address)))));
}

// Where the QR-code window opens in a viewport of this size: [left, top, width, height].
EMSCRIPTEN_KEEPALIVE const char* pelmora_qr_rect(int width, int height) {
    const form::Rect r = form::qrcode::openingRect({0, 0, width, height});
    return handOver("[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.width) + "," + std::to_string(r.height) + "]");
}

} // extern "C"
