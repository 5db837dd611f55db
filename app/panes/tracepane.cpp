#include "app/panes/tracepane.h"

#include "app/panes/traceplotmodule.h"
#include "app/panes/tracetablemodel.h"
#include "app/simulation/simulationcontroller.h"

#include "model/safesave.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>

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

    mPlotLater.setSingleShot(true);
    mPlotLater.setInterval(kPlotMilliseconds);
    connect(&mPlotLater, &QTimer::timeout, this, &CTracePane::Plot);
    connect(&mSimulation, &CSimulationController::TraceChanged, this, &CTracePane::OnTraceChanged);
    // The table and the chart cost the start-up a good deal and are seldom
    // shown: they are made the first time the pane is.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            return;
        MakeTable();
        if (mPlot == nullptr)
            MakePlot();
        Plot();
    });
}

QTableView* CTracePane::GetTable()
{
    MakeTable();
    return mTable;
}

void CTracePane::MakeTable()
{
    if (mTable != nullptr)
        return;
    mSplitter = new QSplitter(Qt::Vertical, this);
    mTable = new QTableView(mSplitter);
    mTable->setObjectName("tracetable");
    mTable->setAccessibleName(tr("Trace table"));
    mTable->setModel(mModel);
    mTable->verticalHeader()->hide();
    mTable->verticalHeader()->setDefaultSectionSize(mTable->fontMetrics().height() + 4);
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setWordWrap(false);
    mSplitter->addWidget(mTable);
    setWidget(mSplitter);
}

void CTracePane::MakePlot()
{
    const cTracePlotModule& module = LoadTracePlotModule();
    if (module.make == nullptr)
    {
        auto* missing = new QLabel(tr("The trace plot cannot be shown: %1").arg(module.error), mSplitter);
        missing->setObjectName("traceplotmissing");
        missing->setWordWrap(true);
        mPlot = missing;
    }
    else
    {
        mPlot = module.make(mSplitter, fontMetrics().height() * kPlotLines);
        mDrawPlot = module.draw;
    }
    mSplitter->addWidget(mPlot);
    mSplitter->setCollapsible(1, false);
}

void CTracePane::OnTraceChanged()
{
    mModel->Refresh();
    if (!isVisible())
        return;
    GetTable()->scrollToBottom();
    if (!mPlotLater.isActive())
        mPlotLater.start();
}

void CTracePane::Plot()
{
    if (mDrawPlot == nullptr)
        return;
    const cTrace& trace = mSimulation.GetShownTrace();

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
    cTracePlotData data;
    for (const std::string& name : trace.GetNames())
        data.names << QString::fromStdString(name);
    data.lines.reserve(static_cast<qsizetype>(lines.size()));
    for (QList<QPointF>& line : lines)
        data.lines << std::move(line);
    data.current = std::move(current);
    data.currentName = tr("current");
    data.stepTitle = tr("Step");
    data.valueTitle = tr("Value");
    data.lastStep = lastStep;
    data.stepInterval = interval;
    // Values that never change still get a range around them, a tenth of
    // their size (at least 1) each way, with round numbers at its ends.
    const double pad = low == high ? std::max(1.0, std::abs(low) * 0.1) : 0;
    data.low = low - pad;
    data.high = high + pad;
    mDrawPlot(mPlot, data);
}

bool ExportTrace(const cTrace& trace, QWidget* parent)
{
    QFileDialog dialog(parent, QObject::tr("Export Trace"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QObject::tr("Comma-Separated Values (*.csv)"));
    dialog.setDefaultSuffix("csv");
    // Cancelling returns without a message; only a failed write is reported.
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
