/*
 * Drives the action and transition script dialogs through real key presses and mouse clicks and
 * checks what they show, refuse and hand back. A test builds a dialog, optionally presets it, and
 * gives RunDialog a lambda that acts while the dialog is open; after RunDialog returns, the test
 * reads the session's result and message boxes and the dialog's getters. Some accepted scripts are
 * then run in a small state machine through scriptitems, to show that what the dialog accepted
 * also works as an item. The Python engine is shared by the whole process, so a class defined by
 * one script can still be there for a later one; the tests therefore use distinct class names.
 */
#include "scriptedit/pythonscriptactiondialog.h"
#include "scriptedit/pythonscripttransitiondialog.h"
#include "scriptedit/scintillawnd.h"
#include "scriptedit/scripttemplates.h"

#include "scriptdialogdriver.h"
#include "scintillaprobe.h"
#include "scriptitems.h"

#include "model/state.h"
#include "model/statemachine.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using scriptdialogdriver::ClickCancel;
using scriptdialogdriver::ClickOk;
using scriptdialogdriver::Editor;
using scriptdialogdriver::NameEdit;
using scriptdialogdriver::PasteOver;
using scriptdialogdriver::RunDialog;
using scriptdialogdriver::TargetList;
using scriptdialogdriver::TypeName;

// Converts to std::string so that gtest compares the contents with plain literals and prints them
// readably when they differ.
std::string Text(const QString& text)
{
    return text.toStdString();
}

// Nothing is typed here, so the name and the template have to fit each other as they stand, or OK
// would refuse them for not defining the class.
TEST(ActionScriptDialog, OpenedEmptyItShowsTheTemplateAndItsClassNameAndAcceptsThemAtOnce)
{
    cPythonScriptActionDialog dialog;
    // The lambda runs while the dialog is open inside RunDialog; the lines after it see the dialog
    // already closed.
    const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) {
        EXPECT_EQ(open.windowTitle(), "Python Script Editor");
        EXPECT_EQ(Editor(open).GetText(), kActionScriptTemplate);
        EXPECT_EQ(Text(NameEdit(open).text()), "YourNewActionName");
        EXPECT_TRUE(Editor(open).hasFocus());
        ClickOk(open);
    });
    EXPECT_EQ(session.result, QDialog::Accepted);
    EXPECT_TRUE(session.boxes.empty());
    EXPECT_EQ(dialog.GetScriptName(), "YourNewActionName");
    EXPECT_EQ(dialog.GetScriptText(), kActionScriptTemplate);

    // Acceptance only shows that the script compiled and defined its class. Running it as an
    // action also shows that the item can be built and executed without an error.
    const auto item = scriptitems::RunAsAction(dialog.GetScriptName(), dialog.GetScriptText());
    EXPECT_TRUE(item.made);
    EXPECT_EQ(item.error, "");
}

TEST(TransitionScriptDialog, OpenedEmptyItShowsTheTemplateAndItsClassNameAndAcceptsThemAtOnce)
{
    // Two states are the least this needs: the source is left out of the target list, so Target is
    // its only entry.
    cStateMachine machine;
    auto source = std::make_shared<cState>("Source");
    auto target = std::make_shared<cState>("Target");
    machine.AddState(source);
    machine.AddState(target);
    cPythonScriptTransitionDialog dialog(&machine, source);
    const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) {
        EXPECT_EQ(open.windowTitle(), "Python Scripted Transition Editor");
        EXPECT_EQ(Editor(open).GetText(), kTransitionScriptTemplate);
        EXPECT_EQ(Text(NameEdit(open).text()), "YourNewTransitionName");
        ClickOk(open);
    });
    EXPECT_EQ(session.result, QDialog::Accepted);
    EXPECT_EQ(dialog.GetScriptName(), "YourNewTransitionName");
    EXPECT_EQ(dialog.GetScriptText(), kTransitionScriptTemplate);
    // No entry was picked by hand. The list starts on its first entry, so OK takes Target.
    EXPECT_EQ(dialog.GetTargetState(), target);

    bool fired = false;
    // One step of the machine is enough for the template's transition to fire; fired reports that
    // the machine ended in the target state.
    const auto item = scriptitems::RunAsTransition(dialog.GetScriptName(), dialog.GetScriptText(), fired);
    EXPECT_TRUE(item.made);
    EXPECT_EQ(item.error, "");
    EXPECT_TRUE(fired);
}

