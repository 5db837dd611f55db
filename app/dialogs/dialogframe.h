#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class cState;
class cStateMachine;

// What the item dialogs share: sizes given in dialog units (a quarter of the
// dialog font's average character width across, an eighth of its height
// down), so the boxes keep their proportions whatever the font; the OK and
// Cancel buttons; and warning boxes that leave the dialog open.
class CDialogFrame : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogFrame(QWidget* parent);

protected:
    int DluX(int units) const;
    int DluY(int units) const;
    // A control of that size in dialog units, named by its control id.
    void Size(QWidget* control, int id, int width, int height) const;
    // A label whose access key moves the focus to buddy.
    QLabel* Label(const QString& text, QWidget* buddy);
    // OK (the default button, id 1) runs OnOK; Cancel (id 2) closes.
    QPushButton* MakeOkButton();
    QPushButton* MakeCancelButton();
    // The whole dialog: the fields on the left, then gapUnits of space, then
    // OK above Cancel at the top right.
    void LayOutBesideButtons(QLayout* fields, int gapUnits);
    // A warning box over this dialog; then the focus goes to focusTo if
    // given.
    void Warn(const QString& caption, const QString& text, QWidget* focusTo = nullptr);

    virtual void OnOK() = 0;
};

// Fills a box whose text is typed or picked from choices; a typed text that
// is not a choice is the caller's to reject.
void FillChoiceBox(QComboBox& box, const QStringList& choices);
// Shows text in such a box: the entry it names, else the text as typed.
void ShowChoice(QComboBox& box, const QString& text);
// Fills a target-state box: every state of machine but source, sorted by
// name ignoring letter case, each entry carrying its state's address.
void FillTargetList(QComboBox& box, const cStateMachine& machine, const cState* source);
// The state of the box's current entry, or null for none.
const cState* TargetOf(const QComboBox& box);
