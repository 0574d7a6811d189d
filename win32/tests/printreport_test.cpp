// The report as the Windows view prints it, drawn on an enhanced metafile's device context
// (what a printer's spooler records) under Wine: its text, recorded as text, in reading
// order; none of the form's commands; and the QR code's modules, played back onto a bitmap,
// dark and light as the encoder's matrix says. The print dialog itself and a real printer
// driver are not reachable under Wine's headless session.
#include "form/fragment.h"
#include "pelmora/pageaddress.h"
#include "present/compose.h"
#include "present/report.h"
#include "win32/printreport.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace pelmora;
using namespace pelmora::report;

namespace {

constexpr double kUnits = 100; // logical units a millimetre: 0.01 mm, the metafile's own

// The report drawn on a metafile of one A4 page, in 0.01 mm.
HENHMETAFILE recorded(const Report& report) {
    const RECT frame{0, 0, int(kPageWidth * kUnits), int(kPageHeight * kUnits)};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, L"Pelmora\0report\0");
    HDC screen = GetDC(nullptr);
    const double perMm = GetDeviceCaps(screen, HORZRES) / double(GetDeviceCaps(screen, HORZSIZE));
    const double perMmY = GetDeviceCaps(screen, VERTRES) / double(GetDeviceCaps(screen, VERTSIZE));
    ReleaseDC(nullptr, screen);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, frame.right, frame.bottom, nullptr);
    SetViewportExtEx(dc, int(kPageWidth * perMm), int(kPageHeight * perMmY), nullptr);
    win32::paintReport(dc, report, layOut(report), kUnits);
    return CloseEnhMetaFile(dc);
}

// Every text the metafile records, in the order drawn, one a line.
std::string recordedText(HENHMETAFILE file) {
    std::wstring text;
    EnumEnhMetaFile(
        nullptr, file,
        [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM into) -> int {
            if (record->iType == EMR_EXTTEXTOUTW) {
                const auto* out = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
                const auto* chars = reinterpret_cast<const wchar_t*>(
                    reinterpret_cast<const BYTE*>(record) + out->emrtext.offString);
                reinterpret_cast<std::wstring*>(into)
                    ->append(chars, out->emrtext.nChars)
                    .append(L"\n");
            }
            return 1;
        },
        &text, nullptr);
    return win32::narrow(text);
}

struct Case {
    const char* name;
    const char* education;
    const char* age;
};

class PrintReportTest : public ::testing::TestWithParam<Case> {};

TEST_P(PrintReportTest, TextInOrderAndTheCodesModules) {
    ScoreSheet sheet;
    sheet.setText(Field::选择学历, GetParam().education);
    sheet.setText(Field::年龄, GetParam().age);
    const Report report = win32::sheetReport(sheet);
    HENHMETAFILE file = recorded(report);
    ASSERT_NE(file, nullptr);

    const std::string text = recordedText(file);
    const std::string sentence = pathSentence(path(sheet, today()));
    const std::string link = form::situationLink(sheet, kPageAddress);
    std::size_t at = 0;
    for (const std::string& expected :
         std::vector<std::string>{"Pelmora 评分明细", "合计得分", sheet.text(Field::合计得分),
                                  "评分结果：" + sheet.text(Field::评分结果),
                                  sentence.substr(0, sentence.find("，")), "评分标准", link}) {
        const std::size_t found = text.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << " after " << at << " in\n" << text;
        at = found;
    }
    for (const char* command : {"重置", "身份证解读", "统一（月）", "复制评分明细"})
        EXPECT_EQ(text.find(command), std::string::npos) << command;

    // Played back at 10 pixels a millimetre: each module's middle as the matrix has it.
    constexpr int kPerMm = 10;
    const int width = int(kPageWidth * kPerMm), height = int(kPageHeight * kPerMm);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(PlayEnhMetaFile(memory, file, &all));
    GdiFlush();
    const PrintedPage page = layOut(report);
    ASSERT_GT(report.qr.size, 0);
    const double module = page.qrBox.width / (report.qr.size + 2 * kQrQuietZone);
    int wrong = 0;
    for (int y = 0; y < report.qr.size; ++y)
        for (int x = 0; x < report.qr.size; ++x) {
            const int px = int((page.qrBox.left + (x + kQrQuietZone + 0.5) * module) * kPerMm);
            const int py = int((page.qrBox.top + (y + kQrQuietZone + 0.5) * module) * kPerMm);
            const auto pixel = static_cast<const std::uint32_t*>(bits)[py * width + px];
            const bool dark = (pixel & 0xFF) < 128;
            wrong += dark != report.qr.dark(x, y);
        }
    EXPECT_EQ(wrong, 0);
    // Nothing drawn below the bottom margin.
    int inkBelow = 0;
    for (int y = int((kPageHeight - kMargin) * kPerMm) + 2; y < height; ++y)
        for (int x = 0; x < width; ++x)
            inkBelow += (static_cast<const std::uint32_t*>(bits)[y * width + x] & 0xFF) < 128;
    EXPECT_EQ(inkBelow, 0);
    if (const char* keep = std::getenv("PELMORA_KEEP_REPORT")) {
        // The page as played back, a picture for the documentation.
        const std::string name = std::string(keep) + "-" + GetParam().name + ".bmp";
        const DWORD size = DWORD(width) * DWORD(height) * 4;
        BITMAPFILEHEADER header{0x4D42,
                                DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size),
                                0, 0, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
        if (FILE* out = std::fopen(name.c_str(), "wb")) {
            std::fwrite(&header, sizeof header, 1, out);
            std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
            std::fwrite(bits, size, 1, out);
            std::fclose(out);
        }
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteEnhMetaFile(file);
}

const Case kCases[] = {
    {"Passing", "全日制本科有学位", "30"},
    {"Short", "全日制本科", "30"},
    {"AgeNotANumber", "全日制本科", "abc"},
};

INSTANTIATE_TEST_SUITE_P(Situations, PrintReportTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