// Values set before opening must replace the template and its name, and must come back unchanged
// enough to run.
TEST(ActionScriptDialog, AnOpenerPresetsTheNameAndTheText)
{
    cPythonScriptActionDialog dialog;
    dialog.SetScriptName("Doubler");
    dialog.SetScriptText("from ZEPHRAN import *\nclass Doubler(PythonScriptedAction):\n"
                         "\tdef execute(self):\n\t\tself.state().value *= 2\n");
    const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) {
        EXPECT_EQ(Text(NameEdit(open).text()), "Doubler");
        // The first 21 characters are exactly the import line without its line feed, which is
        // enough to tell the preset text from an empty editor.
        EXPECT_EQ(Editor(open).GetText().substr(0, 21), "from ZEPHRAN import *");
        ClickOk(open);
    });
    ASSERT_EQ(session.result, QDialog::Accepted);
    const auto item = scriptitems::RunAsAction(dialog.GetScriptName(), dialog.GetScriptText());
    EXPECT_EQ(item.error, "");
    // RunAsAction starts the state at 1 and advances once, so one execution gives 1 * 2 = 2. No
    // run would leave 1 and a second run would give 4.
    EXPECT_EQ(item.value, 2.0f);
}

// What OK refuses, with the exact message; the dialog stays open each time.
struct Refusal
{
    // Becomes the name of the test case, so it must be unique and made of letters and digits only.
    const char* what;
    // Typed into the name field; an empty string leaves the field empty.
    const char* name;
    // Pasted over the template.
    const char* text;
    // The whole text of the box, compared exactly, line breaks included.
    const char* message;
};

// Carries one Refusal into the test body, so that each row of the table below runs and is reported
// as a test of its own.
class ActionScriptDialogRefuses : public ::testing::TestWithParam<Refusal>
{};

