// The window 入户时间推算 for Windows, as the Qt one on Linux: the path's sentence in a
// static control, its chart drawn with GDI from the model (present/chart.h), and the table
// of the months where the total changes in a report list. It follows the sheet while it is
// shown, once after each action (a posted message gathers a cascade's writes). Below them,
// the plan's controls, each named by the label before it; adding, re-dating or removing a
// change is heard once through the window's live region, as the plan's new sentence.
#pragma once

#include "accessibility.h"
#include "present/chart.h"
#include "present/timeline.h"
#include "scoring/scoresheet.h"

#include <windows.h>

#include <memory>
#include <string>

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
    HWND planSentence() const { return m_planSentence; }
    HWND liveRegion() const { return m_live ? m_live->hwnd() : nullptr; }
    const Plan& plan() const { return m_plan; }
    // Tab between the chart and the table, Escape to close, as in a dialog.
    bool translate(MSG& message);

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK chartProc(HWND window, UINT message, WPARAM w, LPARAM l);
    void layout();
    void update();
    void paintChart(HDC dc, const RECT& box) const;
    void command(int id);
    // After an edit of the plan: the refusal, or the new sentence, heard once.
    void planEdited(const std::string& refusal);

    ScoreSheet& m_sheet;
    ScoreSheet::SubscriptionId m_subscription = 0;
    bool m_pending = false;
    HWND m_window = nullptr;
    HWND m_sentence = nullptr;
    HWND m_chart = nullptr;
    HWND m_table = nullptr;
    HWND m_planSentence = nullptr;
    HWND m_change = nullptr, m_month = nullptr, m_items = nullptr, m_suggestion = nullptr;
    std::vector<std::pair<HWND, HWND>> m_planRows; // each label or button, and its control
    Annotations m_annotations;
    std::unique_ptr<LiveRegion> m_live;
    Plan m_plan;
    int m_columns = 0; // the table's, 3 or with a plan 4
    HFONT m_font = nullptr;
    UINT m_dpi = 96;
    Chart m_model;
};

} // namespace pelmora::win32
