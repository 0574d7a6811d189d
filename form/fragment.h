// A situation as a link: the page's address with a fragment that carries every input that
// differs from the start, so that the page opened from it works the same inputs out again by
// the real rules. A fragment never reaches a server, and never carries the ID box.
//
//   v1&edu=3&inj=36&med=36&pen=36&mat=36&une=36&age=30&kids=1&home=1&days=730&firm=1
//
// The version mark comes first; then one key=value per input, in the form's tab order, the
// keys from the table's key column: a list by its item's place, the check box as 1, a box's
// text as it stands (at most 64 characters; what is not an unreserved ASCII character as
// %XX of its UTF-8 bytes). The unify boxes are not carried: their text changes nothing until
// clicked, and what the click did stands in the five months boxes.
//
// A plan's changes follow, in the order they were added, each under "p" and the key of the
// input it changes, its value the calendar month and what it does:
//
//   pedu=202707.1&phome=202609.3&pinj=202603.1&pfirm=202701.1
//
// YYYYMM, a dot, then a list's item by its place, or 1 (paid from then, checked) or 0
// (stopped, unchecked). The month is a calendar month, so that a link opened later still
// dates a change where its sender did; one no longer within the path (before this month or
// beyond its five years), a change repeated in its month, or a malformed one is skipped
// and counted. A reader of v1 before plans counts them as unknown keys.
#pragma once

#include "form.h"

#include "present/timeline.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {
class ScoreSheet;
}

namespace pelmora::form {

inline constexpr std::string_view kFragmentVersion = "v1";
inline constexpr std::size_t kMaxCarriedText = 64;    // characters of a box's text
inline constexpr std::size_t kMaxFragmentText = 2000; // characters of the whole fragment

// The fragment, without its '#'. A box text over kMaxCarriedText characters goes as its
// first kMaxCarriedText + 1, which the receiver skips and counts: the receiver learns that an
// input stayed behind, and the link stays short.
std::string situationFragment(const ScoreSheet& sheet);
// With a plan made on the date given.
std::string situationFragment(const ScoreSheet& sheet, const Plan& plan, const Date& today);

// The link to the situation from a page at this address (any old fragment dropped); empty
// for an address that means nothing to a receiver: anything but http: and https:.
std::string situationLink(const ScoreSheet& sheet, std::string_view pageAddress);
std::string situationLink(const ScoreSheet& sheet, std::string_view pageAddress, const Plan& plan,
                          const Date& today);

// A text to copy ended with the link on a line of its own, where there is one.
std::string withSituationLink(std::string text, const ScoreSheet& sheet,
                              std::string_view pageAddress, const Plan& plan = {},
                              const Date& today = {});

// One input read from a fragment: the list's item, the box's text, or "1" / "0" for the check
// box.
struct CarriedInput {
    const Control* control;
    std::string text;
    friend bool operator==(const CarriedInput&, const CarriedInput&) = default;
};

// A plan's change read from a fragment, dated by its calendar month.
struct CarriedChange {
    PlanItem item; // its month not yet known: 0
    Month month;
    friend bool operator==(const CarriedChange&, const CarriedChange&) = default;
};

struct ReadFragment {
    std::vector<CarriedInput> inputs; // in the form's tab order
    std::vector<CarriedChange> plan;  // in the link's order
    int skipped = 0;      // unknown keys, repeated keys, items out of range, texts over the limit,
                          // broken escapes; every part, under a version not understood
    bool tooLong = false; // over kMaxFragmentText characters: nothing read
};

ReadFragment readFragment(std::string_view fragment);

// What opening a page at an address did.
struct Opened {
    bool carried = false; // the address had a fragment
    int skipped = 0;
    bool tooLong = false;
};

// Applies the inputs of the address's fragment as the user's own actions, in the tab order:
// a list as a pick, a box as a paste written whole, the check box as a check. 居住时长 is
// skipped, and counted, where the sheet holds it disabled by then, as a user could not type
// into it.
Opened openSituation(ScoreSheet& sheet, std::string_view pageAddress);
// And the plan it carries into plan (what it held before is dropped), dated from today.
Opened openSituation(ScoreSheet& sheet, std::string_view pageAddress, Plan& plan,
                     const Date& today);

// The sentence shown and heard about what the link could not bring; empty when it brought
// everything.
std::string openedNote(const Opened& opened);

// What is heard once after a link was applied (and whatever was done with it): the note,
// then the total and the verdict.
std::string openedMessage(const Opened& opened, const ScoreSheet& sheet);

} // namespace pelmora::form