// Enters a bad name or script, presses OK, and checks that one warning appears, that the dialog
// survives it, and that the input is kept.
TEST_P(ActionScriptDialogRefuses, OKAndStaysOpenWithTheReason)
{
    const Refusal& refusal = GetParam();
    // Defined by an earlier script, so that a text that no longer defines
    // it is told from one that does.
    scriptitems::RunCleanly("Stale", "from ZEPHRAN import *\nclass Stale(PythonScriptedAction):\n\tpass\n");

    cPythonScriptActionDialog dialog;
    bool stayedOpen = false;
    const auto session = RunDialog(dialog, [&](cPythonScriptDialog& open) {
        TypeName(open, refusal.name);
        PasteOver(Editor(open), refusal.text);
        ClickOk(open);
        // Has to be read inside the lambda, right after the click. Once RunDialog returns the
        // dialog is closed in either case, and the answer would be lost.
        stayedOpen = open.isVisible();
        // The typed script is still there to be mended.
        EXPECT_EQ(Editor(open).GetText(), refusal.text);
        // Cancelling ends the session, so the result must be Rejected; an Accepted here would mean
        // that OK let the script through.
        ClickCancel(open);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(session.result, QDialog::Rejected);
    // Stops the test unless there is exactly one box, since the lines below index into the list.
    ASSERT_EQ(session.boxes.size(), 1u);
    EXPECT_EQ(Text(session.boxes[0].title), "Script Error!");
    EXPECT_EQ(Text(session.boxes[0].text), refusal.message);
    EXPECT_EQ(session.boxes[0].icon, QMessageBox::Warning);
    // What OK read stays, though the dialog was then cancelled.
    EXPECT_EQ(dialog.GetScriptName(), refusal.name);
    EXPECT_EQ(dialog.GetScriptText(), refusal.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionScriptDialogRefuses,
    ::testing::Values(
        Refusal{"EmptyText", "Named", "", "Unable to compile script!\nMake sure there's actually script there."},
        Refusal{"EmptyName", "", "pass\n", "Unable to compile script!\nThe script must have a name!."},
        Refusal{"SyntaxError", "Broken", "from ZEPHRAN import *\nclass Broken(PythonScriptedAction)\n\tpass\n",
                "Unable to compile script!\nCheck your syntax.\n\nexpected ':'class Broken(PythonScriptedAction)\n"
                "SyntaxError: expected ':' (Broken, line 2)"},
        Refusal{"RaisingTopLevel", "Importer", "import no_module_of_this_name\n",
                "Unable to compile script!\nCheck your syntax.\n\n\nImporter: line 1 (<module>)\n"
                "ModuleNotFoundError: No module named 'no_module_of_this_name'"},
        Refusal{"RaisingFurtherDown", "Deep",
                "def inner():\n\treturn 1 / 0\n\ndef outer():\n\treturn inner()\n\nouter()\n",
                "Unable to compile script!\nCheck your syntax.\n\n\nDeep: line 7 (<module>)\nDeep: line 5 (outer)"
                "\nDeep: line 2 (inner)\nZeroDivisionError: division by zero"},
        Refusal{"ClassNoLongerDefined", "Stale", "from ZEPHRAN import *\nx = 1\n",
                "Unable to compile script!\nThe script must define the class Stale."},
        Refusal{"NameUnlikeTheClass", "Mismatch", "from ZEPHRAN import *\nclass Other(PythonScriptedAction):\n\tpass\n",
                "Unable to compile script!\nThe script must define the class Mismatch."},
        Refusal{"OnlyWhiteSpace", "Blank", "  \n\t\n",
                "Unable to compile script!\nThe script must define the class Blank."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

// The counterpart of the Stale case: a class that already exists must not be refused as long as
// the text defines it again.
TEST(ActionScriptDialog, AScriptCanBeAcceptedAgainAfterItsClassWasDefined)
{
    const std::string script = "from ZEPHRAN import *\nclass Again(PythonScriptedAction):\n\tpass\n";
    // The first round defines Again in the shared engine; the second starts with it already there.
    for (int round = 0; round < 2; ++round)
    {
        // A new dialog each round, so that only the engine carries anything over.
        cPythonScriptActionDialog dialog;
        dialog.SetScriptName("Again");
        dialog.SetScriptText(script);
        const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) { ClickOk(open); });
        EXPECT_EQ(session.result, QDialog::Accepted) << "round " << round;
        EXPECT_TRUE(session.boxes.empty());
    }
}

// A text handed over by SetScriptText has each carriage return replaced, not each pair of line-end
// characters. So "*\r\n" becomes "*\n\n", and the three line ends of this script turn into six
// line feeds. Python skips the blank lines, so the script is still accepted.
TEST(ActionScriptDialog, EveryCarriageReturnOfTheTextBecomesALineFeed)
{
    cPythonScriptActionDialog dialog;
    dialog.SetScriptName("CrLf");
    dialog.SetScriptText("from ZEPHRAN import *\r\nclass CrLf(PythonScriptedAction):\r\n\tpass\r\n");
    const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) { ClickOk(open); });
    ASSERT_EQ(session.result, QDialog::Accepted);
    EXPECT_EQ(dialog.GetScriptText(), "from ZEPHRAN import *\n\nclass CrLf(PythonScriptedAction):\n\n\tpass\n\n");
}

// Here the text comes in through the clipboard instead of SetScriptText. Scintilla converts the
// line ends while pasting, so each "\r\n" arrives as a single "\n" and no blank lines appear.
TEST(ActionScriptDialog, PastedLineEndsArriveAsTheEditorsLineFeeds)
{
    cPythonScriptActionDialog dialog;
    const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) {
        PasteOver(Editor(open), "from ZEPHRAN import *\r\nclass Pasted(PythonScriptedAction):\r\n\tpass\r\n");
        TypeName(open, "Pasted");
        ClickOk(open);
    });
    ASSERT_EQ(session.result, QDialog::Accepted);
    EXPECT_EQ(dialog.GetScriptText(), "from ZEPHRAN import *\nclass Pasted(PythonScriptedAction):\n\tpass\n");
}

