#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;

// Edit > Find: a name typed with completion over the machine's state names.
// OK takes the state of that name (in any case), else the one state whose
// name holds the text; otherwise it says so and keeps the box open.
class CFindStateDialog : public QDialog
{
    Q_OBJECT

public:
    CFindStateDialog(const QStringList& names, QWidget* parent);

    // The state chosen, as the machine spells it.
    const QString& GetStateName() const { return mChosen; }

    void accept() override;

protected:
    // Return in the completion list takes the name it shows and finds it at
    // once, as Return in the field does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList mNames;
    QLineEdit* mName = nullptr;
    QString mChosen;
};
