#include "app/findstatedialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

CFindStateDialog::CFindStateDialog(const QStringList& names, QWidget* parent) : QDialog(parent), mNames(names)
{
    setObjectName("findstatedialog");
    setWindowTitle(tr("Find State"));
    mName = new QLineEdit(this);
    mName->setObjectName("statename");
    auto* completer = new QCompleter(names, mName);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    mName->setCompleter(completer);
    // After the completer's own filter, so that this one sees the keys first.
    completer->popup()->installEventFilter(this);
    auto* label = new QLabel(tr("&State:"), this);
    label->setBuddy(mName);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFindStateDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFindStateDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(label, mName);
    layout->addRow(buttons);
    mName->setFocus();
}

bool CFindStateDialog::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView* popup = mName->completer()->popup();
    if (watched == popup && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
        {
            const QModelIndex current = popup->currentIndex();
            if (current.isValid())
                mName->setText(current.data().toString());
            popup->hide();
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CFindStateDialog::accept()
{
    const QString typed = mName->text().trimmed();
    // The exact name first; else the one name that differs only in case.
    QString chosen = mNames.contains(typed) ? typed : QString();
    if (chosen.isEmpty())
    {
        QStringList alike;
        for (const QString& name : mNames)
            if (name.compare(typed, Qt::CaseInsensitive) == 0)
                alike.append(name);
        // Two names that differ only in case decide nothing: with "Idle" and "IDLE", typing "idle"
        // finds both here and both again in the filter below, so the warning comes.
        if (alike.size() == 1)
            chosen = alike.constFirst();
    }
    // Empty text is kept out: every name holds it, so it would pick the sole state of a one-state
    // machine.
    if (chosen.isEmpty() && !typed.isEmpty())
    {
        // Else the one name the completion offers for what was typed.
        const QStringList offered = mNames.filter(typed, Qt::CaseInsensitive);
        if (offered.size() == 1)
            chosen = offered.constFirst();
    }
    if (chosen.isEmpty())
    {
        QMessageBox::warning(this, windowTitle(), tr("There is no state named \"%1\".").arg(typed));
        mName->setFocus();
        return;
    }
    mChosen = chosen;
    QDialog::accept();
}