// The script is valid and would define its class if it ran, so the absence of NeverRun in the
// engine shows that cancelling did not run it. The name must not be defined by another test, or
// the check would fail for the wrong reason.
TEST(ActionScriptDialog, CancelRunsNothing)
{
    cPythonScriptActionDialog dialog;
    const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) {
        TypeName(open, "NeverRun");
        PasteOver(Editor(open), "from ZEPHRAN import *\nclass NeverRun(PythonScriptedAction):\n\tpass\n");
        ClickCancel(open);
    });
    EXPECT_EQ(session.result, QDialog::Rejected);
    EXPECT_FALSE(scriptitems::IsDefined("NeverRun"));
}

// Follows the caret through "f(a))" and checks that the highlight appears only when the brace
// before the caret has a partner.
TEST(ActionScriptDialog, TypingAClosingBraceMarksItsPartner)
{
    cPythonScriptActionDialog dialog;
    RunDialog(dialog, [](cPythonScriptDialog& open) {
        CScintillaWnd& editor = Editor(open);
        // Removes the template first, so that the only braces in the text are the ones typed
        // below.
        PasteOver(editor, "");
        QTest::keyClicks(&editor, "f(a");
        // The caret stands after the "a", with no brace next to it.
        EXPECT_FALSE(scintillaprobe::ShowsBraceHighlight(editor));
        QTest::keyClicks(&editor, ")");
        EXPECT_TRUE(scintillaprobe::ShowsBraceHighlight(editor));
        // The text is now "f(a))". The second closing brace has no opening one, so the highlight
        // must go away again.
        QTest::keyClicks(&editor, ")");
        EXPECT_FALSE(scintillaprobe::ShowsBraceHighlight(editor));
        // Moves the caret back between the two closing braces. The one before it is matched again,
        // which shows that caret movement updates the highlight as well as typing does.
        QTest::keyClick(&editor, Qt::Key_Left);
        EXPECT_TRUE(scintillaprobe::ShowsBraceHighlight(editor));
        ClickCancel(open);
    });
}

TEST(ActionScriptDialog, AClickInTheFoldMarginFoldsTheClassAndASecondUnfoldsIt)
{
    using S = QsciScintillaBase;
    cPythonScriptActionDialog dialog;
    RunDialog(dialog, [](cPythonScriptDialog& open) {
        CScintillaWnd& editor = Editor(open);
        // Scintilla counts lines from zero, so this is the seventh line of the template.
        const int classLine = 6;
        // If the template changes and its class moves, this fails first. The assertion leaves only
        // the lambda; RunDialog then cancels the open dialog.
        ASSERT_TRUE(scintillaprobe::IsFoldHeader(editor, classLine));
        // Clicks in margins 1 and 0 must leave the fold alone; only margin 2 toggles it.
        scintillaprobe::ClickMargin(editor, 1, classLine);
        scintillaprobe::ClickMargin(editor, 0, classLine);
        EXPECT_NE(editor.SendScintilla(S::SCI_GETFOLDEXPANDED, classLine), 0);

        scintillaprobe::ClickMargin(editor, 2, classLine);
        EXPECT_EQ(editor.SendScintilla(S::SCI_GETFOLDEXPANDED, classLine), 0);
        // The fold state alone is not enough: the line below the header must really be hidden, and
        // shown again after the second click.
        EXPECT_EQ(editor.SendScintilla(S::SCI_GETLINEVISIBLE, classLine + 1), 0);
        scintillaprobe::ClickMargin(editor, 2, classLine);
        EXPECT_NE(editor.SendScintilla(S::SCI_GETFOLDEXPANDED, classLine), 0);
        EXPECT_NE(editor.SendScintilla(S::SCI_GETLINEVISIBLE, classLine + 1), 0);
        ClickCancel(open);
    });
}

