// The window 入户时间推算: the path month by month (present/timeline.h) as its sentence,
// its chart (present/chart.h, drawn here with QPainter) and the table of the months where
// the total changes. It follows the sheet while it is shown: one update after each action,
// however many writes the action's cascade made, and none while it is hidden.
#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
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

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void scheduleUpdate();
    void updateFromSheet();

    ScoreSheet& m_sheet;
    std::uint64_t m_subscription = 0;
    bool m_pending = false;
    QLabel* m_sentence = nullptr;
    ChartView* m_chart = nullptr;
    QTableWidget* m_table = nullptr;
};

} // namespace pelmora
