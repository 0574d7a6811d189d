// libFuzzer target: the input bytes are the fragment of a link, as a chat app may cut it, a
// hand may edit it or someone hostile may write it.
//
// What is read must be something a user could have entered: known controls, each once, in
// the tab order, a list's item, a check state, a box text of at most 64 characters of UTF-8
// without NUL; a plan's change of an input a plan can change, dated by a calendar month,
// doing what that input's changes do; every other part counted as skipped. The sheet and
// the plan it opens must give a link that reads back whole and reopens with the same inputs
// and the same plan.
#include "form/fragment.h"
#include "scoring/numbers.h"
#include "scoring/scoresheet.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace pelmora;

namespace {

constexpr Field kCarried[] = {Field::选择学历,   Field::年龄,     Field::房产状况, Field::居住时长,
                              Field::生育状况,   Field::养老月数, Field::医疗月数, Field::工伤月数,
                              Field::生育险月数, Field::失业月数};

[[noreturn]] void fail(const char* what, std::string_view fragment) {
    std::fprintf(stderr, "pelmora: %s\nfragment: %.*s\n", what, int(fragment.size()),
                 fragment.data());
    std::abort();
}

void check(bool holds, const char* what, std::string_view fragment) {
    if (!holds)
        fail(what, fragment);
}

std::size_t characters(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

int nonEmptyParts(std::string_view text) {
    int count = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        count += end > start;
        start = end + 1;
    }
    return count;
}

void checkRead(const form::ReadFragment& read, std::string_view fragment) {
    const int parts = nonEmptyParts(fragment);
    if (read.tooLong) {
        check(characters(fragment) > form::kMaxFragmentText, "a short fragment refused", fragment);
        check(read.inputs.empty() && read.plan.empty() && read.skipped == 0,
              "a refused fragment read", fragment);
        return;
    }
    check(int(read.inputs.size() + read.plan.size()) + read.skipped == std::max(0, parts - 1) ||
              (read.inputs.empty() && parts == 1 && read.skipped == 1),
          "a part neither read nor counted", fragment);
    for (std::size_t i = 0; i < read.inputs.size(); ++i) {
        const form::CarriedInput& in = read.inputs[i];
        check(in.control && !in.control->key.empty(), "a control no link carries", fragment);
        if (i > 0)
            check(read.inputs[i - 1].control->tab < in.control->tab, "not in the tab order",
                  fragment);
        const Field field = *fieldByName(in.control->name);
        switch (fieldKind(field)) {
        case FieldKind::List:
            check(form::pickedIndex(field, in.text) >= 0, "no item of the list", fragment);
            break;
        case FieldKind::CheckBox:
            check(in.text == "0" || in.text == "1", "no check state", fragment);
            break;
        default:
            check(characters(in.text) <= form::kMaxCarriedText, "a text over the limit", fragment);
            check(in.text.find('\0') == std::string::npos && sanitizedUtf8(in.text) == in.text,
                  "a text that is no UTF-8", fragment);
        }
    }
    const std::vector<PlanItem> plannable = plannableChanges();
    for (const form::CarriedChange& change : read.plan) {
        check(change.month.month >= 1 && change.month.month <= 12, "no calendar month", fragment);
        PlanItem item = change.item;
        item.month = 0;
        check(std::find(plannable.begin(), plannable.end(), item) != plannable.end(),
              "a change no plan can hold", fragment);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fragment(reinterpret_cast<const char*>(data), size);
    checkRead(form::readFragment(fragment), fragment);

    // Opened as the page opens it, the sheet and its plan give a link that reads back whole
    // and reopens with the same inputs and plan.
    const Date today{2026, 3, 5};
    ScoreSheet opened([] { return 2026; });
    Plan plan;
    const form::Opened first =
        form::openSituation(opened, "https://p.example/#" + fragment, plan, today);
    check(first.carried == !fragment.empty(), "a fragment not noticed", fragment);
    for (const PlanItem& item : plan) {
        Plan others(plan);
        others.erase(others.begin() + (&item - plan.data()));
        check(planRefusal(others, item, today).empty(), "a plan's change it would refuse",
              fragment);
    }
    const std::string link = form::situationLink(opened, "https://p.example/", plan, today);
    const form::ReadFragment again = form::readFragment(link.substr(link.find('#') + 1));
    check(!again.tooLong && again.skipped == 0, "a link of the page's own not read whole",
          fragment);
    ScoreSheet reopened([] { return 2026; });
    Plan replanned;
    const form::Opened second = form::openSituation(reopened, link, replanned, today);
    check(second.skipped == 0, "a link of the page's own skipped", fragment);
    check(replanned == plan, "the plan changed on the way", fragment);
    for (Field field : kCarried) {
        if (field == Field::居住时长 && !opened.isResidenceEnabled())
            continue;
        check(reopened.text(field) == opened.text(field), "an input changed on the way", fragment);
    }
    check(reopened.isChecked() == opened.isChecked(), "the check box changed on the way", fragment);
    (void)form::openedMessage(second, reopened);
    return 0;
}
