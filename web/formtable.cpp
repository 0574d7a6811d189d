// Prints the form table and the score sheet's texts at start, as one JSON object, for the
// page's assembler: it writes the form's markup and style from them when the page is built,
// so that the browser paints the form before any script has run. With them goes the
// verdict's explanation at start, which a phone shows under the result's title (as a phone
// reaches the sections, its suggestions undated until the page asks again): written in
// as well, it is there at the first paint, and nothing moves down when the script starts.
// The scheme's table too, with its marks at start: the page holds it from its build.
#include "json.h"

#include "form/form.h"
#include "present/compose.h"
#include "present/schemetable.h"
#include "scoring/fields.h"
#include "scoring/scoresheet.h"

#include <cstdio>
#include <string>

int main() {
    const pelmora::ScoreSheet sheet;
    std::string why;
    for (const pelmora::form::Control& c : pelmora::form::controls()) {
        const auto field = pelmora::fieldByName(c.name);
        if (c.kind == pelmora::form::Kind::Button && field)
            why = pelmora::tooltipText(sheet, *field, pelmora::View::Phone); // undated: built once
    }
    namespace table = pelmora::schemetable;
    std::string scheme = "{\"title\":" + pelmora::web::quoted(table::kTitle) + ",\"headers\":[";
    for (std::string_view header : table::kHeaders)
        scheme += pelmora::web::quoted(header) + (header == table::kHeaders.back() ? "]" : ",");
    const std::vector<std::string> marks = table::marks(sheet);
    scheme += ",\"rows\":[";
    for (std::size_t i = 0; i < table::rows().size(); ++i) {
        scheme += i ? ",[" : "[";
        for (const std::string& cell : table::rows()[i].cells)
            scheme += pelmora::web::quoted(cell) + ",";
        scheme += pelmora::web::quoted(marks[i]) + "]";
    }
    scheme += "]}";
    std::printf("{\"form\":%s,\"state\":%s,\"verdictWhy\":%s,\"scheme\":%s}\n",
                pelmora::web::formJson().c_str(), pelmora::web::stateJson(sheet).c_str(),
                pelmora::web::quoted(why).c_str(), scheme.c_str());
}
