#pragma once

#include <QWidget>

#include <cstdint>

class QTableView;

namespace pelmora {

class ScoreSheet;
class SchemeModel;

// The window 评分标准: the whole scheme as a table (present/schemetable.h), the rows that
// apply to the sheet marked, kept up to date while it is shown. It belongs to the main
// window: it stays above it and goes when the main window closes. Ctrl+C and Ctrl+Shift+C
// copy the whole table as text.
class SchemeWindow final : public QWidget {
    Q_OBJECT
  public:
    SchemeWindow(ScoreSheet& sheet, QWidget* owner);
    ~SchemeWindow() override;

    // Shows it, or brings it to the front, with the focus on the table.
    void open();
    void copyTable();
    QTableView* table() const { return m_table; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void scheduleRefresh();

    ScoreSheet& m_sheet;
    std::uint64_t m_subscription = 0;
    SchemeModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    bool m_refreshPending = false;
};

} // namespace pelmora
