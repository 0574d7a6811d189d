// The whole points scheme as one table, composed from scoring/scheme.h, with the rows
// that apply to a sheet marked. Every view shows these cells as they are: the Qt and
// Win32 windows 评分标准, the page's table, and the plain text copied from them.
#pragma once

#include "whatif.h"

#include "scoring/scoresheet.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::schemetable {

inline constexpr std::string_view kTitle = "评分标准";
// Columns: the category, the condition, the points the scheme gives, and the user's mark.
inline constexpr std::array<std::string_view, 4> kHeaders{"类别", "条件", "得分", "你的情况"};
inline constexpr std::size_t kColumns = kHeaders.size();
// Every mark begins so: a sign and a word, for those who see no colour and for a screen
// reader, which reads the cell with its header.
inline constexpr std::string_view kMark = "▶ 当前：";
// Where the whole table is, the last line of each score's tooltip and of F1: F3 opens the
// windows and brings the page's section into view.
inline constexpr std::string_view kWhereIsTable = "全部评分标准见“评分标准”（按 F3）。";

// A fresh sheet given these inputs shows `text` in `field`: the row's points at one end
// of its condition, which the tests check against the real rules.
struct Sample {
    Change inputs;
    Field field;
    std::string text;
};

struct Row {
    std::array<std::string, 3> cells; // 类别, 条件, 得分
    std::vector<Sample> samples;      // empty for a row that states no points of its own
};

// The rows in the form's order: 学历, 年龄, 生育, 住房, 社保, 合计. The same for every sheet.
const std::vector<Row>& rows();

// The mark of each row for this sheet: kMark and what the row gives the user now (the
// age, the years counted, the points), or empty for a row that does not apply.
std::vector<std::string> marks(const ScoreSheet& sheet);

// The table as plain text: the title, then the header and every row, cells separated by
// tabs (so that it pastes into a spreadsheet as a table), lines by "\n".
std::string plainText(const ScoreSheet& sheet);

} // namespace pelmora::schemetable
