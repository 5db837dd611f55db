#include "app/panes/tracepane.h"

#include "app/panes/tracetablemodel.h"
#include "app/simulation/simulationcontroller.h"

#include "model/safesave.h"

#include <QChart>
#include <QFileDialog>
#include <QMessageBox>
#include <QChartView>
#include <QHeaderView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSplitter>
#include <QTableView>
#include <QValueAxis>

#include <cmath>

namespace
{

constexpr int kPlotMilliseconds = 250;
// The plot's least height in lines of text.
constexpr int kPlotLines = 12;
// About as many step ticks as this at most.
constexpr double kPlotTicks = 5;

} // namespace

CTracePane::CTracePane(CSimulationController& simulation, QWidget* parent)
    : QDockWidget(tr("Trace"), parent), mSimulation(simulation)
{
    setObjectName("tracepane");
    mModel = new CTraceTableModel(mSimulation.GetShownTrace(), this);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    mTable = new QTableView(splitter);
    mTable->setObjectName("tracetable");
    mTable->setAccessibleName(tr("Trace table"));
    mTable->setModel(mModel);
    mTable->verticalHeader()->hide();
    mTable->verticalHeader()->setDefaultSectionSize(mTable->fontMetrics().height() + 4);
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setWordWrap(false);

    mChart = new QChart;
    mChart->legend()->setAlignment(Qt::AlignRight);
    mChartView = new QChartView(mChart, splitter);
    mChartView->setObjectName("traceplot");
    mChartView->setAccessibleName(tr("Trace plot"));
    mChartView->setRenderHint(QPainter::Antialiasing);
    // Room for a plot between the tick labels and the axis titles: below
    // that the chart cuts every label to "...".
    mChart->setMargins(QMargins(2, 2, 2, 2));
    mChartView->setMinimumHeight(mChartView->fontMetrics().height() * kPlotLines);
    splitter->addWidget(mTable);
    splitter->addWidget(mChartView);
    splitter->setCollapsible(1, false);
    setWidget(splitter);

    mPlotLater.setSingleShot(true);
    mPlotLater.setInterval(kPlotMilliseconds);
    connect(&mPlotLater, &QTimer::timeout, this, &CTracePane::Plot);
    connect(&mSimulation, &CSimulationController::TraceChanged, this, &CTracePane::OnTraceChanged);
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            Plot();
    });
    Plot();
}

void CTracePane::OnTraceChanged()
{
    mModel->Refresh();
    if (!isVisible())
        return;
    mTable->scrollToBottom();
    if (!mPlotLater.isActive())
        mPlotLater.start();
}

void CTracePane::Plot()
{
    const cTrace& trace = mSimulation.GetShownTrace();
    mChart->removeAllSeries();
    for (QAbstractAxis* axis : mChart->axes())
    {
        // Removing an axis hands it back to the caller.
        mChart->removeAxis(axis);
        delete axis;
    }

    const std::size_t records = trace.Size();
    const std::size_t stride = std::max<std::size_t>(1, records / kPlotPoints);
    std::vector<QList<QPointF>> lines(trace.GetNames().size());
    QList<QPointF> current;
    double low = 0;
    double high = 1;
    bool any = false;
    const auto add = [&](const cStepView& record) {
        const double x = static_cast<double>(record.step);
        for (std::size_t state = 0; state < lines.size() && state < record.values.size(); ++state)
        {
            const double y = record.values[state];
            // The plot has no place for NaN or the infinities; the table has.
            if (!std::isfinite(y))
                continue;
            lines[state].append(QPointF(x, y));
            low = any ? std::min(low, y) : y;
            high = any ? std::max(high, y) : y;
            any = true;
            if (static_cast<int>(state) == record.current)
                current.append(QPointF(x, y));
        }
    };
    for (std::size_t i = 0; i < records; i += stride)
        add(trace.At(i));
    if (records > 0 && (records - 1) % stride != 0)
        add(trace.Back());

    // Steps are whole numbers: ticks at 0 and every 1, 2, 5, 10, 20, ...
    // steps, about five of them.
    const double lastStep = records == 0 ? 1 : std::max<double>(1, static_cast<double>(trace.Back().step));
    double interval = 1;
    for (int factor = 0; lastStep / interval > kPlotTicks; factor = (factor + 1) % 3)
        interval *= factor == 1 ? 2.5 : 2;
    auto* steps = new QValueAxis;
    steps->setTitleText(tr("Step"));
    steps->setLabelFormat("%d");
    steps->setRange(0, lastStep);
    steps->setTickType(QValueAxis::TicksDynamic);
    steps->setTickAnchor(0);
    steps->setTickInterval(interval);
    auto* values = new QValueAxis;
    values->setTitleText(tr("Value"));
    values->setLabelFormat("%.6g");
    // Values that never change still get a range around them, a tenth of
    // their size (at least 1) each way, with round numbers at its ends.
    const double pad = low == high ? std::max(1.0, std::abs(low) * 0.1) : 0;
    values->setRange(low - pad, high + pad);
    values->applyNiceNumbers();
    mChart->addAxis(steps, Qt::AlignBottom);
    mChart->addAxis(values, Qt::AlignLeft);

    for (std::size_t state = 0; state < lines.size(); ++state)
    {
        auto* line = new QLineSeries;
        line->setName(QString::fromStdString(trace.GetNames()[state]));
        line->replace(lines[state]);
        mChart->addSeries(line);
        line->attachAxis(steps);
        line->attachAxis(values);
    }
    auto* marks = new QScatterSeries;
    marks->setName(tr("current"));
    marks->setMarkerSize(6);
    marks->replace(current);
    mChart->addSeries(marks);
    marks->attachAxis(steps);
    marks->attachAxis(values);
}

bool ExportTrace(const cTrace& trace, QWidget* parent)
{
    QFileDialog dialog(parent, QObject::tr("Export Trace"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QObject::tr("Comma-Separated Values (*.csv)"));
    dialog.setDefaultSuffix("csv");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString path = dialog.selectedFiles().constFirst();
    std::string error;
    if (!SaveTextToFile(trace.Csv(), path.toStdString(), error))
    {
        QMessageBox::warning(parent, QObject::tr("Export Trace"), QString::fromStdString(error));
        return false;
    }
    return true;
}
