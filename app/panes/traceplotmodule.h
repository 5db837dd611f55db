#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class QWidget;

// What the trace pane's plot draws: one line a state and the marks of the
// current states, with the axes' ranges and titles.
struct cTracePlotData
{
    QStringList names;
    QList<QList<QPointF>> lines;
    QList<QPointF> current;
    QString currentName;
    QString stepTitle;
    QString valueTitle;
    double lastStep = 1;
    double stepInterval = 1;
    double low = 0;
    double high = 1;
};

// The plot lives in a library of its own, loaded the first time a plot is
// made: the charts it draws with cost the start-up a good deal, and the pane
// showing them is seldom open. These are its two entry points.
extern "C"
{
    // A new plot widget, child of parent, which owns it.
    using MakeTracePlotFunction = QWidget* (*)(QWidget* parent, int leastHeight);
    // Draws data in plot, a widget MakeTracePlot made.
    using DrawTracePlotFunction = void (*)(QWidget* plot, const cTracePlotData& data);
}
constexpr const char* kMakeTracePlotName = "MallowickMakeTracePlot";
constexpr const char* kDrawTracePlotName = "MallowickDrawTracePlot";

// The plot library's entry points, loaded once: from the folder set by
// SetPlotModuleFolder, else from lib/mallowick next to the folder of the
// program's executable (the build tree and the installed package alike).
// Null functions, and the loader's reason in error, when it cannot be loaded.
struct cTracePlotModule
{
    MakeTracePlotFunction make = nullptr;
    DrawTracePlotFunction draw = nullptr;
    QString error;
};
const cTracePlotModule& LoadTracePlotModule();

// Where LoadTracePlotModule looks, for programs that are not the installed
// executable (the tests); before the first load.
void SetPlotModuleFolder(const QString& folder);
