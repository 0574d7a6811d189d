#include "timewindow.h"

#include "chartpainter.h"

#include "present/chart.h"
#include "present/compose.h"
#include "present/timeline.h"
#include "qtform.h"
#include "scoring/scoresheet.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pelmora {

using qtform::qt;

// The chart: the model's shapes scaled from the unit box to the widget.
class ChartView final : public QWidget {
  public:
    explicit ChartView(QWidget* parent) : QWidget(parent) {
        setMinimumSize(kChartWidth, kChartHeight);
        setFocusPolicy(Qt::StrongFocus); // reached by Tab, and named by the sentence
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
    void setChart(Chart chart) {
        m_chart = std::move(chart);
        update();
    }
    QSize sizeHint() const override { return {kChartWidth, kChartHeight}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintChart(painter, m_chart, rect());
    }

  private:
    Chart m_chart;
};

TimeWindow::TimeWindow(ScoreSheet& sheet, QWidget* parent)
    : QWidget(parent, Qt::Window), m_sheet(sheet) {
    setObjectName(qt(kPathTitle));
    setWindowTitle(qt(kPathTitle));
    setFont(qtform::font(form::Font::D));

    auto* layout = new QVBoxLayout(this);
    m_sentence = new QLabel(this);
    m_sentence->setTextFormat(Qt::PlainText);
    m_sentence->setWordWrap(true);
    m_chart = new ChartView(this);
    m_table = new QTableWidget(0, 3, this);
    QStringList headings;
    for (std::string_view heading : kPathColumns)
        headings << qt(heading);
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setAccessibleName(qt(kPathTitle));
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(m_sentence);
    layout->addWidget(m_chart);
    layout->addWidget(m_table, 1);
    resize(kChartWidth + 60, 520);

    m_subscription = m_sheet.subscribe([this](Field) { scheduleUpdate(); });
}

TimeWindow::~TimeWindow() {
    m_sheet.unsubscribe(m_subscription);
}

void TimeWindow::open() {
    show();
    raise();
    activateWindow();
    m_chart->setFocus();
}

void TimeWindow::showEvent(QShowEvent* event) {
    updateFromSheet();
    QWidget::showEvent(event);
}

// A cascade notifies many times; the path is worked out once, after it has run.
void TimeWindow::scheduleUpdate() {
    if (m_pending || !isVisible())
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this, [this] { updateFromSheet(); }, Qt::QueuedConnection);
}

void TimeWindow::updateFromSheet() {
    m_pending = false;
    const Path later = path(m_sheet, today());
    const QString sentence = qt(pathSentence(later));
    m_sentence->setText(sentence);
    // The chart is heard by its sentence when it is reached, never when it changes.
    m_chart->setAccessibleName(sentence);
    m_chart->setChart(chartOf(later));
    const std::vector<PathRow> rows = pathTable(later);
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const PathRow& row = rows[std::size_t(i)];
        int column = 0;
        for (const std::string& cell : {row.month, row.total, row.why})
            m_table->setItem(i, column++, new QTableWidgetItem(qt(cell)));
    }
}

} // namespace pelmora
