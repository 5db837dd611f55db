#pragma once

#include "model/machinecheck.h"

#include <QDialog>

#include <functional>
#include <vector>

class QListWidget;

// Machine > Check Machine: the machine's findings and notes, one a line as
// --check prints them ("no findings" first when there is none). Choosing a
// line hands its finding to the opener, which shows the item it is about.
class CCheckMachineDialog : public QDialog
{
    Q_OBJECT

public:
    CCheckMachineDialog(std::vector<cMachineFinding> findings, std::function<void(const cMachineFinding&)> show,
                        QWidget* parent);

    QListWidget* GetList() const { return mList; }

private:
    void OnCurrentRowChanged(int row);

    std::vector<cMachineFinding> mFindings;
    std::function<void(const cMachineFinding&)> mShow;
    QListWidget* mList = nullptr;
    // Rows before the first finding (the "no findings" line).
    int mFirstFindingRow = 0;
};
