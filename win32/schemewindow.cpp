/*
 * Shows the scoring scheme in its own window, owned by the main window, as a report-style list
 * view with one row per scheme row. Its last column holds the marks taken from the sheet. The
 * sheet subscription posts a single kMarkMessage while the window is visible, so a cascade of
 * writes leads to one pass of mark(). That pass sets only the cells that changed and records in
 * m_marked which rows now have a mark. customDraw reads m_marked to paint those rows bold on a
 * tinted background. Closing the window only hides it, and open() refreshes the marks before
 * showing it again, because updates are skipped while it is hidden.
 */
#include "schemewindow.h"

#include "controlids.h"
#include "present/schemetable.h"
#include "text.h"
#include "windowclass.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

namespace pelmora::win32 {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
// Posted once after an edit's cascade of writes: the marks are made once, not per write.
constexpr UINT kMarkMessage = WM_APP + 1;
constexpr int kListId = 1;
// The marked rows' background; their sign and word say it without colour.
constexpr COLORREF kMarkedBackground = RGB(255, 244, 204);

// The wide string outlives the synchronous SendMessageW, which is the only place its buffer is
// read.
void setCell(HWND list, int row, int column, const std::string& text) {
    std::wstring wide = widen(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

} // namespace

SchemeWindow::SchemeWindow(ScoreSheet& sheet, HWND owner, HFONT font) : m_sheet(sheet) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    registerWindowClass(kSchemeWindowClass, windowProc, true);
    m_window = CreateWindowExW(0, kSchemeWindowClass, widen(schemetable::kTitle).c_str(), kStyle,
                               CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner, nullptr,
                               GetModuleHandleW(nullptr), this);
    m_list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, widen(schemetable::kTitle).c_str(),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                 LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                             0, 0, 0, 0, m_window, reinterpret_cast<HMENU>(INT_PTR(kListId)),
                             GetModuleHandleW(nullptr), nullptr);
    // Double buffering avoids flicker when mark() redraws single rows.
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    SendMessageW(m_list, WM_SETFONT, WPARAM(font), FALSE);
    LOGFONTW bold{};
    // The bold font copies the list's font in every respect except weight, so marked rows keep the
    // same size.
    GetObjectW(font, sizeof bold, &bold);
    bold.lfWeight = FW_BOLD;
    m_bold = CreateFontIndirectW(&bold);

