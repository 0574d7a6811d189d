#include "timewindow.h"

#include "chartpaint.h"
#include "controlids.h"
#include "present/compose.h"
#include "present/timeline.h"
#include "resources.h"
#include "text.h"
#include "windowclass.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace pelmora::win32 {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr UINT kUpdate = WM_APP + 1;           // posted after a write: one update per action
constexpr int kMargin = 8, kSentenceLines = 2; // pixels at 96 dpi; lines of the sentence
constexpr int kTableHeight = 200;

int scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, int(dpi), 96);
}

} // namespace

TimeWindow::TimeWindow(ScoreSheet& sheet, HWND owner) : m_sheet(sheet) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    registerWindowClass(kTimeWindowClass, windowProc, true);
    WNDCLASSEXW chart{};
    chart.cbSize = sizeof chart;
    chart.lpfnWndProc = chartProc;
    chart.hInstance = GetModuleHandleW(nullptr);
    chart.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    chart.lpszClassName = kChartClass;
    RegisterClassExW(&chart);

    m_window =
        CreateWindowExW(0, kTimeWindowClass, widen(kPathTitle).c_str(), kStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, 100, 100, owner, nullptr, GetModuleHandleW(nullptr), this);
    m_dpi = GetDpiForWindow(m_window);
    m_sentence = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0,
                                 m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    m_chart = CreateWindowExW(0, kChartClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                              m_window, nullptr, GetModuleHandleW(nullptr), this);
    m_table = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, widen(kPathTitle).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER |
                                  LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                              0, 0, 0, 0, m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    ListView_SetExtendedListViewStyle(m_table, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int i = 0; i < 3; ++i) {
        std::wstring heading = widen(kPathColumns[i]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = heading.data();
        column.cx = scaled(i == 2 ? 200 : 80, m_dpi);
        ListView_InsertColumn(m_table, i, &column);
    }
    layout();
    m_subscription = m_sheet.subscribe([this](Field) {
        if (m_pending || !IsWindowVisible(m_window))
            return;
        m_pending = true;
        PostMessageW(m_window, kUpdate, 0, 0);
    });
}

TimeWindow::~TimeWindow() {
    m_sheet.unsubscribe(m_subscription);
    if (m_window && IsWindow(m_window)) {
        SetWindowLongPtrW(m_chart, GWLP_USERDATA, 0);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    if (m_font)
        DeleteObject(m_font);
}

void TimeWindow::layout() {
    if (m_font)
        DeleteObject(m_font);
    m_font = CreateFontW(-scaled(kChartFontSize, m_dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         systemHasSong() ? GB2312_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, songFace().c_str());
    for (HWND child : {m_sentence, m_chart, m_table})
        SendMessageW(child, WM_SETFONT, WPARAM(m_font), TRUE);
    const int margin = scaled(kMargin, m_dpi), width = scaled(kChartWidth, m_dpi);
    const int line = scaled(kChartFontSize + 4, m_dpi);
    int top = margin;
    MoveWindow(m_sentence, margin, top, width, line * kSentenceLines, TRUE);
    top += line * kSentenceLines + margin;
    MoveWindow(m_chart, margin, top, width, scaled(kChartHeight, m_dpi), TRUE);
    top += scaled(kChartHeight, m_dpi) + margin;
    MoveWindow(m_table, margin, top, width, scaled(kTableHeight, m_dpi), TRUE);
    top += scaled(kTableHeight, m_dpi) + margin;
    RECT frame{0, 0, width + 2 * margin, top};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, m_dpi);
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TimeWindow::open() {
    update();
    if (IsIconic(m_window))
        ShowWindow(m_window, SW_RESTORE);
    ShowWindow(m_window, SW_SHOW);
    SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(m_window);
    SetFocus(m_chart);
}

bool TimeWindow::translate(MSG& message) {
    if (!m_window || (message.hwnd != m_window && !IsChild(m_window, message.hwnd)))
        return false;
    return IsDialogMessageW(m_window, &message);
}

void TimeWindow::update() {
    m_pending = false;
    const Path later = path(m_sheet, today());
    const std::wstring sentence = widen(pathSentence(later));
    SetWindowTextW(m_sentence, sentence.c_str());
    // The chart is heard by its sentence (its name) when it is reached, not when it changes.
    SetWindowTextW(m_chart, sentence.c_str());
    m_model = chartOf(later);
    InvalidateRect(m_chart, nullptr, TRUE);

    SendMessageW(m_table, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(m_table);
    const std::vector<PathRow> rows = pathTable(later);
    for (int i = 0; i < int(rows.size()); ++i) {
        const PathRow& row = rows[std::size_t(i)];
        int column = 0;
        for (const std::string& cell : {row.month, row.total, row.why}) {
            std::wstring text = widen(cell);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.iSubItem = column;
            item.pszText = text.data();
            if (column++ == 0)
                ListView_InsertItem(m_table, &item);
            else
                ListView_SetItem(m_table, &item);
        }
    }
    ListView_SetColumnWidth(m_table, 2, LVSCW_AUTOSIZE_USEHEADER);
    SendMessageW(m_table, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_table, nullptr, TRUE);
}

void TimeWindow::paintChart(HDC dc, const RECT& box) const {
    win32::paintChart(dc, m_model, box, m_dpi / 96.0, m_font);
}

LRESULT CALLBACK TimeWindow::chartProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = windowObject<TimeWindow>(window, message, l);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT box{};
        GetClientRect(window, &box);
        if (self)
            self->paintChart(dc, box);
        if (GetFocus() == window)
            DrawFocusRect(dc, &box);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    }
    return DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK TimeWindow::windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = windowObject<TimeWindow>(window, message, l);
    if (self) {
        switch (message) {
        case kUpdate:
            self->update();
            return 0;
        case WM_COMMAND:
            if (LOWORD(w) == IDCANCEL) // Escape
                ShowWindow(window, SW_HIDE);
            return 0;
        case WM_CLOSE:
            ShowWindow(window, SW_HIDE);
            return 0;
        case WM_DPICHANGED: {
            self->m_dpi = HIWORD(w);
            const RECT* suggested = reinterpret_cast<const RECT*>(l);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            self->layout();
            return 0;
        }
        }
    }
    return DefWindowProcW(window, message, w, l);
}

} // namespace pelmora::win32
