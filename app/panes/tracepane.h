#pragma once

#include "app/panes/traceplotmodule.h"

#include <QDockWidget>
#include <QTimer>

class CSimulationController;
class CTraceTableModel;
class QSplitter;
class QTableView;

// View > Trace: the steps since the Reset as a table that scrolls with the
// run, and below it a plot of every state's value over the steps, one line a
// state, with the current state of each step marked.
class CTracePane : public QDockWidget
{
    Q_OBJECT

public:
    // The plot draws at most this many points a line; longer traces are
    // thinned evenly, their last step always kept.
    static constexpr int kPlotPoints = 2000;

    CTracePane(CSimulationController& simulation, QWidget* parent);

    // The table, made now if the pane has not been shown yet.
    QTableView* GetTable();

private:
    void MakeTable();
    void OnTraceChanged();
    void MakePlot();
    void Plot();

    CSimulationController& mSimulation;
    CTraceTableModel* mModel = nullptr;
    QTableView* mTable = nullptr;
    QSplitter* mSplitter = nullptr;
    // Made when the pane is first shown: the plot, or what says why there
    // is none.
    QWidget* mPlot = nullptr;
    DrawTracePlotFunction mDrawPlot = nullptr;
    // The plot follows a run a few times a second, not at every step.
    QTimer mPlotLater;
};

class cTrace;

// File > Export Trace...: asks for a file and writes the trace there as the
// command line's --trace writes it, replacing the file only once all is
// written. False when the user cancelled or the file could not be written
// (the user has been told why).
bool ExportTrace(const cTrace& trace, QWidget* parent);
