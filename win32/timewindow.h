// The window 入户时间推算 for Windows, as the Qt one on Linux: the path's sentence in a
// static control, its chart drawn with GDI from the model (present/chart.h), and the table
// of the months where the total changes in a report list. It follows the sheet while it is
// shown, once after each action (a posted message gathers a cascade's writes).
#pragma once

#include "present/chart.h"
#include "scoring/scoresheet.h"

#include <windows.h>

namespace pelmora::win32 {

class TimeWindow {
  public:
    TimeWindow(ScoreSheet& sheet, HWND owner);
    ~TimeWindow();
    TimeWindow(const TimeWindow&) = delete;
    TimeWindow& operator=(const TimeWindow&) = delete;

    // Shows the window in front, worked out afresh, with the chart focused: a screen reader
    // says the chart's name, the sentence, once as it is reached.
    void open();
    HWND hwnd() const { return m_window; }
    HWND sentence() const { return m_sentence; }
    HWND chart() const { return m_chart; }
    HWND table() const { return m_table; }
    // Tab between the chart and the table, Escape to close, as in a dialog.
    bool translate(MSG& message);

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK chartProc(HWND window, UINT message, WPARAM w, LPARAM l);
    void layout();
    void update();
    void paintChart(HDC dc, const RECT& box) const;

    ScoreSheet& m_sheet;
    ScoreSheet::SubscriptionId m_subscription = 0;
    bool m_pending = false;
    HWND m_window = nullptr;
    HWND m_sentence = nullptr;
    HWND m_chart = nullptr;
    HWND m_table = nullptr;
    HFONT m_font = nullptr;
    UINT m_dpi = 96;
    Chart m_model;
};

} // namespace pelmora::win32
