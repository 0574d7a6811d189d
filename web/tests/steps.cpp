// What the page should show, computed natively for the browser test: reads steps, one a
// line, plays each on a score sheet as the page does, and prints one JSON line per step
// with the sentence heard last and the sheet's state. With --form, prints the form table.
//
//   type NAME TEXT    keys into a box whose text is selected: each character the box's
//                     filter takes replaces the selection or goes at the end, one write each
//   keys NAME TEXT    keys at the end of the box's text, nothing selected: as type
//   backspace NAME N  Backspace N times with the caret at the end of the box's text: each
//                     takes the last character, one write each
//   paste NAME TEXT   the whole text written at once
//   pick NAME INDEX   a list's item
//   check NAME 0|1    the check box
//   click NAME        a button
//   help NAME [phone] F1 on the control (the sheet unchanged): prints its explanation, as the
//                     wide page shows it, or a phone with "phone", dated today
//   tooltip NAME [phone]  the tooltip of a score, 性别, 出生日期 or the verdict, likewise
//   copy NAME [ADDRESS]  the assessment to copy, dated today, with the link to the situation
//                     and the plan from a page at ADDRESS (NAME unused)
//   open NAME ADDRESS the page opened at ADDRESS, with the link's inputs and plan applied
//                     (NAME unused)
//   result NAME       the total and the verdict alone, as heard after several actions
//   path NAME         the section 入户时间推算 as the page shows it today: its sentence, the
//                     plan's on a line of its own when there is a plan, then each row of its
//                     table, a line each, cells by tabs (NAME unused)
//   planadd NAME CHANGE MONTH   a change of plannableChanges() by its place into the plan at
//                     a month (0 this month); prints what is heard (NAME unused), as do:
//   planredate NAME INDEX MONTH  the plan's item at INDEX moved to MONTH
//   planremove NAME INDEX        the plan's item at INDEX removed
//   plansuggest NAME RANK        the suggestion at RANK (0 the first) put into the plan
// The first line printed is the state before any step.
// Fields are separated by tabs.
#include "form/actions.h"
#include "form/announce.h"
#include "form/form.h"
#include "form/fragment.h"
#include "form/inputrules.h"
#include "present/compose.h"
#include "present/schemetable.h"
#include "web/json.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace pelmora;

namespace {

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, '\t');)
        parts.push_back(part);
    return parts;
}

// The UTF-8 characters of a text, each with its first UTF-16 code (enough for the filter,
// which takes only ASCII).
std::vector<std::pair<std::string, char16_t>> characters(const std::string& text) {
    std::vector<std::pair<std::string, char16_t>> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.emplace_back(text.substr(i, length), lead < 0x80 ? char16_t(lead) : char16_t(0xFFFF));
        i += length;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--form") {
        std::puts(web::formJson().c_str());
        return 0;
    }
    ScoreSheet sheet;
    Plan plan;
    std::printf("{\"said\":\"\",\"state\":%s}\n", web::stateJson(sheet).c_str());
    for (std::string line; std::getline(std::cin, line);) {
        const std::vector<std::string> step = split(line);
        const form::Control* row = step.size() > 1 ? form::control(step[1]) : nullptr;
        if (!row) {
            std::fprintf(stderr, "bad step: %s\n", line.c_str());
            return 2;
        }
        const std::optional<Field> field = fieldByName(row->name);
        const std::string argument = step.size() > 2 ? step[2] : std::string();
        const int month = step.size() > 3 ? std::stoi(step[3]) : 0;
        const View view = argument == "phone" ? View::Phone : View::Page;
        // What a change to the plan is heard as.
        auto planned = [&](const std::string& refusal) {
            return refusal.empty() ? planMessage(path(sheet, today(), plan), path(sheet, today()))
                                   : refusal;
        };
        std::string said;
        auto act = [&](auto action) {
            const form::Heard heard(sheet, *row);
            action();
            said = heard.message(sheet);
        };
        if ((step[0] == "type" || step[0] == "keys") && field) {
            bool first = step[0] == "type";
            for (const auto& [character, code] : characters(argument)) {
                std::string text = first ? std::string() : sheet.text(*field);
                if (!acceptsTypedCharacter(*field, code))
                    continue;
                text += character;
                first = false;
                act([&] { sheet.setText(*field, text); });
            }
        } else if (step[0] == "backspace" && field) {
            for (unsigned long n = std::stoul(argument); n > 0 && !sheet.text(*field).empty();
                 --n) {
                std::string text = sheet.text(*field);
                std::size_t end = text.size() - 1;
                while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                    --end; // back to the last character's first byte
                text.erase(end);
                act([&] { sheet.setText(*field, text); });
            }
        } else if (step[0] == "paste" && field) {
            act([&] { sheet.setText(*field, argument); });
        } else if (step[0] == "pick" && field) {
            act([&] { sheet.setText(*field, listItems(*field)[std::stoul(argument)]); });
        } else if (step[0] == "check") {
            act([&] { sheet.setChecked(argument == "1"); });
        } else if (step[0] == "help") {
            said = helpText(sheet, form::helpField(row->name), view, today());
        } else if (step[0] == "tooltip" && field) {
            said = tooltipText(sheet, *field, view, today());
        } else if (step[0] == "path") {
            const Path later = path(sheet, today());
            const Path withPlan = path(sheet, today(), plan);
            said = pathSentence(later);
            if (withPlan.planned.empty()) {
                for (const PathRow& row : pathTable(later))
                    said += "\n" + row.month + "\t" + row.total + "\t" + row.why;
            } else {
                said += "\n" + planSentence(withPlan, later);
                for (const PathRow& row : pathTable(later, withPlan))
                    said +=
                        "\n" + row.month + "\t" + row.total + "\t" + row.planned + "\t" + row.why;
            }
        } else if (step[0] == "planadd") {
            const std::vector<PlanItem> all = plannableChanges();
            PlanItem item = all.at(std::stoul(argument));
            item.month = month;
            said = planned(addToPlan(plan, item, today()));
        } else if (step[0] == "planredate") {
            said = planned(redatePlanItem(plan, std::stoul(argument), month, today()));
        } else if (step[0] == "planremove") {
            said = planned(removePlanItem(plan, std::stoul(argument)));
        } else if (step[0] == "plansuggest") {
            said = planned(addSuggestionToPlan(
                plan, sheet, suggestions(sheet).at(std::stoul(argument)), today()));
        } else if (step[0] == "scheme") {
            said = schemetable::plainText(sheet);
        } else if (step[0] == "result") {
            said = form::resultMessage(sheet);
        } else if (step[0] == "copy") {
            said = form::withSituationLink(assessmentText(sheet, today(), plan), sheet, argument,
                                           plan, today());
        } else if (step[0] == "open") {
            said = form::openedMessage(form::openSituation(sheet, argument, plan, today()), sheet);
        } else if (step[0] == "click") {
            act([&] { form::run(sheet, form::actionOf(row->name)); });
        } else {
            std::fprintf(stderr, "bad step: %s\n", line.c_str());
            return 2;
        }
        std::printf("{\"said\":%s,\"state\":%s}\n", web::quoted(said).c_str(),
                    web::stateJson(sheet).c_str());
    }
    return 0;
}
