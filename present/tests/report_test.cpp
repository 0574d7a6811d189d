// The report on paper, as data: its parts in order, its page never overflowing, what is cut
// and said to be, and its QR code read back by a real decoder.
#include "present/report.h"

#include "present/schemetable.h"

#include "sheetsteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

using namespace pelmora;
using namespace pelmora::report;
using namespace pelmora::testing;

namespace {

constexpr Date kDay{2026, 12, 10};
const std::string kLink = "https://www.vastrel.example/pelmora/#v1&edu=3&age=30&pen=12";

const Steps kPassing{{Field::ID, "44030119950307123X"},
                     {Field::选择学历, "全日制本科有学位"},
                     {Field::房产状况, "有房无按揭"},
                     {Field::统一年数, "5"},
                     {Field::公司申办, "1"}};
const Steps kFailing{{Field::选择学历, "全日制本科"},
                     {Field::年龄, "30"},
                     {Field::养老月数, "12"},
                     {Field::医疗月数, "12"}};
const Steps kNeverPassing{{Field::选择学历, "非全日制大专或高技"},
                          {Field::年龄, "30"},
                          {Field::房产状况, "居住证"},
                          {Field::居住时长, "3400"}};

// Every text of the laid-out page, in reading order, as one string.
std::string pageText(const PrintedPage& page) {
    std::string text;
    for (const PrintText& t : page.texts)
        text += t.text + "\n";
    return text;
}

// Where each needle first stands in the page's text, in order; npos for one missing.
void expectInOrder(const std::string& text, const std::vector<std::string>& needles) {
    std::size_t at = 0;
    for (const std::string& needle : needles) {
        const std::size_t found = text.find(needle, at);
        ASSERT_NE(found, std::string::npos) << "“" << needle << "” after byte " << at << " in\n"
                                            << text;
        at = found + needle.size();
    }
}

void expectOnThePage(const PrintedPage& page) {
    for (const PrintText& t : page.texts) {
        EXPECT_GE(t.size, kBodySize) << t.text;
        EXPECT_GE(t.x, kMargin - 1e-9) << t.text;
        EXPECT_LE(t.x + textWidth(t.text, t.size), kPageWidth - kMargin + 1e-9) << t.text;
        EXPECT_LE(t.y + t.size * kLineSpacing * kMillimetresPerPoint, kPageHeight - kMargin + 1e-9)
            << t.text;
    }
    EXPECT_LE(page.bottom, kPageHeight - kMargin);
    for (const PrintBox& box : {page.chartBox, page.qrBox})
        EXPECT_LE(box.top + box.height, kPageHeight - kMargin);
}

struct Case {
    const char* name;
    Steps steps;
    std::vector<std::string> inOrder; // besides the headings, which every case checks
    Plan plan = {};
};

const Case kCases[] = {
    {"Passing",
     kPassing,
     {"Pelmora 评分明细", "2026年12月10日", "公司申办", "已勾选", "合计得分",
      "评分结果：积分通过，马上入户", "照现状，五年内一直积分通过"}},
    {"Failing",
     kFailing,
     {"选择学历", "全日制本科", "评分结果：差一点，考证入户", "1. 房产状况改为", "照现状，",
      "▶ 当前："}},
    {"NeverPassing", kNeverPassing, {"居住时长", "3400", "照现状五年内达不到：最高 75 分"}},
    {"NotANumber", {{Field::年龄, "四十"}}, {"四十", "无法推算：年龄“四十”不是数字"}},
    {"WithAPlan",
     kFailing,
     {"照此本月即积分通过", "照现状，", "计划：2027年6月：学历改为“全日制本科有学位”",
      "按计划，2027年6月"},
     {{6, Field::选择学历, "全日制本科有学位"}}},
};

class ReportTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReportTest, PartsInOrderOnOnePage) {
    ScoreSheet sheet(fixedYear);
    play(sheet, GetParam().steps);
    const Report full = compose(sheet, kDay, kLink, GetParam().plan);
    const std::vector<PartKind> order{PartKind::Title, PartKind::Situation, PartKind::Scores,
                                      PartKind::Why,   PartKind::Path,      PartKind::Scheme,
                                      PartKind::Link,  PartKind::Version};
    ASSERT_EQ(full.parts.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(full.parts[i].kind, order[i]);

    const Report report = fitted(full);
    const PrintedPage page = layOut(report);
    expectOnThePage(page);
    const std::string text = pageText(page);
    expectInOrder(text, {"填写", "得分", "评分结果：", "说明和提分建议", "入户时间推算", "评分标准",
                         "链接", kLink, "Pelmora 0."});
    expectInOrder(text, GetParam().inOrder);
    // The marked rows of 评分标准 survive every cut but the last.
    const Table& scheme = report.part(PartKind::Scheme).table;
    if (!report.cut.empty() && !scheme.rows.empty()) {
        EXPECT_TRUE(
            std::all_of(scheme.marked.begin(), scheme.marked.end(), [](bool m) { return m; }));
    }
    // Said on the page when anything was cut.
    EXPECT_EQ(text.find("限于一页，未印出") != std::string::npos, !report.cut.empty());
    EXPECT_EQ(page.qrBox.width > 0, true);
}

INSTANTIATE_TEST_SUITE_P(Situations, ReportTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest texts a user can bring: every box pasted full, the ID box too; and the longest
// link a fragment makes. Every cut is taken in order and the page still holds.
TEST(ReportLongest, CutInOrderAndNeverOverflows) {
    ScoreSheet sheet(fixedYear);
    const std::string pasted(5000, 'W');
    for (Field field : {Field::ID, Field::年龄, Field::居住时长, Field::养老月数, Field::医疗月数,
                        Field::工伤月数, Field::生育险月数, Field::失业月数})
        ASSERT_TRUE(sheet.setText(field, pasted));
    sheet.setChecked(true);
    const Report report =
        fitted(compose(sheet, kDay, "https://p.example/#" + std::string(2000, 'W')));
    const PrintedPage page = layOut(report);
    expectOnThePage(page);
    const std::string text = pageText(page);
    EXPECT_NE(text.find("WWW…"), std::string::npos);
    EXPECT_NE(text.find("链接只印出前 299 个字符，二维码中是全部。"), std::string::npos);
    EXPECT_EQ(report.cut,
              (std::vector<std::string>{"各项得分的说明", "提分建议中另外 2 条", "评分标准"}));
}

TEST(ReportCuts, StatedOrderAtAFailingSituation) {
    ScoreSheet sheet(fixedYear);
    play(sheet, kFailing);
    const Report report = fitted(compose(sheet, kDay, kLink));
    // What this situation loses, in the order the page states: pinned so that a change of
    // the layout that cuts more is seen.
    EXPECT_EQ(report.cut, (std::vector<std::string>{"评分标准中另外 25 条", "得分说明中后 5 条"}));
}

// A page opened from disk has no link: no code, and no heading over nothing.
TEST(ReportWithoutLink, NoCodeNoHeading) {
    ScoreSheet sheet(fixedYear);
    const PrintedPage page = layOut(fitted(compose(sheet, kDay, "")));
    EXPECT_EQ(page.qrBox.width, 0);
    EXPECT_EQ(pageText(page).find("链接"), std::string::npos);
    expectOnThePage(page);
}

TEST(ReportShortened, EllipsisWithinTheCharacterCount) {
    EXPECT_EQ(shortened("四十岁", 3), "四十岁");
    EXPECT_EQ(shortened("四十岁了", 3), "四十…");
    EXPECT_EQ(shortened("abcdef", 4), "abc…");
}

// What a command prints; empty when it cannot run (zbarimg is a Linux program: a build's
// tests under Wine have none).
std::string output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string read;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        read += buffer;
    return read;
}

// The code, drawn one pixel a module with its quiet zone and scaled up, read by zbarimg.
TEST(ReportQrCode, DecodesToTheLink) {
    EXPECT_EQ(qrMatrix(std::string(3000, 'a')).size, 0); // over what a code holds
    if (output("zbarimg --version 2>/dev/null").empty())
        GTEST_SKIP() << "no zbarimg here (zbar-tools)";
    const QrMatrix matrix = qrMatrix(kLink);
    ASSERT_GT(matrix.size, 0);
    constexpr int kScale = 4;
    const int side = (matrix.size + 2 * kQrQuietZone) * kScale;
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("report-qr-" + std::to_string(::getpid()) + ".pbm");
    {
        std::ofstream out(file);
        out << "P1\n" << side << " " << side << "\n";
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const int mx = x / kScale - kQrQuietZone, my = y / kScale - kQrQuietZone;
                const bool dark = mx >= 0 && my >= 0 && mx < matrix.size && my < matrix.size &&
                                  matrix.dark(mx, my);
                out << (dark ? "1 " : "0 ");
            }
            out << "\n";
        }
    }
    const std::string read = output("zbarimg --quiet --raw '" + file.string() + "' 2>/dev/null");
    std::filesystem::remove(file);
    EXPECT_EQ(read, kLink + "\n");
}

} // namespace