// Checks the layout twice, as opened and after enlarging the dialog, when the added space must go
// to the editor.
TEST(ActionScriptDialog, TheEditorFillsTheFrameAndGrowsWithTheDialog)
{
    cPythonScriptActionDialog dialog;
    RunDialog(dialog, [](cPythonScriptDialog& open) {
        // Child widgets are found by object name, and these names are numbers written as text.
        auto* frame = open.findChild<QWidget*>("1025");
        ASSERT_NE(frame, nullptr);
        CScintillaWnd& editor = Editor(open);
        EXPECT_EQ(editor.geometry(), frame->geometry());
        // The editor should take about 0.956 of the width and 0.845 of the height. The tolerance
        // of 0.02 allows a width share from about 0.936 to 0.976, which leaves room for
        // differences in style and font.
        EXPECT_NEAR(double(editor.width()) / open.width(), 306.0 / 320, 0.02);
        EXPECT_NEAR(double(editor.height()) / open.height(), 279.0 / 330, 0.02);

        auto* ok = open.findChild<QPushButton*>("1");
        auto* cancel = open.findChild<QPushButton*>("2");
        const QSize editorBefore = editor.size();
        // Distance from the top of the OK button to the bottom of the dialog. It must stay the
        // same after resizing, so that the buttons move down with the lower edge.
        const int okBelow = open.height() - ok->geometry().top();
        open.resize(open.width() + 200, open.height() + 100);
        // All of the 200 by 100 added pixels go to the editor; the other rows keep their height.
        EXPECT_EQ(editor.size(), editorBefore + QSize(200, 100));
        EXPECT_EQ(frame->size(), editor.size());
        EXPECT_EQ(open.height() - ok->geometry().top(), okBelow);
        // The middle between the left edge of OK and the right edge of Cancel must lie within 3
        // pixels of the dialog's middle, so the pair stays centred.
        EXPECT_NEAR((ok->geometry().left() + cancel->geometry().right()) / 2.0, open.width() / 2.0, 3);
        ClickCancel(open);
    });
}

// A machine whose names sort differently with and without case.
class TransitionTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Added out of order on purpose. Sorting by character code would give Beta, Zed, alpha,
        // gamma; ignoring case gives alpha, Beta, gamma, Zed.
        for (const char* name : {"Source", "gamma", "alpha", "Zed", "Beta"})
        {
            auto state = std::make_shared<cState>(name);
            mMachine.AddState(state);
        }
        mSource = mMachine.FindStateByName("Source");
    }

    std::shared_ptr<cState> State(const char* name) const { return mMachine.FindStateByName(name); }

    // Static, so that lambdas which capture nothing can call it without a fixture object.
    static QStringList Entries(QComboBox& list)
    {
        QStringList entries;
        for (int index = 0; index < list.count(); ++index)
            entries << list.itemText(index);
        return entries;
    }

    // The dialogs get a plain pointer to this machine; as a fixture member it outlives the dialogs
    // made in the test bodies.
    cStateMachine mMachine;
    std::shared_ptr<cState> mSource;
};

TEST_F(TransitionTargets, TheListLeavesOutTheSourceAndSortsIgnoringCase)
{
    cPythonScriptTransitionDialog dialog(&mMachine, mSource);
    const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) {
        QComboBox& list = TargetList(open);
        EXPECT_EQ(Entries(list), QStringList({"alpha", "Beta", "gamma", "Zed"}));
        // With no target set beforehand the first entry is selected, which is why OK alone yields
        // alpha below.
        EXPECT_EQ(list.currentIndex(), 0);
        EXPECT_FALSE(list.isEditable());
        ClickOk(open);
    });
    ASSERT_EQ(session.result, QDialog::Accepted);
    EXPECT_EQ(dialog.GetTargetState(), State("alpha"));
}

