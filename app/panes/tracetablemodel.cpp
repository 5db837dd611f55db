#include "app/panes/tracetablemodel.h"

#include "app/simulation/trace.h"
#include "model/numbertext.h"

#include <algorithm>
#include <limits>

namespace
{

constexpr int kFixedColumns = 3;

// Qt counts rows and columns in int, so a larger count is capped instead of wrapping to a negative
// number.
int Clamped(std::size_t count)
{
    return static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
}

} // namespace

CTraceTableModel::CTraceTableModel(const cTrace& trace, QObject* parent) : QAbstractTableModel(parent), mTrace(trace)
{
    Refresh();
}

void CTraceTableModel::Refresh()
{
    const int rows = Clamped(mTrace.Size());
    const int columns = kFixedColumns + Clamped(mTrace.GetNames().size());
    const long long lastKept = mRows > 0 && mRows <= rows ? mTrace.At(static_cast<std::size_t>(mRows - 1)).step : -1;
    if (mGeneration != mTrace.GetGeneration() || columns != mColumns || rows < mRows || lastKept != mLastStep)
    {
        beginResetModel();
        mGeneration = mTrace.GetGeneration();
        mRows = rows;
        mColumns = columns;
        endResetModel();
    }
    else if (rows > mRows)
    {
        beginInsertRows(QModelIndex(), mRows, rows - 1);
        mRows = rows;
        endInsertRows();
    }
    else
    {
        // The last rows were taken back and taken again: same count, new values.
        Q_EMIT dataChanged(index(0, 0), index(std::max(mRows - 1, 0), std::max(mColumns - 1, 0)));
    }
    mLastStep = mRows > 0 ? mTrace.At(static_cast<std::size_t>(mRows - 1)).step : -1;
}

int CTraceTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : mRows;
}

int CTraceTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mColumns;
}

QVariant CTraceTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= mRows || index.column() >= mColumns)
        return QVariant();
    const cStepView record = mTrace.At(static_cast<std::size_t>(index.row()));
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 || index.column() == 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                          : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (index.column() == 0)
        return QString::number(record.step);
    if (index.column() == 1)
        return QString::fromStdString(mTrace.CurrentName(record));
    if (index.column() == 2)
        return QString::fromStdString(mTrace.FiredCaption(record));
    const auto value = static_cast<std::size_t>(index.column() - kFixedColumns);
    return value < record.values.size() ? QString::fromStdString(FormatPrecise(record.values[value])) : QString();
}

QVariant CTraceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return tr("Step");
    if (section == 1)
        return tr("Current");
    if (section == 2)
        return tr("Fired");
    const auto name = static_cast<std::size_t>(section - kFixedColumns);
    return name < mTrace.GetNames().size() ? QString::fromStdString(mTrace.GetNames()[name]) : QVariant();
}
