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

// The page's view: a phone's (not 0) reaches the sections by links, a wide page by keys.
View viewOf(int phone) {
    return phone ? View::Phone : View::Page;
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

// The plan on the path: changes the person dates, held only while the page is open (and in
// the link).
Plan& plan() {
    static Plan instance;
    return instance;
}

// What is heard after a change to the plan: the refusal, or the plan's new sentence.
const char* planHeard(const std::string& refusal) {
    const Date now = today();
    const std::string said =
        refusal.empty() ? planMessage(path(sheet(), now, plan()), path(sheet(), now)) : refusal;
    return handOver("{\"refused\":" + std::string(refusal.empty() ? "false" : "true") +
                    ",\"said\":" + web::quoted(said) + "}");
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

// What page.js binds with (the whole table is written into the page when it is built).
EMSCRIPTEN_KEEPALIVE const char* pelmora_form() {
    return handOver(web::bindingJson());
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

// As shown, so the suggestions are dated: asked for only when the tooltip or the phone's
// explanation is shown.
EMSCRIPTEN_KEEPALIVE const char* pelmora_tooltip(int control, int phone) {
    const std::optional<Field> field = fieldOf(control);
    return handOver(field ? tooltipText(sheet(), *field, viewOf(phone), today()) : std::string());
}

EMSCRIPTEN_KEEPALIVE const char* pelmora_help(int control, int phone) {
    const form::Control* c = row(control);
    return handOver(c ? helpText(sheet(), form::helpField(c->name), viewOf(phone), today())
                      : std::string());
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
    return handOver(form::withSituationLink(assessmentText(sheet(), today(), plan()), sheet(),
                                            address, plan(), today()));
}

// The link to the situation and the plan, for the share sheet: empty where there is none.
EMSCRIPTEN_KEEPALIVE const char* pelmora_link(const char* address) {
    return handOver(form::situationLink(sheet(), address, plan(), today()));
}

// What a plan can hold, for its controls: {"months": ["2026年12月", ... kPathMonths + 1 of
// them], "changes": ["学历改为“全日制大专或高技”", ...]}; a change is named by its place in
// "changes", a month by its place in "months" (0 is this month).
EMSCRIPTEN_KEEPALIVE const char* pelmora_plan_choices() {
    const Date now = today();
    std::string months, changes;
    for (int k = 0; k <= kPathMonths; ++k)
        months += (k ? "," : "") + web::quoted(planMonthText(now, k));
    for (const PlanItem& item : plannableChanges())
        changes += (changes.empty() ? "" : ",") + web::quoted(planItemText(item));
    return handOver("{\"months\":[" + months + "],\"changes\":[" + changes + "]}");
}

// Each of these returns {"refused": whether the plan stayed as it was, "said": the sentence
// heard once, the plan's new one or why not}.
// A change of plannableChanges() by its place, at a month (0 is this month).
EMSCRIPTEN_KEEPALIVE const char* pelmora_plan_add(int change, int month) {
    const std::vector<PlanItem> all = plannableChanges();
    if (change < 0 || std::size_t(change) >= all.size())
        return planHeard("没有这一项改动");
    PlanItem item = all[std::size_t(change)];
    item.month = month;
    return planHeard(addToPlan(plan(), item, today()));
}

// The plan's item at this place (in the order added) moved to another month.
EMSCRIPTEN_KEEPALIVE const char* pelmora_plan_redate(int index, int month) {
    return planHeard(index < 0 ? "计划中没有这一项"
                               : redatePlanItem(plan(), std::size_t(index), month, today()));
}

EMSCRIPTEN_KEEPALIVE const char* pelmora_plan_remove(int index) {
    return planHeard(index < 0 ? "计划中没有这一项" : removePlanItem(plan(), std::size_t(index)));
}

EMSCRIPTEN_KEEPALIVE const char* pelmora_plan_clear() {
    plan().clear();
    return planHeard({});
}

// The suggestion at this place of the verdict's list (0 the first), put into the plan this
// month in one step: all its changes, or none when one is refused.
EMSCRIPTEN_KEEPALIVE const char* pelmora_plan_add_suggestion(int rank) {
    const std::vector<Suggestion> list = suggestions(sheet());
    if (rank < 0 || std::size_t(rank) >= list.size())
        return planHeard("没有这一条建议");
    return planHeard(addSuggestionToPlan(plan(), sheet(), list[std::size_t(rank)], today()));
}

// The suggestions' actions in the verdict's order, their places what
// pelmora_plan_add_suggestion takes: ["学历改为“全日制本科”", ...]; none once the total passes.
EMSCRIPTEN_KEEPALIVE const char* pelmora_plan_suggestions() {
    std::string actions;
    for (const Suggestion& s : suggestions(sheet()))
        actions += (actions.empty() ? "" : ",") + web::quoted(s.action);
    return handOver("[" + actions + "]");
}

// The plan's sentence alone; empty without a plan.
EMSCRIPTEN_KEEPALIVE const char* pelmora_plan_sentence() {
    const Date now = today();
    return handOver(planSentence(path(sheet(), now, plan()), path(sheet(), now)));
}

// Applies the inputs a link carries in the page's address, once, as the page opens:
// {"carried": whether there was a fragment, "note": the sentence on what it could not bring}.
// What is heard after it comes from pelmora_opened_message, once whatever the user did
// before the module ran has been done too.
EMSCRIPTEN_KEEPALIVE const char* pelmora_open_link(const char* address) {
    opened() = form::openSituation(sheet(), address, plan(), today());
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
    return handOver(web::pathJson(sheet(), today(), phone ? kPhoneChart : kDesktopChart, plan()));
}

// The report on paper, fitted to one A4 page, as the print section's markup; its link is the
// situation's from the page at this address.
EMSCRIPTEN_KEEPALIVE const char* pelmora_report(const char* address) {
    return handOver(web::reportHtml(report::fitted(report::compose(
        sheet(), today(), form::situationLink(sheet(), address, plan(), today()), plan()))));
}

// Where the QR-code window opens in a viewport of this size: [left, top, width, height].
EMSCRIPTEN_KEEPALIVE const char* pelmora_qr_rect(int width, int height) {
    const form::Rect r = form::qrcode::openingRect({0, 0, width, height});
    return handOver("[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.width) + "," + std::to_string(r.height) + "]");
}

} // extern "C"
