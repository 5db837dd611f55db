#include "app/dialogs/checkmachinedialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CCheckMachineDialog::CCheckMachineDialog(std::vector<cMachineFinding> findings,
                                         std::function<void(const cMachineFinding&)> show, QWidget* parent)
    : QDialog(parent), mFindings(std::move(findings)), mShow(std::move(show))
{
    setWindowTitle(tr("Check Machine"));
    auto* layout = new QVBoxLayout(this);
    mList = new QListWidget(this);
    mList->setObjectName("findings");
    layout->addWidget(mList);
    if (std::none_of(mFindings.begin(), mFindings.end(), [](const cMachineFinding& finding) { return !finding.note; }))
    {
        mList->addItem(tr("no findings"));
        mFirstFindingRow = 1;
    }
    for (const cMachineFinding& finding : mFindings)
        mList->addItem(QString::fromStdString(finding.Line()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mList, &QListWidget::currentRowChanged, this, &CCheckMachineDialog::OnCurrentRowChanged);
    resize(std::max(480, mList->sizeHintForColumn(0) + 40), 300);
}

void CCheckMachineDialog::OnCurrentRowChanged(int row)
{
    const int finding = row - mFirstFindingRow;
    if (finding >= 0 && static_cast<std::size_t>(finding) < mFindings.size() && mShow)
        mShow(mFindings[static_cast<std::size_t>(finding)]);
}
