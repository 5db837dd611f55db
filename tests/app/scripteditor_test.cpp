// The scripted items' commands with the real script editor: the dialogs
// opened from the menus, the script typed and pasted into the editor and
// confirmed as a user does, and what the machine, the tree and the file show
// afterwards.
#include "dialogdriver.h"
#include "editingfixture.h"

#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
#include "model/action.h"
#include "model/scriptholder.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using gui::DialogScript;
using gui::ExpectWarning;
using gui::Fill;
using gui::InDialog;

namespace
{
// Control ids of the script dialogs and the state properties dialog.
constexpr int kScriptName = 1024;
constexpr int kScriptEditor = 10000;
constexpr int kActionList = 1004;
constexpr int kTransitionList = 1005;
constexpr int kIterateRadio = 1028;
constexpr int kActionProperties = 1010;
constexpr int kTransitionProperties = 1011;

const char* const kActionEditor = "Python Script Editor";
const char* const kTransitionEditor = "Python Scripted Transition Editor";
// The editors of existing items name their scripts.
const char* const kBumpEditor = "Python Script Editor - Bump";
const char* const kAlwaysEditor = "Python Scripted Transition Editor - Always";

// Replaces the editor's whole text with text pasted from the clipboard.
void PasteScript(QWidget* dialog, const QString& text)
{
    QWidget* editor = gui::Control(dialog, kScriptEditor);
    // A failed ASSERT leaves only this helper; the step that called it goes on to click its
    // button, so the dialog does not stay open.
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // With everything selected, the paste replaces the template the editor starts with instead of
    // being inserted into it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
}

// A step for a script dialog: the name typed, the script pasted, then the
// button clicked.
DialogScript::Step WriteScript(const QString& caption, const QString& name, const QString& text, int button = kOK)
{
    // The step runs later, when the dialog appears and this function has long returned, so the
    // caption's companions are captured by copy; references to the arguments would dangle.
    return InDialog(caption, [=](QWidget* dialog) {
        gui::TypeInto(dialog, kScriptName, name);
        PasteScript(dialog, text);
        gui::Click(dialog, button);
    });
}

DialogScript::Step Press(const QString& caption, int button)
{
    return InDialog(caption, [=](QWidget* dialog) { gui::Click(dialog, button); });
}

// The state is given by its position in the machine; at() throws for a position that does not
// exist instead of reading past the list.
const ActionList& Iterate(cStateMachine& machine, std::size_t state)
{
    return machine.GetStates().at(state)->GetIterateActions();
}

std::string ScriptOf(const cObject* item)
{
    // An object that holds no script, and a null pointer too, fails the cast and gives a text that
    // cannot be mistaken for a script.
    const auto* holder = dynamic_cast<const cScriptHolder*>(item);
    return holder ? holder->GetScript() : "(not scripted)";
}

class ScriptEditorTest : public EditingTest
{
protected:
    CMainFrame& StartWith(const char* text) { return Start({WriteMachineFile("machine.stm", text)}); }
};

const char* const kTwoStates = "<states>\nFrom\nTo\n</states>\n<state>\nFrom\n0\n</state>\n<state>\nTo\n0\n</state>\n";

TEST_F(ScriptEditorTest, TheWorkedExampleIsBuiltWithItsScriptWrittenInTheScriptEditor)
{
    Start();
    BuildWorkedExample([this] {
        // The steps have to be in place before Choose, since the dialog opens inside that call.
        // Finished then tells whether each expected dialog really came up.
        DialogScript script{{WriteScript(kActionEditor, "Decay",
                                         "from ZEPHRAN import *\r\nclass Decay(PythonScriptedAction):\r\n"
                                         "    def execute(self):\r\n        pass\r\n")}};
        Choose("Iterate", "Add Scripted Action", 1);
        EXPECT_TRUE(script.Finished());
    });
    ExpectSavedAsTheWorkedExample();
}

TEST_F(ScriptEditorTest, TheTemplatesAcceptedAtOnceGiveWorkingItems)
{
    StartWith(kTwoStates);
    {
        // The braces end this script before the next one is made, so that each answers only the
        // dialogs of its own command.
        DialogScript script{{Press(kActionEditor, kOK)}};
        Choose("Iterate", "Add Scripted Action");
        EXPECT_TRUE(script.Finished());
    }
    {
        DialogScript script{{InDialog(kTransitionEditor, [](QWidget* dialog) {
            // From has the only other state as its possible target; the state that owns the
            // transition is not offered.
            EXPECT_EQ(gui::EntriesOf(dialog, kTarget), QStringList({"To"}));
            gui::Click(dialog, kOK);
        })}};
        Choose("From", "Add Scripted Transition");
        EXPECT_TRUE(script.Finished());
    }
    ASSERT_EQ(Iterate(Machine(), 0).size(), 1u);
    EXPECT_EQ(Iterate(Machine(), 0)[0]->GetDescription(), "Python Scripted Action");
    const TransitionList& transitions = Machine().GetStates()[0]->GetTransitions();
    ASSERT_EQ(transitions.size(), 1u);
    EXPECT_EQ(transitions[0]->LockTargetState(), Machine().GetStates()[1]);
    ASSERT_NE(gui::FindItem(Tree(), "Transition To To using Python Scripted Transition"), nullptr);

    // Advance runs the action and then fires the transition, with no box.
    gui::ClickMenuItem(Frame(), "Machine", "Reset");
    gui::ClickMenuItem(Frame(), "Machine", "Advance");
    EXPECT_EQ(Machine().GetCurrentState(), Machine().GetStates()[1]);
}

TEST_F(ScriptEditorTest, AClassThatCannotBeMadeIsReportedByTheCommandAndNothingIsAdded)
{
    StartWith(kTwoStates);
    const QString script = "from ZEPHRAN import *\n"
                           "class Refuses(PythonScriptedAction):\n"
                           "    def __init__(self, state):\n"
                           "        raise ValueError('no')\n";
    DialogScript steps{{WriteScript(kActionEditor, "Refuses", script),
                        ExpectWarning("Script Error!", "Script Error!\n\nRefuses: line 4 (__init__)\nValueError: no")}};
    Choose("Iterate", "Add Scripted Action");
    EXPECT_TRUE(steps.Finished());
    EXPECT_TRUE(Iterate(Machine(), 0).empty());
}

TEST_F(ScriptEditorTest, ANameThatTheScriptDoesNotDefineKeepsTheEditorOpen)
{
    StartWith(kTwoStates);
    // The name typed is Unnamed while the script defines Named. The editor checks this itself on
    // OK and stays open after the warning, so the third step has to cancel it.
    DialogScript steps{
        {WriteScript(kActionEditor, "Unnamed", "from ZEPHRAN import *\nclass Named(PythonScriptedAction):\n    pass\n"),
         ExpectWarning("Script Error!", "Unable to compile script!\nThe script must define the class "
                                        "Unnamed."),
         Press(kActionEditor, kCancel)}};
    Choose("Iterate", "Add Scripted Action");
    EXPECT_TRUE(steps.Finished());
    EXPECT_TRUE(Iterate(Machine(), 0).empty());
}

TEST_F(ScriptEditorTest, PropertiesOfAScriptedActionReplaceItInItsPlace)
{
    StartWith(kEveryItemKind);
    const cAction* before = Iterate(Machine(), 0).at(1).get();
    const QString bigger = "from ZEPHRAN import *\nclass Bump(PythonScriptedAction):\n"
                           "    def execute(self):\n        self.state().value += 100\n";
    Select("Python Scripted Action");
    {
        DialogScript steps{{InDialog(kBumpEditor, [&](QWidget* dialog) {
            EXPECT_EQ(gui::TextOf(dialog, kScriptName), "Bump");
            PasteScript(dialog, bigger);
            gui::Click(dialog, kOK);
        })}};
        Edit("Properties");
        EXPECT_TRUE(steps.Finished());
    }
    const ActionList& iterate = Iterate(Machine(), 0);
    ASSERT_EQ(iterate.size(), 3u);
    EXPECT_NE(iterate[1].get(), before);
    EXPECT_EQ(ScriptOf(iterate[1].get()), bigger.toStdString());
    EXPECT_EQ(iterate[0]->GetDescription(), "Multiply Value by 3.000");
    EXPECT_EQ(iterate[2]->GetDescription(), "Multiply Value by 3.000");
}

TEST_F(ScriptEditorTest, PropertiesOfAScriptedTransitionPreselectItsTarget)
{
    StartWith(kEveryItemKind);
    Select("Transition To Third using Python Scripted Transition");
    DialogScript steps{{InDialog(kAlwaysEditor, [](QWidget* dialog) {
        EXPECT_EQ(gui::EntriesOf(dialog, kTarget), QStringList({"Second", "Third"}));
        EXPECT_EQ(gui::TextOf(dialog, kTarget), "Third");
        EXPECT_EQ(gui::TextOf(dialog, kScriptName), "Always");
        gui::Click(dialog, kCancel);
    })}};
    Edit("Properties");
    EXPECT_TRUE(steps.Finished());
}

TEST_F(ScriptEditorTest, TheStatePropertiesDialogOpensTheScriptEditorForItsScriptedItems)
{
    StartWith(kEveryItemKind);
    Select("First");
    DialogScript steps{{
        InDialog("State Properties",
                 [](QWidget* dialog) {
                     gui::Click(dialog, kIterateRadio);
                     gui::Pick(dialog, kActionList, "Python Scripted Action");
                     gui::Click(dialog, kActionProperties);
                 }),
        InDialog(kBumpEditor,
                 [](QWidget* dialog) {
                     EXPECT_EQ(gui::TextOf(dialog, kScriptName), "Bump");
                     gui::Click(dialog, kCancel);
                 }),
        InDialog("State Properties",
                 [](QWidget* dialog) {
                     gui::Pick(dialog, kTransitionList, "Python Scripted Transition to Third");
                     gui::Click(dialog, kTransitionProperties);
                 }),
        InDialog(kAlwaysEditor,
                 [](QWidget* dialog) {
                     EXPECT_EQ(gui::TextOf(dialog, kTarget), "Third");
                     gui::Click(dialog, kCancel);
                 }),
        Press("State Properties", kCancel),
    }};
    Edit("Properties");
    EXPECT_TRUE(steps.Finished());
}
} // namespace