TEST_F(TransitionTargets, PropertiesPreselectTheCurrentTarget)
{
    cPythonScriptTransitionDialog dialog(&mMachine, mSource);
    // Has to happen before the dialog opens, as an opener editing an existing transition would do.
    // Gamma is not the first entry, so the default choice cannot pass for it.
    dialog.SetTargetState(State("gamma"));
    const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) {
        EXPECT_EQ(TargetList(open).currentText(), "gamma");
        ClickOk(open);
    });
    ASSERT_EQ(session.result, QDialog::Accepted);
    EXPECT_EQ(dialog.GetTargetState(), State("gamma"));
}

TEST_F(TransitionTargets, TheChosenEntryIsTheTarget)
{
    cPythonScriptTransitionDialog dialog(&mMachine, mSource);
    dialog.SetTargetState(State("gamma"));
    const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) {
        QComboBox& list = TargetList(open);
        list.setFocus();
        // End moves to the last entry without opening the drop-down list, which would be one more
        // window for the watcher to deal with.
        QTest::keyClick(&list, Qt::Key_End);
        EXPECT_EQ(list.currentText(), "Zed");
        ClickOk(open);
    });
    ASSERT_EQ(session.result, QDialog::Accepted);
    EXPECT_EQ(dialog.GetTargetState(), State("Zed"));
}

// The source is never an entry, so a transition back to it cannot be shown as a selection. The
// list then has no current entry and shows the name as placeholder text, and OK must keep the
// preset target instead of replacing it with a listed state.
TEST_F(TransitionTargets, ASelfTransitionKeepsItsTargetThoughTheSourceIsNotListed)
{
    cPythonScriptTransitionDialog dialog(&mMachine, mSource);
    dialog.SetTargetState(mSource);
    dialog.SetScriptName("SelfLoop");
    dialog.SetScriptText("from ZEPHRAN import *\nclass SelfLoop(PythonScriptedTransition):\n"
                         "\tdef should_transition(self):\n\t\treturn False\n");
    const auto session = RunDialog(dialog, [](cPythonScriptDialog& open) {
        QComboBox& list = TargetList(open);
        EXPECT_EQ(list.currentIndex(), -1);
        EXPECT_EQ(list.placeholderText(), "Source");
        ClickOk(open);
    });
    ASSERT_EQ(session.result, QDialog::Accepted);
    EXPECT_EQ(dialog.GetTargetState(), mSource);
}