    for (std::size_t i = 0; i < schemetable::kColumns; ++i) {
        std::wstring header = widen(schemetable::kHeaders[i]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = header.data();
        column.iSubItem = int(i);
        SendMessageW(m_list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    const auto& rows = schemetable::rows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::wstring first = widen(rows[r].cells[0]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = int(r);
        item.pszText = first.data();
        // With iItem equal to r, each row is inserted at the end; its other columns are filled
        // through setCell.
        SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (std::size_t c = 1; c < rows[r].cells.size(); ++c)
            setCell(m_list, int(r), int(c), rows[r].cells[c]);
    }
    // m_marked must have one entry per row before mark() indexes it.
    m_marked.assign(rows.size(), false);
    mark();
    // The columns as wide as their widest cell or header; the window as wide as the list
    // and tall enough for every row where the screen allows.
    int width = 0;
    for (std::size_t i = 0; i < schemetable::kColumns; ++i) {
        SendMessageW(m_list, LVM_SETCOLUMNWIDTH, i, LVSCW_AUTOSIZE);
        const std::wstring header = widen(schemetable::kHeaders[i]);
        const int cells = int(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, i, 0));
        const int title = int(SendMessageW(m_list, LVM_GETSTRINGWIDTHW, 0,
                                           reinterpret_cast<LPARAM>(header.c_str()))) +
                          GetSystemMetrics(SM_CXEDGE) * 6;
        // The marks are bold, and change: their column keeps room for a long one.
        const int marks = i + 1 == schemetable::kColumns ? cells * 5 / 4 : 0;
        // For example, cells 120, header 90 and, for the last column, 120 × 5 / 4 = 150 give a
        // width of 150.
        SendMessageW(m_list, LVM_SETCOLUMNWIDTH, i, std::max({cells, title, marks}));
        width += int(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, i, 0));
    }
    // Room for the header too, a row's height or a little more.
    const DWORD fits = DWORD(
        SendMessageW(m_list, LVM_APPROXIMATEVIEWRECT, WPARAM(rows.size() + 2), MAKELPARAM(-1, -1)));
    // The list's width plus room for a vertical scroll bar and a small margin; the height comes
    // from HIWORD of the approximate view rectangle.
    RECT frame{0, 0, width + GetSystemMetrics(SM_CXVSCROLL) + 8, HIWORD(fits) + 8};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The height is capped at the work area's height, and the list scrolls beyond that.
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left,
                 std::min(frame.bottom - frame.top, LONG(work.bottom - work.top)),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_subscription = m_sheet.subscribe([this](Field) {
        // The pending flag lets further writes add nothing until mark() runs; a hidden window
        // skips the update because open() marks before showing.
        if (m_markPending || !IsWindowVisible(m_window))
            return;
        m_markPending = true;
        PostMessageW(m_window, kMarkMessage, 0, 0);
    });
}

SchemeWindow::~SchemeWindow() {
    m_sheet.unsubscribe(m_subscription);
    if (m_window) {
        // With the user data cleared, windowProc no longer finds this object for messages sent
        // while the window is being destroyed.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    if (m_bold)
        DeleteObject(m_bold);
}

// Only the cells whose mark changed are set: a screen reader hears of those alone.
void SchemeWindow::mark() {
    // The flag is cleared first, so a write that arrives during or after this pass posts a new
    // message.
    m_markPending = false;
    const std::vector<std::string> marks = schemetable::marks(m_sheet);
    const int last = int(schemetable::kColumns) - 1;
    for (std::size_t r = 0; r < marks.size(); ++r) {
        wchar_t shown[256] = {};
        LVITEMW item{};
        item.iSubItem = last;
        item.pszText = shown;
        item.cchTextMax = int(std::size(shown));
        SendMessageW(m_list, LVM_GETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
        // An unchanged cell is left alone, so its text and highlight are not reset.
        if (widen(marks[r]) == shown)
            continue;
        setCell(m_list, int(r), last, marks[r]);
        // An empty mark unmarks the row; the redraw makes customDraw apply the new state.
        m_marked[r] = !marks[r].empty();
        SendMessageW(m_list, LVM_REDRAWITEMS, r, r);
    }
}

void SchemeWindow::open() {
    // There are three cases: a hidden window is refreshed and shown, a minimised one is restored,
    // and in every case the window is raised and the list is focused.
    if (!IsWindowVisible(m_window)) {
        mark();
        ShowWindow(m_window, SW_SHOWNORMAL);
    } else if (IsIconic(m_window)) {
        ShowWindow(m_window, SW_RESTORE);
    }
    SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(m_window);
    SetFocus(m_list);
    // If no row has focus, the first row is focused and selected so the arrow keys have a starting
    // point.
    if (SendMessageW(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED) < 0) {
        LVITEMW item{};
        item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        item.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageW(m_list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    }
}

void SchemeWindow::copyTable() {
    copyText(m_window, schemetable::plainText(m_sheet));
}

LRESULT SchemeWindow::customDraw(NMLVCUSTOMDRAW& draw) const {
    switch (draw.nmcd.dwDrawStage) {
    // Asking for item notifications is what makes CDDS_ITEMPREPAINT arrive for each row.
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        const std::size_t row = draw.nmcd.dwItemSpec;
        if (row < m_marked.size() && m_marked[row]) {
            draw.clrTextBk = kMarkedBackground;
            SelectObject(draw.nmcd.hdc, m_bold);
            // CDRF_NEWFONT tells the list that the selected font changed; since no subitem stage
            // is requested, the whole row is drawn bold.
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    }
    }
    return CDRF_DODEFAULT;
}

LRESULT SchemeWindow::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_CLOSE:
        ShowWindow(m_window, SW_HIDE);
        return 0;
    case WM_SIZE:
        // For WM_SIZE, lParam carries the new client width and height, and the list fills them.
        MoveWindow(m_list, 0, 0, LOWORD(l), HIWORD(l), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(m_list);
        return 0;
    case kMarkMessage:
        mark();
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(l);
        if (header->hwndFrom != m_list)
            break;
        if (header->code == NM_CUSTOMDRAW)
            return customDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(l));
        if (header->code == LVN_KEYDOWN) {
            const WORD key = reinterpret_cast<NMLVKEYDOWN*>(l)->wVKey;
            // GetKeyState is negative while the key is held, so this copies the table on Ctrl+C.
            if (key == 'C' && GetKeyState(VK_CONTROL) < 0)
                copyTable();
            else if (key == VK_ESCAPE)
                ShowWindow(m_window, SW_HIDE);
        }
        break;
    }
    }
    return DefWindowProcW(m_window, message, w, l);
}

LRESULT CALLBACK SchemeWindow::windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = windowObject<SchemeWindow>(window, message, l);
    // Messages that arrive during CreateWindowExW, before m_window is set, go straight to
    // DefWindowProcW.
    if (self && self->m_window == window)
        return self->handle(message, w, l);
    return DefWindowProcW(window, message, w, l);
}

} // namespace pelmora::win32
