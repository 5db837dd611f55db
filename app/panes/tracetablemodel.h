#pragma once

#include <QAbstractTableModel>

class cTrace;

// The recorded steps as a table, one row a step: the step number, the
// current state, the transition that fired ("Idle → Busy (> 3.000)") and
// every state's value as --run prints it. A model over
// the trace itself, so that a hundred thousand steps cost no widget per
// cell; Refresh tells the views what the trace gained since the last look.
class CTraceTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    CTraceTableModel(const cTrace& trace, QObject* parent);

    // The trace changed: rows are added at the end where they were only
    // added, and the table is built afresh otherwise.
    void Refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const cTrace& mTrace;
    int mRows = 0;
    int mColumns = 0;
    unsigned long mGeneration = 0;
    // The last row shown, to tell a step taken back and again from one kept.
    long long mLastStep = -1;
};