// The only state is the source, so the list is empty and no target was preset. The template itself
// is acceptable, so the refusal comes from the missing target alone.
TEST(TransitionScriptDialog, WithNoStateToGoToOKIsRefusedAndTheScriptStays)
{
    cStateMachine machine;
    auto only = std::make_shared<cState>("Only");
    machine.AddState(only);
    cPythonScriptTransitionDialog dialog(&machine, only);
    bool stayedOpen = false;
    const auto session = RunDialog(dialog, [&](cPythonScriptDialog& open) {
        EXPECT_EQ(TargetList(open).count(), 0);
        ClickOk(open);
        stayedOpen = open.isVisible();
        EXPECT_EQ(Editor(open).GetText(), kTransitionScriptTemplate);
        ClickCancel(open);
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(session.boxes.size(), 1u);
    EXPECT_EQ(Text(session.boxes[0].title), "No Target State");
    EXPECT_EQ(Text(session.boxes[0].text),
              "The transition has no state to go to.\nAdd the state it should lead to first.");
    EXPECT_EQ(session.boxes[0].icon, QMessageBox::Warning);
    // A refused OK must not leave a target behind.
    EXPECT_EQ(dialog.GetTargetState(), nullptr);
}
} // namespace

namespace
{
// Checks the keyboard order of name, target list and script.
TEST(TransitionScriptDialog, TabGoesFromTheNameToTheTargetListAndOnToTheScript)
{
    cStateMachine machine;
    auto source = std::make_shared<cState>("Source");
    machine.AddState(source);
    machine.AddState(std::make_shared<cState>("Target"));
    cPythonScriptTransitionDialog dialog(&machine, source);
    RunDialog(dialog, [](cPythonScriptDialog& open) {
        QLineEdit& name = NameEdit(open);
        name.setFocus();
        QTest::keyClick(&name, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &TargetList(open));
        // Sent to whichever widget has the focus now, so this step depends on the one before it
        // having reached the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &Editor(open));
        ClickCancel(open);
    });
}
} // namespace

namespace
{
// Covers the keys that the editor must pass on to the dialog although it has the focus and would
// take most keys as input.
TEST(ActionScriptDialog, KeysLeaveTheScriptForTheDialog)
{
    cPythonScriptActionDialog escaped;
    const auto cancelled = RunDialog(escaped, [](cPythonScriptDialog& open) {
        ASSERT_TRUE(Editor(open).hasFocus());
        QTest::keyClick(&Editor(open), Qt::Key_Escape);
    });
    EXPECT_EQ(cancelled.result, QDialog::Rejected);

    cPythonScriptActionDialog confirmed;
    // RunDialog rejects a dialog that is still open when the lambda ends, so Accepted can only
    // come from Ctrl+Return. The unchanged template shows that the key did not also add a line.
    const auto accepted = RunDialog(confirmed, [](cPythonScriptDialog& open) {
        QTest::keyClick(&Editor(open), Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(accepted.result, QDialog::Accepted);
    EXPECT_EQ(confirmed.GetScriptText(), kActionScriptTemplate);

    cPythonScriptActionDialog tabbed;
    RunDialog(tabbed, [](cPythonScriptDialog& open) {
        const std::string before = Editor(open).GetText();
        // Ctrl+Tab moves the focus out of the editor, which plain Tab cannot do because it writes
        // into the script.
        QTest::keyClick(&Editor(open), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_NE(QApplication::focusWidget(), &Editor(open));
        EXPECT_EQ(Editor(open).GetText(), before);
        // The key goes straight to the editor, even though the focus has just left it.
        QTest::keyClick(&Editor(open), Qt::Key_Tab);
        EXPECT_NE(Editor(open).GetText(), before) << "a plain Tab still belongs to the script";
        ClickCancel(open);
    });
}

// Checks that no label is cut off and that the name field does not cover its label, in both kinds
// of dialog.
TEST(TransitionScriptDialog, TheNameLabelIsShownWhole)
{
    cStateMachine machine;
    auto source = std::make_shared<cState>("Source");
    machine.AddState(source);
    for (int dialogKind = 0; dialogKind < 2; ++dialogKind)
    {
        cPythonScriptActionDialog action;
        cPythonScriptTransitionDialog transition(&machine, source);
        // The cast gives both branches of the conditional a common base type; the two derived
        // classes have none that the operator could find by itself.
        cPythonScriptDialog& dialog = dialogKind == 0 ? static_cast<cPythonScriptDialog&>(action) : transition;
        RunDialog(dialog, [](cPythonScriptDialog& open) {
            for (const QLabel* label : open.findChildren<QLabel*>())
            {
                EXPECT_GE(label->width(), label->sizeHint().width()) << Text(label->text());
                const QRect name = NameEdit(open).geometry();
                // Looks only at the name field's own label, and only if the two overlap in height,
                // meaning they share a row. A label placed above its field is allowed to span the
                // same columns.
                if (label->buddy() == &NameEdit(open) && label->geometry().top() < name.bottom() &&
                    name.top() < label->geometry().bottom())
                {
                    EXPECT_GT(name.left(), label->geometry().right()) << "the field covers its label";
                }
            }
            ClickCancel(open);
        });
    }
}
} // namespace
