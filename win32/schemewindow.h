#pragma once

#include "scoring/scoresheet.h"

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace pelmora::win32 {

// The window 评分标准: the whole scheme (present/schemetable.h) in a report-style list
// view with column headers, the rows that apply to the sheet marked, kept up to date while
// it is shown. Owned by the main window: it stays above it and ends with the program.
// Closing it only hides it. Ctrl+C and Ctrl+Shift+C copy the whole table as text.
class SchemeWindow {
  public:
    SchemeWindow(ScoreSheet& sheet, HWND owner, HFONT font);
    ~SchemeWindow();
    SchemeWindow(const SchemeWindow&) = delete;
    SchemeWindow& operator=(const SchemeWindow&) = delete;

    // Shows it, or brings it to the front, with the focus in the list.
    void open();
    void copyTable();
    HWND hwnd() const { return m_window; }
    HWND list() const { return m_list; }

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    void mark();
    LRESULT customDraw(NMLVCUSTOMDRAW& draw) const;

    ScoreSheet& m_sheet;
    ScoreSheet::SubscriptionId m_subscription = 0;
    HWND m_window = nullptr;
    HWND m_list = nullptr;
    HFONT m_bold = nullptr;
    bool m_markPending = false;
    std::vector<bool> m_marked; // by row
};

} // namespace pelmora::win32
