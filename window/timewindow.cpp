#include "timewindow.h"

#include "present/chart.h"
#include "present/compose.h"
#include "present/timeline.h"
#include "qtform.h"
#include "scoring/scoresheet.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pelmora {

using qtform::qt;

// The chart: the model's shapes scaled from the unit box to the widget. Axis-aligned lines
// are drawn without antialiasing, so that they stay sharp at every device pixel ratio.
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
        const double w = width(), h = height();
        auto at = [&](ChartPoint p) { return QPointF(p.x * w, p.y * h); };
        auto colour = [](ChartColour c) { return QColor(c.red, c.green, c.blue); };
        const QColor ink(0, 0, 0), line = colour(kChartStepColour), pass = colour(kChartPassColour);

        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const ChartLine& l : m_chart.lines) {
            painter.setPen(QPen(l.dashed ? pass : colour(kChartAxisColour), 1,
                                l.dashed ? Qt::DashLine : Qt::SolidLine));
            painter.drawLine(at(l.from), at(l.to));
        }
        if (!m_chart.steps.empty()) {
            QPolygonF steps;
            for (const ChartPoint& p : m_chart.steps)
                steps << at(p);
            painter.setPen(QPen(line, kChartStepWidth));
            painter.drawPolyline(steps);
        }

        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const ChartMark& m : m_chart.marks) {
            const QPointF c = at(m.at);
            if (m.shape == MarkShape::Ring) {
                painter.setPen(QPen(ink, 1.5));
                painter.setBrush(Qt::white);
                painter.drawEllipse(c, kChartRingRadius, kChartRingRadius);
            } else {
                QPainterPath diamond;
                const double d = kChartDiamondRadius;
                diamond.moveTo(c + QPointF(0, -d));
                diamond.lineTo(c + QPointF(d, 0));
                diamond.lineTo(c + QPointF(0, d));
                diamond.lineTo(c + QPointF(-d, 0));
                diamond.closeSubpath();
                painter.setPen(Qt::NoPen);
                painter.setBrush(ink);
                painter.drawPath(diamond);
            }
        }

        QFont font = qtform::font(form::Font::D);
        font.setPixelSize(kChartFontSize);
        painter.setFont(font);
        painter.setPen(ink);
        const QFontMetricsF metrics(font);
        for (const ChartText& t : m_chart.texts) {
            const QString text = qt(t.text);
            const double tw = metrics.horizontalAdvance(text), th = metrics.height();
            QPointF p = at(t.at);
            p.rx() -= t.horizontal == Align::Middle ? tw / 2 : t.horizontal == Align::End ? tw : 0;
            p.ry() -= t.vertical == Align::Middle ? th / 2 : t.vertical == Align::End ? th : 0;
            painter.drawText(QRectF(p, QSizeF(tw, th)), Qt::AlignLeft | Qt::AlignTop, text);
        }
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
