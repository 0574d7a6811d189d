/*
 * Builds and runs the window that shows the sheet's path over the coming months: a sentence
 * static, a chart control painted from a Chart model, a report list-view of rows, and a group of
 * plan controls with a live region. The constructor creates every child at zero size and calls
 * layout(), which places them from the DPI and then sizes the frame to fit. update() works the
 * path out with and without m_plan and refills every control; it runs on open(), after each plan
 * command through planEdited(), and when a sheet write posts kUpdate while the window is shown.
 */
#include "timewindow.h"

#include "chartpaint.h"
#include "controlids.h"
#include "present/compose.h"
#include "present/timeline.h"
#include "present/whatif.h"
#include "resources.h"
#include "text.h"
#include "windowclass.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pelmora::win32 {

namespace {

// Also given to AdjustWindowRectExForDpi in layout(), so the outer size worked out there matches
// the window's real style.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
// Handled in windowProc by update(), which clears m_pending so that the next sheet write can post
// again.
constexpr UINT kUpdate = WM_APP + 1;           // posted after a write: one update per action
constexpr int kMargin = 8, kSentenceLines = 2; // pixels at 96 dpi; lines of the sentence
constexpr int kTableHeight = 200;
constexpr int kRowHeight = 24, kLabelWidth = 84, kButtonWidth = 100; // the plan's rows
constexpr int kItemsHeight = 72;                                     // the plan's list

// Creates a visible child at zero size for layout() to place later; the id goes in as the HMENU,
// which for a child window is its control id, seen again in WM_COMMAND.
HWND child(HWND parent, const wchar_t* type, std::string_view text, DWORD style, int id = 0,
           DWORD extended = 0) {
    return CreateWindowExW(extended, type, widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0,
                           0, 0, parent, reinterpret_cast<HMENU>(INT_PTR(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// box picks the list-box messages instead of the combo-box ones; the control is emptied first, so
// a refill replaces its entries rather than appending to them.
void fill(HWND list, const std::vector<std::string>& texts, bool box = false) {
    SendMessageW(list, box ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
    for (const std::string& text : texts)
        SendMessageW(list, box ? LB_ADDSTRING : CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(widen(text).c_str()));
}

// Returns the selected index, or -1 when nothing is selected; callers clamp it or test for a
// negative.
int picked(HWND list, bool box = false) {
    return int(SendMessageW(list, box ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
}

// Turns a length in 96-dpi pixels into one at the window's DPI, rounded; at 144 dpi kMargin 8
// becomes MulDiv(8, 144, 96) = 12.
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

    // Created at a placeholder 100 by 100; layout() later sets the real size from the content. The
    // same this is given to the chart, and both procs look it up through windowObject with the
    // message's lParam.
    m_window =
        CreateWindowExW(0, kTimeWindowClass, widen(kPathTitle).c_str(), kStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, 100, 100, owner, nullptr, GetModuleHandleW(nullptr), this);
    // Read once the window exists, since the DPI depends on its monitor; WM_DPICHANGED updates it
    // later.
    m_dpi = GetDpiForWindow(m_window);
    m_sentence = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0,
                                 m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    m_chart = CreateWindowExW(0, kChartClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                              m_window, reinterpret_cast<HMENU>(INT_PTR(kPathChartId)),
                              GetModuleHandleW(nullptr), this);
    m_table = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, widen(kPathTitle).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER |
                                  LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                              0, 0, 0, 0, m_window, reinterpret_cast<HMENU>(INT_PTR(kPathTableId)),
                              GetModuleHandleW(nullptr), nullptr);
    ListView_SetExtendedListViewStyle(m_table, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);

    // The plan: each list named by the static before it (its label), each command by its
    // text; in the tab order they are created in. The live region comes last.
    const HWND group = child(m_window, L"BUTTON", kPlanTitle, BS_GROUPBOX);
    m_planSentence = child(m_window, L"STATIC", "", SS_LEFT);
    // labelled adds a (label, control) pair to m_planRows and button adds (button, nullptr);
    // layout() tells the two kinds apart by the null second, so the order of the calls below is
    // both the order on screen and the tab order.
    auto labelled = [&](std::string_view caption, const wchar_t* type, DWORD style, int id) {
        const HWND label = child(m_window, L"STATIC", caption, SS_LEFT);
        const HWND control =
            child(m_window, type, "", style | WS_TABSTOP | WS_VSCROLL, id, WS_EX_CLIENTEDGE);
        m_planRows.emplace_back(label, control);
        m_annotations.name(control, caption); // where annotations are taken; else the label
        return control;
    };
    auto button = [&](std::string_view caption, int id) {
        const HWND made = child(m_window, L"BUTTON", caption, BS_PUSHBUTTON | WS_TABSTOP, id);
        m_planRows.emplace_back(made, nullptr);
        return made;
    };
    m_change = labelled(kPlanChange, L"COMBOBOX", CBS_DROPDOWNLIST, kPlanChangeId);
    m_month = labelled(kPlanMonth, L"COMBOBOX", CBS_DROPDOWNLIST, kPlanMonthId);
    button(kPlanAdd, kPlanAddId);
    m_items = labelled(kPlanItems, L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kPlanItemsId);
    button(kPlanRedate, kPlanRedateId);
    button(kPlanRemove, kPlanRemoveId);
    m_suggestion = labelled(kPlanSuggestion, L"COMBOBOX", CBS_DROPDOWNLIST, kPlanSuggestionId);
    button(kPlanAddSuggestion, kPlanAddSuggestionId);
    // The group box goes in at index 0 after the rest, because layout()'s row loop starts at 1 and
    // the box is sized last from the height the rows reach.
    m_planRows.insert(m_planRows.begin(), {group, nullptr});
    // The change list is filled from plannableChanges() in order, so a combo index is an index
    // into that vector; command() relies on this when it calls plannableChanges() again.
    std::vector<std::string> changes;
    for (const PlanItem& item : plannableChanges())
        changes.push_back(planItemText(item));
    fill(m_change, changes);
    // Selects the first change, so Add works before any choice is made.
    SendMessageW(m_change, CB_SETCURSEL, 0, 0);
    m_live = std::make_unique<LiveRegion>(m_window, kPlanLiveRegionId, m_annotations);
    layout();
    // The callback only posts: m_pending folds a cascade of field writes into one kUpdate, and
    // writes while the window is hidden are dropped because open() calls update() before showing
    // it.
    m_subscription = m_sheet.subscribe([this](Field) {
        if (m_pending || !IsWindowVisible(m_window))
            return;
        m_pending = true;
        PostMessageW(m_window, kUpdate, 0, 0);
    });
}

TimeWindow::~TimeWindow() {
    // Unsubscribing comes first, so no write during teardown can post to a window being destroyed.
    m_sheet.unsubscribe(m_subscription);
    if (m_window && IsWindow(m_window)) {
        // Both windows' GWLP_USERDATA is zeroed before DestroyWindow, so the messages sent while
        // they are destroyed reach no object through that slot; the font is deleted only after the
        // controls using it are gone.
        SetWindowLongPtrW(m_chart, GWLP_USERDATA, 0);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    if (m_font)
        DeleteObject(m_font);
}

// Recreates the font at the current DPI, then places everything from the top down, adding each
// height to top; the window's client height is the last top, so it runs on construction and again
// on each DPI change.
void TimeWindow::layout() {
    if (m_font)
        DeleteObject(m_font);
    // A negative height asks GDI for that character height in pixels rather than the cell height.
    m_font = CreateFontW(-scaled(kChartFontSize, m_dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         systemHasSong() ? GB2312_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, songFace().c_str());
    for (HWND each : {m_sentence, m_chart, m_table, m_planSentence})
        SendMessageW(each, WM_SETFONT, WPARAM(m_font), TRUE);
    // Buttons have a null second, so each pair's members are checked before the font is sent.
    for (const auto& [first, second] : m_planRows) {
        for (HWND each : {first, second}) {
            if (each)
                SendMessageW(each, WM_SETFONT, WPARAM(m_font), TRUE);
        }
    }
    const int margin = scaled(kMargin, m_dpi), width = scaled(kChartWidth, m_dpi);
    // A text line is the font size plus 4 pixels, scaled; each sentence static is kSentenceLines
    // such lines tall.
    const int line = scaled(kChartFontSize + 4, m_dpi);
    int top = margin;
    MoveWindow(m_sentence, margin, top, width, line * kSentenceLines, TRUE);
    top += line * kSentenceLines + margin;
    MoveWindow(m_chart, margin, top, width, scaled(kChartHeight, m_dpi), TRUE);
    top += scaled(kChartHeight, m_dpi) + margin;
    MoveWindow(m_table, margin, top, width, scaled(kTableHeight, m_dpi), TRUE);
    top += scaled(kTableHeight, m_dpi) + margin;

    // The plan's group: its sentence, then a row per list (label, list) with its commands
    // at the right, the list of changes taller.
    const int row = scaled(kRowHeight, m_dpi), label = scaled(kLabelWidth, m_dpi);
    const int buttonWidth = scaled(kButtonWidth, m_dpi), gap = scaled(4, m_dpi);
    const int groupTop = top;
    // Leaves room for the group box's caption line above the plan's sentence.
    top += line + gap;
    MoveWindow(m_planSentence, margin * 2, top, width - 2 * margin, line * kSentenceLines, TRUE);
    top += line * kSentenceLines + gap;
    // The list keeps a label column on its left, a button column on its right and two gaps; at 96
    // dpi that is width - 16 - 84 - 100 - 8, or width - 208.
    const int listWidth = width - 2 * margin - label - buttonWidth - 2 * gap;
    HWND lastList = nullptr;
    int buttonTop = top;
    // A list row starts no higher than the bottom of the buttons beside the list before it.
    // Tracing at 96 dpi from top T: change at T with Add at T; month at T + 28; items at T + 56,
    // its Redate and Remove at T + 56 and T + 84; suggestion at max(T + 56 + 76, T + 56 + 56) = T
    // + 132.
    for (std::size_t i = 1; i < m_planRows.size(); ++i) {
        const auto& [first, second] = m_planRows[i];
        if (second) {
            const bool items = second == m_items;
            if (lastList)
                top = std::max(top, buttonTop);
            buttonTop = top;
            const int height = items ? scaled(kItemsHeight, m_dpi) : row;
            // The label sits one gap lower and one gap shorter than the row, so its text lines up
            // with the box beside it.
            MoveWindow(first, margin * 2, top + gap, label, row - gap, TRUE);
            // A drop-down list's height is its box and its open list together.
            MoveWindow(second, margin * 2 + label, top, listWidth, items ? height : row * 8, TRUE);
            top += height + gap;
            lastList = second;
        } else {
            // Buttons sit at the right edge of the content, stacked from the top of the list they
            // follow.
            MoveWindow(first, width - buttonWidth, buttonTop, buttonWidth, row, TRUE);
            buttonTop += row + gap;
        }
    }
    // The group ends below whichever is lower, the last list or its buttons.
    top = std::max(top, buttonTop) + gap;
    MoveWindow(m_planRows[0].first, margin, groupTop, width, top - groupTop, TRUE);
    top += margin;
    // Client area: the content width with a margin on each side, and the height reached;
    // AdjustWindowRectExForDpi turns it into the outer size for this style and DPI, with no menu.
    RECT frame{0, 0, width + 2 * margin, top};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, m_dpi);
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TimeWindow::open() {
    // Runs before showing, because updates posted while the window was hidden were dropped.
    update();
    // SW_SHOW alone does not restore a minimized window, hence SW_RESTORE first.
    if (IsIconic(m_window))
        ShowWindow(m_window, SW_RESTORE);
    ShowWindow(m_window, SW_SHOW);
    SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(m_window);
    SetFocus(m_chart);
}

bool TimeWindow::translate(MSG& message) {
    // Only messages for this window or its children go to IsDialogMessageW, which moves focus on
    // Tab among WS_TABSTOP controls and turns Escape into WM_COMMAND IDCANCEL, which windowProc
    // hides.
    if (!m_window || (message.hwnd != m_window && !IsChild(m_window, message.hwnd)))
        return false;
    return IsDialogMessageW(m_window, &message);
}

void TimeWindow::update() {
    // Cleared first, so a write made during this update posts a new one.
    m_pending = false;
    const Date now = today();
    const Path later = path(m_sheet, now);
    // Two paths: later without the plan and planned with m_plan; withPlan holds only when the
    // planned path has planned entries.
    const Path planned = path(m_sheet, now, m_plan);
    const bool withPlan = !planned.planned.empty();
    const std::wstring sentence = widen(pathSentence(later));
    SetWindowTextW(m_sentence, sentence.c_str());
    SetWindowTextW(m_planSentence, widen(pelmora::planSentence(planned, later)).c_str());
    // The chart is heard by its sentence (its name) when it is reached, not when it changes.
    SetWindowTextW(
        m_chart, (sentence + (withPlan ? widen("；" + pelmora::planSentence(planned, later)) : L""))
                     .c_str());
    m_model = withPlan ? chartOf(later, planned) : chartOf(later);
    InvalidateRect(m_chart, nullptr, TRUE);

    // Redraw is off while rows are rebuilt, then switched back on and the table invalidated, so it
    // repaints once rather than per item.
    SendMessageW(m_table, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(m_table);
    // The columns, as the plan has them.
    const int columns = withPlan ? 4 : 3;
    // Columns are rebuilt only when their count changes between 3 and 4, deleted from the last
    // down. Widths at 96 dpi: with a plan 80, 52, 52, 200; without 80, 80, 200.
    if (columns != m_columns) {
        while (m_columns > 0)
            ListView_DeleteColumn(m_table, --m_columns);
        for (int i = 0; i < columns; ++i) {
            std::wstring heading = widen(withPlan ? kPlanColumns[i] : kPathColumns[i]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = heading.data();
            column.cx = scaled(i == columns - 1 ? 200 : i == 0 || !withPlan ? 80 : 52, m_dpi);
            ListView_InsertColumn(m_table, i, &column);
        }
        m_columns = columns;
    }
    const std::vector<PathRow> rows = withPlan ? pathTable(later, planned) : pathTable(later);
    for (int i = 0; i < int(rows.size()); ++i) {
        const PathRow& row = rows[std::size_t(i)];
        const std::vector<std::string> cells =
            withPlan ? std::vector{row.month, row.total, row.planned, row.why}
                     : std::vector{row.month, row.total, row.why};
        int column = 0;
        for (const std::string& cell : cells) {
            std::wstring text = widen(cell);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.iSubItem = column;
            item.pszText = text.data();
            // The first cell inserts the row; the rest set its subitems in the order of the cells
            // vector.
            if (column++ == 0)
                ListView_InsertItem(m_table, &item);
            else
                ListView_SetItem(m_table, &item);
        }
    }
    // The last column is then widened to fit its content or its heading, whichever is wider.
    ListView_SetColumnWidth(m_table, columns - 1, LVSCW_AUTOSIZE_USEHEADER);
    SendMessageW(m_table, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_table, nullptr, TRUE);

    // The months from this one, the plan's lines, and the suggestions of now.
    std::vector<std::string> months;
    // Offsets 0 to kPathMonths inclusive, so there are kPathMonths + 1 months, starting at this
    // one.
    for (int k = 0; k <= kPathMonths; ++k)
        months.push_back(planMonthText(now, k));
    // The chosen month is kept across the refill; before any choice picked gives -1 and the clamp
    // selects the first month.
    const int month = std::max(0, picked(m_month));
    fill(m_month, months);
    SendMessageW(m_month, CB_SETCURSEL, WPARAM(month), 0);
    const int selected = picked(m_items, true);
    std::vector<std::string> lines;
    for (const PlanItem& item : m_plan)
        lines.push_back(planItemLine(item, now));
    fill(m_items, lines, true);
    // The selection is kept, clamped to the last line after a removal; with no lines, or none
    // selected, min gives -1, which clears it.
    SendMessageW(m_items, LB_SETCURSEL, WPARAM(std::min(selected, int(lines.size()) - 1)), 0);
    std::vector<std::string> actions;
    for (const Suggestion& s : suggestions(m_sheet))
        actions.push_back(s.action);
    fill(m_suggestion, actions);
    // The first suggestion is selected; command() uses the picked index against a fresh
    // suggestions(m_sheet).
    SendMessageW(m_suggestion, CB_SETCURSEL, 0, 0);
}

// Refreshes at once rather than through a posted update, then announces once: a non-empty refusal
// as it is, else planMessage comparing the path with the plan to the one without.
void TimeWindow::planEdited(const std::string& refusal) {
    update();
    const Date now = today();
    m_live->say(refusal.empty() ? planMessage(path(m_sheet, now, m_plan), path(m_sheet, now))
                                : refusal);
}

void TimeWindow::command(int id) {
    const Date now = today();
    // Read before the switch: the month clamps to 0 when none is chosen, while selected stays -1,
    // which Redate and Remove treat as nothing to do.
    const int month = std::max(0, picked(m_month));
    const int selected = picked(m_items, true);
    switch (id) {
    case kPlanAddId: {
        const std::vector<PlanItem> all = plannableChanges();
        const int change = picked(m_change);
        // Nothing is done with no change chosen (-1) or an index outside the list.
        if (change < 0 || std::size_t(change) >= all.size())
            return;
        PlanItem item = all[std::size_t(change)];
        // The month index is the offset k the month list was filled with, 0 being this month.
        item.month = month;
        const std::string refusal = addToPlan(m_plan, item, now);
        planEdited(refusal);
        if (refusal.empty()) // the change added is the one to re-date or remove
            SendMessageW(m_items, LB_SETCURSEL, WPARAM(m_plan.size() - 1), 0);
        return;
    }
    case kPlanRedateId:
        if (selected >= 0)
            planEdited(redatePlanItem(m_plan, std::size_t(selected), month, now));
        return;
    case kPlanRemoveId:
        if (selected >= 0)
            planEdited(removePlanItem(m_plan, std::size_t(selected)));
        return;
    case kPlanAddSuggestionId: {
        const std::vector<Suggestion> list = suggestions(m_sheet);
        const int rank = picked(m_suggestion);
        if (rank >= 0 && std::size_t(rank) < list.size())
            planEdited(addSuggestionToPlan(m_plan, m_sheet, list[std::size_t(rank)], now));
        return;
    }
    }
}

void TimeWindow::paintChart(HDC dc, const RECT& box) const {
    // The DPI goes in as a scale factor: 1.0 at 96 dpi, 1.5 at 144.
    win32::paintChart(dc, m_model, box, m_dpi / 96.0, m_font);
}

LRESULT CALLBACK TimeWindow::chartProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    // self is null before the object is found and after the destructor zeroes the slot, so
    // painting checks it while focus handling does not need it.
    auto* self = windowObject<TimeWindow>(window, message, l);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT box{};
        GetClientRect(window, &box);
        if (self)
            self->paintChart(dc, box);
        // Drawn over the chart when it has focus; WM_SETFOCUS and WM_KILLFOCUS repaint so the
        // rectangle comes and goes.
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
        // Keeps arrow keys for the chart while IsDialogMessageW still moves focus on Tab.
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
            else if (HIWORD(w) == BN_CLICKED)
                self->command(LOWORD(w));
            return 0;
        case WM_CLOSE:
            // Closing only hides, so the windows and the plan last until the next open(); the
            // destructor is what destroys them.
            ShowWindow(window, SW_HIDE);
            return 0;
        case WM_DPICHANGED: {
            // The new DPI is in HIWORD(w); only the suggested position is used, since layout()
            // then sets the size from the content at that DPI.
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
