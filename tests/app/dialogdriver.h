#pragma once

#include "guidriver.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// Fills in the editor's dialogs as a user does: finds each control by its
// control id, types into fields, picks list entries, presses buttons; and
// answers the dialogs and message boxes that appear, one step each, in the
// order they appear.
namespace gui
{
// The control with that id in a dialog; fails the test if there is none.
QWidget* Control(QWidget* dialog, int id);
// Replaces a field's text (an edit box, or an editable combo box) by typing.
void TypeInto(QWidget* dialog, int id, const QString& text);
// Picks the entry with that text in a combo box or a list box.
void Pick(QWidget* dialog, int id, const QString& text);
// Clicks a button, a radio button or the OK (1) and Cancel (2) buttons.
void Click(QWidget* dialog, int id);
// What a field shows, and the entries of a combo box or list box.
QString TextOf(QWidget* dialog, int id);
QStringList EntriesOf(QWidget* dialog, int id);
bool IsEnabled(QWidget* dialog, int id);

// Each modal window that appears is handed to the next step, which must
// close it or leave it for a later step to see again (a dialog that shows a
// box is seen again once the box is gone). A window beyond the last step
// fails the test and is closed.
class DialogScript
{
public:
    using Step = std::function<void(QWidget* modal)>;

    explicit DialogScript(std::vector<Step> steps);
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    const std::vector<SeenBox>& Seen() const;
    bool Finished() const { return mNext == mSteps.size(); }

private:
    std::vector<Step> mSteps;
    std::size_t mNext = 0;
    std::unique_ptr<ModalWatcher> mWatcher;
};

// A step for a dialog: types the texts into their fields, picks the entries
// in their lists, in that order, then clicks the button (OK unless told).
struct Field
{
    int id;
    QString text;
};
DialogScript::Step Fill(std::vector<Field> typed, std::vector<Field> picked = {}, int button = 1);
// A step that checks a dialog's caption and then runs more.
DialogScript::Step InDialog(const QString& caption, std::function<void(QWidget* dialog)> then);

// Steps for message boxes: expect one with that caption and text (warning
// icon), and press its OK.
DialogScript::Step ExpectWarning(const QString& caption, const QString& text);
} // namespace gui
