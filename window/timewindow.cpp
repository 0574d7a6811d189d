/*
 * Shows how the score sheet's total is expected to change over the coming months, as a sentence, a
 * chart and a table built from path(sheet, today). It also shows the same path with a plan of
 * dated changes that the user builds in the plan group. The window subscribes to the sheet when
 * built and unsubscribes when destroyed. A sheet change only queues one refresh, and only while
 * the window is visible; showEvent refreshes whenever the window appears. Every plan edit goes
 * through planEdited, which redraws and then announces either the plan's message or the refusal
 * text that the plan function returned. The items list mirrors m_plan row by row, so its current
 * row serves as an index into m_plan.
 */
#include "timewindow.h"

#include "accessible.h"
#include "chartpainter.h"
#include "present/chart.h"
#include "present/compose.h"
#include "present/timeline.h"
#include "present/whatif.h"
#include "qtform.h"
#include "scoring/scoresheet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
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
        // The Window colour, set to white below, is painted before paintEvent runs, so the chart
        // always has a white ground.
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
    // paintChart gets the whole current rect, so a resize redraws the chart at the new size.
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
    // Starts with three columns, matching the three cells each row has when there is no plan;
    // updateFromSheet resets the count each time.
    m_table = new QTableWidget(0, 3, this);
    QStringList headings;
    for (std::string_view heading : kPathColumns)
        headings << qt(heading);
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setAccessibleName(qt(kPathTitle));
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false); // Tab leaves the table for the plan's controls
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last column takes the spare width; updateFromSheet applies the same rule to whichever
    // column is last.
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(m_sentence);
    layout->addWidget(m_chart);
    layout->addWidget(m_table, 1);

    // The plan: every control named by its label (a mnemonic reaches it), in tab order.
    auto* group = new QGroupBox(qt(kPlanTitle), this);
    auto* grid = new QGridLayout(group);
    m_planSentence = new QLabel(group);
    m_planSentence->setTextFormat(Qt::PlainText);
    m_planSentence->setWordWrap(true);
    grid->addWidget(m_planSentence, 0, 0, 1, 3);
    // Each caption goes in the given column and its widget in the next. The buddy lets the
    // caption's mnemonic move focus to the widget, and the widget is named by the same caption.
    auto labelled = [&](std::string_view caption, QWidget* widget, int row, int column) {
        auto* label = new QLabel(qt(caption), group);
        label->setBuddy(widget);
        widget->setAccessibleName(qt(caption));
        grid->addWidget(label, row, column);
        grid->addWidget(widget, row, column + 1);
    };
    m_change = new QComboBox(group);
    // The combo's rows follow plannableChanges() in order, because addChange indexes a fresh
    // call's result with the combo's current index.
    for (const PlanItem& item : plannableChanges())
        m_change->addItem(qt(planItemText(item)));
    labelled(kPlanChange, m_change, 1, 0);
    m_month = new QComboBox(group);
    // The month list stays empty until updateFromSheet fills it.
    labelled(kPlanMonth, m_month, 2, 0);
    auto* add = new QPushButton(qt(kPlanAdd), group);
    grid->addWidget(add, 2, 2);
    m_items = new QListWidget(group);
    m_items->setMaximumHeight(90);
    labelled(kPlanItems, m_items, 3, 0);
    auto* redate = new QPushButton(qt(kPlanRedate), group);
    auto* remove = new QPushButton(qt(kPlanRemove), group);
    auto* edits = new QVBoxLayout;
    edits->addWidget(redate);
    edits->addWidget(remove);
    edits->addStretch();
    grid->addLayout(edits, 3, 2);
    m_suggestion = new QComboBox(group);
    labelled(kPlanSuggestion, m_suggestion, 4, 0);
    auto* suggest = new QPushButton(qt(kPlanAddSuggestion), group);
    grid->addWidget(suggest, 4, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    m_announcer = new Announcer(this);
    m_announcer->setObjectName(QStringLiteral("planAnnouncer"));
    connect(add, &QPushButton::clicked, this, [this] { addChange(); });
    connect(redate, &QPushButton::clicked, this, [this] { redateChange(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeChange(); });
    connect(suggest, &QPushButton::clicked, this, [this] { addSuggestion(); });
    resize(kChartWidth + 140, 760);

    // The field that changed is ignored; any change leads to a full refresh.
    m_subscription = m_sheet.subscribe([this](Field) { scheduleUpdate(); });
}

TimeWindow::~TimeWindow() {
    // Removes the callback that captures this, so the sheet cannot reach the window once it is
    // gone.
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
    // m_pending folds a burst of notifications into one queued call. A hidden window skips the
    // refresh, and showEvent catches it up later.
    if (m_pending || !isVisible())
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this, [this] { updateFromSheet(); }, Qt::QueuedConnection);
}

