/*
 * Opens a script dialog modally and plays the user's part in it. RunDialog sets up a watcher
 * before DoModal blocks; the watcher calls the test's function once for the dialog itself and
 * hands other modal windows to PressDefault. The remaining functions find widgets by object name
 * and send them key presses and clicks, and are meant to be called from within that function.
 */
#include "scriptdialogdriver.h"

#include "scriptedit/pythonscriptdialog.h"
#include "scriptedit/scintillawnd.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace scriptdialogdriver
{
namespace
{
// Closes a message box as the user would. Another kind of window fails the test and is closed,
// because leaving it open would block the run.
void PressDefault(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box)
    {
        ADD_FAILURE() << "an unexpected window: " << modal->metaObject()->className();
        modal->close();
        return;
    }
    // A box without a default button gets its first button pressed instead.
    QAbstractButton* button = box->defaultButton();
    if (!button && !box->buttons().isEmpty())
        button = box->buttons().constFirst();
    QTest::mouseClick(button, Qt::LeftButton);
}

QPushButton& Button(cPythonScriptDialog& dialog, const char* name)
{
    auto* button = dialog.findChild<QPushButton*>(name);
    EXPECT_NE(button, nullptr) << name;
    return *button;
}
} // namespace

Session RunDialog(cPythonScriptDialog& dialog, const std::function<void(cPythonScriptDialog&)>& user)
{
    Session session;
    bool started = false;
    gui::ModalWatcher watcher([&](QWidget* modal) {
        if (modal != &dialog)
        {
            PressDefault(modal);
            return;
        }
        // The watcher sees the dialog again each time a box over it closes.
        if (started)
            return;
        // Set before user runs, since a box opened by one of its clicks brings the watcher back
        // here while user is still active.
        started = true;
        user(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
    // Returns only when the dialog has closed, so everything the user does happens within this
    // call.
    session.result = dialog.DoModal();
    for (const gui::SeenBox& seen : watcher.Seen())
        if (seen.className == "QMessageBox")
            session.boxes.push_back(seen);
    EXPECT_TRUE(started) << "the dialog never opened";
    return session;
}

CScintillaWnd& Editor(cPythonScriptDialog& dialog)
{
    EXPECT_NE(dialog.GetEditor(), nullptr);
    return *dialog.GetEditor();
}

QLineEdit& NameEdit(cPythonScriptDialog& dialog)
{
    auto* edit = dialog.findChild<QLineEdit*>("1024");
    EXPECT_NE(edit, nullptr);
    return *edit;
}

QComboBox& TargetList(cPythonScriptDialog& dialog)
{
    auto* list = dialog.findChild<QComboBox*>("1014");
    EXPECT_NE(list, nullptr);
    return *list;
}

// Goes through the clipboard and the editor's own paste command, so line ends are converted as in
// real use. It overwrites the clipboard.
void PasteOver(CScintillaWnd& editor, const QString& text)
{
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
}

void TypeName(cPythonScriptDialog& dialog, const QString& name)
{
    QLineEdit& edit = NameEdit(dialog);
    edit.setFocus();
    edit.selectAll();
    // Clears the field even when name is empty and nothing is typed afterwards.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, name);
}

void ClickOk(cPythonScriptDialog& dialog)
{
    QTest::mouseClick(&Button(dialog, "1"), Qt::LeftButton);
}

void ClickCancel(cPythonScriptDialog& dialog)
{
    QTest::mouseClick(&Button(dialog, "2"), Qt::LeftButton);
}
} // namespace scriptdialogdriver
