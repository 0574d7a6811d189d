// The window 入户时间推算: the path month by month (present/timeline.h) as its sentence,
// its chart (present/chart.h, drawn here with QPainter) and the table of the months where
// the total changes. It follows the sheet while it is shown: one update after each action,
// however many writes the action's cascade made, and none while it is hidden. Below them,
// the plan: changes dated at a month, drawn beside the path and listed in the table; adding,
// re-dating or removing one is heard once, as the plan's new sentence.
#pragma once

#include "present/timeline.h"

#include <QWidget>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;

namespace pelmora {

class ScoreSheet;
class ChartView;

class TimeWindow final : public QWidget {
  public:
    explicit TimeWindow(ScoreSheet& sheet, QWidget* parent = nullptr);
    ~TimeWindow() override;

    // Shows the window, brought to the front, with the chart focused: a screen reader
    // then says the sentence once, as the window is reached.
    void open();

    // The plan, for the copied assessment.
    const Plan& plan() const { return m_plan; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void scheduleUpdate();
    void updateFromSheet();
    // After an edit of the plan: the refusal, or the new sentence, heard once.
    void planEdited(const std::string& refusal);
    void addChange();
    void redateChange();
    void removeChange();
    void addSuggestion();

    ScoreSheet& m_sheet;
    std::uint64_t m_subscription = 0;
    bool m_pending = false;
    QLabel* m_sentence = nullptr;
    ChartView* m_chart = nullptr;
    QTableWidget* m_table = nullptr;
    Plan m_plan;
    QLabel* m_planSentence = nullptr;
    QComboBox* m_change = nullptr;
    QComboBox* m_month = nullptr;
    QListWidget* m_items = nullptr;
    QComboBox* m_suggestion = nullptr;
    class Announcer* m_announcer = nullptr;
};

} // namespace pelmora
