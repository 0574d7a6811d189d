/*
 * Shows the scoring scheme as a read-only table whose last column carries marks computed from the
 * score sheet. SchemeWindow builds a SchemeModel and a QTableView and subscribes to the sheet. On
 * each sheet write it queues at most one refresh, which recomputes every mark with
 * schemetable::marks and hands them to setMarks. setMarks emits dataChanged only for rows whose
 * mark text differs. While the window is hidden, writes are ignored and showEvent recomputes the
 * marks instead. The destructor unsubscribes with the id from subscribe, so the sheet can outlive
 * the window.
 */
#include "schemewindow.h"

#include "present/schemetable.h"
#include "qtform.h"
#include "scoring/scoresheet.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace pelmora {

using qtform::qt;

// The table's cells, read-only; the last column holds the marks.
class SchemeModel final : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // A flat table: only the invisible root has rows, so any valid parent gets zero, as Qt expects
    // of a table model.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(schemetable::rows().size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(schemetable::kColumns);
    }
    // Only horizontal display headers within range come from kHeaders; anything else, including
    // the vertical header the window hides, gets an empty QVariant.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < int(schemetable::kColumns))
            return qt(schemetable::kHeaders[section]);
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        // A row counts as marked when its mark string is non-empty; the highlight and bold font
        // then apply to every column of that row, not only to the mark cell.
        const bool marked = !m_marks[index.row()].isEmpty();
        switch (role) {
        case Qt::DisplayRole:
            // The last column's text comes from m_marks, not from the row's cells.
            if (index.column() == int(schemetable::kColumns) - 1)
                return m_marks[index.row()];
            return qt(schemetable::rows()[index.row()].cells[index.column()]);
        case Qt::BackgroundRole:
            // Colour beside the sign and word of the mark, never instead of them.
            return marked ? QVariant(QColor(255, 244, 204)) : QVariant();
        case Qt::FontRole:
            if (marked) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
        }
    }

    // Each entry of marks is matched by index to m_marks, which has one entry per scheme row.
    // Equal marks are skipped, so a refresh that changes nothing emits no signal at all.
    void setMarks(const std::vector<std::string>& marks) {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const QString mark = qt(marks[i]);
            if (m_marks[int(i)] == mark)
                continue;
            m_marks[int(i)] = mark;
            // Only the rows whose mark changed, so that a screen reader is not sent
            // through the whole table again.
            emit dataChanged(index(int(i), 0), index(int(i), columnCount() - 1));
        }
    }

  private:
    // One empty string per scheme row, so every row starts unmarked until the first setMarks.
    QList<QString> m_marks = QList<QString>(int(schemetable::rows().size()));
};

SchemeWindow::SchemeWindow(ScoreSheet& sheet, QWidget* owner)
    : QWidget(owner, Qt::Window), m_sheet(sheet) {
    setObjectName(qt(schemetable::kTitle));
    setWindowTitle(qt(schemetable::kTitle));

    m_model = new SchemeModel(this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setAccessibleName(qt(schemetable::kTitle));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // One text line plus 6 pixels per row, matching the table's no-wrap setting.
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    auto* copy = new QAction(this);
    copy->setShortcuts({QKeySequence::Copy, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
    copy->setShortcutContext(Qt::WindowShortcut);
    connect(copy, &QAction::triggered, this, &SchemeWindow::copyTable);
    addAction(copy);
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    // The lambda captures this; the unsubscribe in the destructor stops the sheet from calling
    // into a destroyed window.
    m_subscription = m_sheet.subscribe([this](Field) { scheduleRefresh(); });
    // Marks are in place before the columns are sized, so the mark column is measured with its
    // real text.
    m_model->setMarks(schemetable::marks(m_sheet));
    // The whole table in sight where the screen allows; it scrolls where not.
    m_table->resizeColumnsToContents();
    const int frame = 2 * m_table->frameWidth();
    // Width is the header's length, both frame edges and 20 pixels of slack. Height is the header
    // row, every row and the frame.
    resize(m_table->horizontalHeader()->length() + frame + 20,
           m_table->horizontalHeader()->sizeHint().height() + m_table->verticalHeader()->length() +
               frame);
}

SchemeWindow::~SchemeWindow() {
    m_sheet.unsubscribe(m_subscription);
}

// One edit writes a dozen fields: the marks are made once, after the cascade, and only
// while the window is shown.
void SchemeWindow::scheduleRefresh() {
    // Once a refresh is queued, later writes of the same cascade return here. A hidden window
    // skips entirely and relies on showEvent.
    if (m_refreshPending || !isVisible())
        return;
    m_refreshPending = true;
    // As a queued call, the lambda runs after the current event has finished, so it sees the sheet
    // after the cascade's last write. Clearing the flag first lets a write made meanwhile queue
    // another pass.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshPending = false;
            m_model->setMarks(schemetable::marks(m_sheet));
        },
        Qt::QueuedConnection);
}

void SchemeWindow::showEvent(QShowEvent* event) {
    // Marks may be stale, because scheduleRefresh ignored writes while hidden, so they are
    // recomputed before the base class shows the window.
    m_model->setMarks(schemetable::marks(m_sheet));
    QWidget::showEvent(event);
}

void SchemeWindow::open() {
    // Restored from minimized first, so that raise and activateWindow act on a visible window.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    m_table->setFocus();
    // Gives keyboard users a current cell on first open; later opens keep the cell they left.
    if (!m_table->currentIndex().isValid())
        m_table->setCurrentIndex(m_model->index(0, 0));
}

void SchemeWindow::copyTable() {
    // The text is built from the sheet through schemetable, not read from the view's cells.
    QGuiApplication::clipboard()->setText(qt(schemetable::plainText(m_sheet)));
}

} // namespace pelmora