void TimeWindow::updateFromSheet() {
    m_pending = false;
    const Date now = today();
    const Path later = path(m_sheet, now);
    const Path planned = path(m_sheet, now, m_plan);
    // The plan counts as shown only when the planned path actually holds planned entries.
    const bool withPlan = !planned.planned.empty();
    const QString sentence = qt(pathSentence(later));
    m_sentence->setText(sentence);
    m_planSentence->setText(qt(planSentence(planned, later)));
    m_planSentence->setVisible(withPlan);
    // The chart is heard by its sentence when it is reached, never when it changes.
    const std::string planPart = withPlan ? "；" + planSentence(planned, later) : std::string();
    m_chart->setAccessibleName(sentence + qt(planPart));
    m_chart->setChart(withPlan ? chartOf(later, planned) : chartOf(later));
    const std::vector<PathRow> rows = withPlan ? pathTable(later, planned) : pathTable(later);
    QStringList headings;
    if (withPlan) {
        for (std::string_view heading : kPlanColumns)
            headings << qt(heading);
    } else {
        for (std::string_view heading : kPathColumns)
            headings << qt(heading);
    }
    m_table->setColumnCount(int(headings.size()));
    m_table->setHorizontalHeaderLabels(headings);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(int(headings.size()) - 1,
                                                      QHeaderView::Stretch);
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const PathRow& row = rows[std::size_t(i)];
        // A row gets month, total and why without a plan, and month, total, planned and why with
        // one, matching the column count set above.
        const std::vector<std::string> cells =
            withPlan ? std::vector{row.month, row.total, row.planned, row.why}
                     : std::vector{row.month, row.total, row.why};
        int column = 0;
        for (const std::string& cell : cells)
            m_table->setItem(i, column++, new QTableWidgetItem(qt(cell)));
    }

    // The months from this one, the plan's lines, and the suggestions of now.
    if (m_month->count() == 0 || m_month->itemText(0).toStdString() != planMonthText(now, 0)) {
        const int picked = std::max(0, m_month->currentIndex());
        m_month->clear();
        for (int k = 0; k <= kPathMonths; ++k)
            m_month->addItem(qt(planMonthText(now, k)));
        m_month->setCurrentIndex(picked);
    }
    const int selected = m_items->currentRow();
    m_items->clear();
    for (const PlanItem& item : m_plan)
        m_items->addItem(qt(planItemLine(item, now)));
    // After a removal, min keeps the selection in range. On an empty list, count() - 1 is -1,
    // which clears the selection.
    m_items->setCurrentRow(std::min(selected, m_items->count() - 1));
    m_suggestion->clear();
    for (const Suggestion& s : suggestions(m_sheet))
        m_suggestion->addItem(qt(s.action));
    m_suggestion->setEnabled(m_suggestion->count() > 0);
}

// An empty refusal means the edit was accepted, so the plan's own message is announced instead.
void TimeWindow::planEdited(const std::string& refusal) {
    updateFromSheet();
    const Date now = today();
    m_announcer->say(qt(
        refusal.empty() ? planMessage(path(m_sheet, now, m_plan), path(m_sheet, now)) : refusal));
}

void TimeWindow::addChange() {
    const std::vector<PlanItem> all = plannableChanges();
    if (m_change->currentIndex() < 0)
        return;
    PlanItem item = all[std::size_t(m_change->currentIndex())];
    // The month combo's index is an offset from now, from 0 to kPathMonths; with no selection,
    // offset 0 is used.
    item.month = std::max(0, m_month->currentIndex());
    const std::string refusal = addToPlan(m_plan, item, today());
    planEdited(refusal);
    if (refusal.empty()) // the change added is the one to re-date or remove
        m_items->setCurrentRow(int(m_plan.size()) - 1);
}

void TimeWindow::redateChange() {
    if (m_items->currentRow() < 0)
        return;
    // The selected row indexes m_plan directly, and the month is again an offset from now.
    planEdited(redatePlanItem(m_plan, std::size_t(m_items->currentRow()),
                              std::max(0, m_month->currentIndex()), today()));
}

void TimeWindow::removeChange() {
    if (m_items->currentRow() < 0)
        return;
    planEdited(removePlanItem(m_plan, std::size_t(m_items->currentRow())));
}

void TimeWindow::addSuggestion() {
    const std::vector<Suggestion> list = suggestions(m_sheet);
    const int rank = m_suggestion->currentIndex();
    // The list is computed afresh and may have changed since the combo was filled, so the rank is
    // checked against it.
    if (rank < 0 || std::size_t(rank) >= list.size())
        return;
    planEdited(addSuggestionToPlan(m_plan, m_sheet, list[std::size_t(rank)], today()));
}

} // namespace pelmora
