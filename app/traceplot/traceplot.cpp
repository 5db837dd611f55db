#include "app/panes/traceplotmodule.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#define MALLOWICK_PLOT_EXPORT __attribute__((visibility("default")))

extern "C" MALLOWICK_PLOT_EXPORT QWidget* MallowickMakeTracePlot(QWidget* parent, int leastHeight)
{
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    auto* view = new QChartView(chart, parent);
    view->setObjectName("traceplot");
    view->setAccessibleName(QChartView::tr("Trace plot"));
    view->setRenderHint(QPainter::Antialiasing);
    // Room for a plot between the tick labels and the axis titles: below
    // that the chart cuts every label to "...".
    chart->setMargins(QMargins(2, 2, 2, 2));
    view->setMinimumHeight(leastHeight);
    return view;
}

extern "C" MALLOWICK_PLOT_EXPORT void MallowickDrawTracePlot(QWidget* plot, const cTracePlotData& data)
{
    auto* view = qobject_cast<QChartView*>(plot);
    if (view == nullptr)
        return;
    QChart* chart = view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
    {
        // Removing an axis hands it back to the caller.
        chart->removeAxis(axis);
        delete axis;
    }

    auto* steps = new QValueAxis;
    steps->setTitleText(data.stepTitle);
    steps->setLabelFormat("%d");
    steps->setRange(0, data.lastStep);
    steps->setTickType(QValueAxis::TicksDynamic);
    steps->setTickAnchor(0);
    steps->setTickInterval(data.stepInterval);
    auto* values = new QValueAxis;
    values->setTitleText(data.valueTitle);
    values->setLabelFormat("%.6g");
    values->setRange(data.low, data.high);
    values->applyNiceNumbers();
    chart->addAxis(steps, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);

    for (qsizetype state = 0; state < data.lines.size(); ++state)
    {
        auto* line = new QLineSeries;
        line->setName(data.names.value(state));
        line->replace(data.lines[state]);
        chart->addSeries(line);
        line->attachAxis(steps);
        line->attachAxis(values);
    }
    auto* marks = new QScatterSeries;
    marks->setName(data.currentName);
    marks->setMarkerSize(6);
    marks->replace(data.current);
    chart->addSeries(marks);
    marks->attachAxis(steps);
    marks->attachAxis(values);
}
