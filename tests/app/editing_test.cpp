// The six editing commands driven through the window: the Edit menu and the
// tree's context menus, the dialogs filled in and confirmed as a user does,
// and what the machine, the tree and the file show afterwards.
#include "editingfixture.h"

#include "app/commands.h"
#include "app/statemachineview.h"

#include <QMessageBox>
#include <QUndoStack>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QUndoStack>

using gui::DialogScript;
using gui::ExpectWarning;
using gui::Fill;

// Follows one document from an empty machine to the saved file. The states, the actions and the
// transitions all come from dialogs, so a wrong default, order or number format in a single
// command shows up as a byte difference at the end.
TEST_F(EditingTest, TheWorkedExampleBuiltThroughTheDialogsIsSavedByteForByte)
{
    // The script dialog is replaced, so the one answer below is what the Python action gets. The
    // answers are declared before the scoped replacement because its callbacks point into them and
    // they have to outlive it.
    ScriptAnswers answers;
    answers.actions = {CScriptedActionValues{"Decay", kDecayScript}};
    const ScopedScriptItemDialogs scriptDialogs(answers.Dialogs());
    Start();

    // Both states have an Iterate folder. Occurrences count from 0, so 1 picks the second, which
    // is Busy's.
    BuildWorkedExample([this] { Choose("Iterate", "Add Scripted Action", 1); });
    EXPECT_TRUE(Tree().GetDocument()->IsModified());
    EXPECT_TRUE(Frame().isWindowModified());

    ExpectSavedAsTheWorkedExample();
    EXPECT_FALSE(Tree().GetDocument()->IsModified());
}

namespace
{
// A carries one action and one transition, B nothing. The tree labels them "Add 1.000 to Value"
// and "Transition To B when Value < 5.000", and the tests find the items by those texts, so a
// change here has to be made there too.
const char* const kTwoStates = R"(<states>
A
B
</states>
<state>
A
0
<iterate_action>
Add
1
<trans>
<
B
5
</state>
<state>
B
0
</state>
)";

// The Python action stands between two plain ones, so a replacement that lands in the wrong place
// shifts a neighbour and is noticed. C is there as a second possible target, since the transition
// in the file already leads to B.
const char* const kScripted = R"(<states>
A
B
C
</states>
<state>
A
0
<exit_action>
Add
1
<exit_action>
Python
Keep
93
from ZEPHRAN import *
class Keep(PythonScriptedAction):
    def execute(self):
        pass
<exit_action>
Add
2
<trans>
Python
B
Never
116
from ZEPHRAN import *
class Never(PythonScriptedTransition):
    def should_transition(self):
        return False
</state>
<state>
B
0
</state>
<state>
C
0
</state>
)";

// The text defines a class named Other. Given with that name it makes an action. Given as "Absent"
// or "Missing" it still runs without error, and only the later lookup of the class fails.
const char* const kOtherAction = "from ZEPHRAN import *\n"
                                 "class Other(PythonScriptedAction):\n"
                                 "    def execute(self):\n"
                                 "        self.state.value = 7\n";
} // namespace

TEST_F(EditingTest, AddStateOnAnEmptyMachineMakesTheStateCurrentAndShowsItsFolders)
{
    Start();
    AddState("First", "2");
    AddState("Second", "0");
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(Machine().GetCurrentState().get(), &StateAt(0));
    EXPECT_EQ(StateAt(0).GetInitialValue(), 2.0f);
    EXPECT_EQ(gui::TreeLines(Tree()), (QStringList{"Machine", "  First", "    On Enter", "    Iterate", "    On Exit",
                                                   "  Second", "    On Enter", "    Iterate", "    On Exit"}));
    // The new state is selected: its menu is the Edit menu's now.
    EXPECT_EQ(SelectedLabel(), "Second");
}

TEST_F(EditingTest, AddActionFromAFoldersMenuAppendsAndKeepsTheFolderSelected)
{
    Start({WriteMachineFile("two.stm", kTwoStates)});
    for (const char* parameter : {"2", "3", "4"})
    {
        // The script is in place before the menu entry is chosen, as the dialog opens and is
        // answered within that call. Fill takes the typed fields first and the list choices
        // second.
        DialogScript script{{Fill({{kParameter, parameter}}, {{kActionType, "Multiply"}})}};
        Choose("Iterate", "Add Action");
    }
    EXPECT_EQ(Descriptions(StateAt(0).GetIterateActions()),
              (std::vector<std::string>{"Add 1.000 to Value", "Multiply Value by 2.000", "Multiply Value by 3.000",
                                        "Multiply Value by 4.000"}));
    // The folder stays selected and open, so the next Add Action needs no
    // click; the other folders stay as they were.
    EXPECT_EQ(SelectedLabel(), "Iterate");
    EXPECT_TRUE(gui::FindItem(Tree(), "Iterate")->isExpanded());
    EXPECT_FALSE(gui::FindItem(Tree(), "On Enter")->isExpanded());
    EXPECT_TRUE(Frame().GetCommandAction(cmd::ID_EDIT_ADDACTION)->isEnabled());
    {
        // Only the parameter is filled in. The action comes out as an Add, so the dialog starts
        // from that type again and not from the Multiply chosen just before.
        DialogScript script{{Fill({{kParameter, "5"}})}};
        Edit("Add Action");
    }
    EXPECT_EQ(Descriptions(StateAt(0).GetIterateActions()).back(), "Add 5.000 to Value");
}

TEST_F(EditingTest, AddActionWithAStateSelectedAddsNothingAndLeavesTheTreeAsItWas)
{
    Start({WriteMachineFile("two.stm", kTwoStates)});
    Select("A");
    // The Edit menu no longer offers it here; the command still behaves.
    EXPECT_FALSE(Frame().GetCommandAction(cmd::ID_EDIT_ADDACTION)->isEnabled());
    const int builds = Tree().GetBuildCount();
    {
        DialogScript script{{Fill({{kParameter, "1"}})}};
        Frame().OnCommand(cmd::ID_EDIT_ADDACTION);
    }
    EXPECT_EQ(StateAt(0).GetIterateActions().size(), 1u);
    EXPECT_EQ(Tree().GetBuildCount(), builds);
    EXPECT_EQ(SelectedLabel(), "A");
    EXPECT_FALSE(Tree().GetDocument()->IsModified());
}

// Which commands update the views: those that change the machine. The tree
// is never built afresh by an edit, and keeps its open folders.
TEST_F(EditingTest, TheViewsAreUpdatedAsEachCommandSays)
{
    struct Case
    {
        const char* what;
        QString select;
        int command;
        std::vector<DialogScript::Step> steps;
        bool updated;
    };
    const auto cancel = [](QWidget* dialog) { gui::Click(dialog, kCancel); };
    const auto ok = [](QWidget* dialog) { gui::Click(dialog, kOK); };
    std::vector<Case> cases;
    cases.push_back({"Add State, OK", "Machine", cmd::ID_EDIT_ADDSTATE, {Fill({{kStateName, "New"}})}, true});
    cases.push_back({"Add State, Cancel", "Machine", cmd::ID_EDIT_ADDSTATE, {cancel}, false});
    cases.push_back({"Add Action, OK on a folder", "On Exit", cmd::ID_EDIT_ADDACTION, {ok}, true});
    cases.push_back({"Add Action, OK on a state", "B", cmd::ID_EDIT_ADDACTION, {ok}, false});
    cases.push_back({"Add Action, Cancel", "On Exit", cmd::ID_EDIT_ADDACTION, {cancel}, false});
    cases.push_back({"Add Transition, OK", "A", cmd::ID_EDIT_ADDTRANSITION, {ok}, true});
    cases.push_back({"Add Transition, Cancel", "A", cmd::ID_EDIT_ADDTRANSITION, {cancel}, false});
    cases.push_back({"Properties of a state, Cancel", "B", cmd::ID_EDIT_PROPERTIES, {cancel}, false});
    cases.push_back({"Properties of a state, OK unchanged", "B", cmd::ID_EDIT_PROPERTIES, {ok}, false});
    cases.push_back(
        {"Properties of a state, OK renamed", "B", cmd::ID_EDIT_PROPERTIES, {Fill({{kStateName, "Renamed"}})}, true});
    cases.push_back({"Properties of an action, OK", "Add 1.000 to Value", cmd::ID_EDIT_PROPERTIES, {ok}, true});
    cases.push_back(
        {"Properties of an action, Cancel", "Add 1.000 to Value", cmd::ID_EDIT_PROPERTIES, {cancel}, false});
    cases.push_back(
        {"Properties of a transition, OK", "Transition To B when Value < 5.000", cmd::ID_EDIT_PROPERTIES, {ok}, true});
    cases.push_back({"Properties of a transition, Cancel",
                     "Transition To B when Value < 5.000",
                     cmd::ID_EDIT_PROPERTIES,
                     {cancel},
                     false});
    cases.push_back({"Properties of the machine", "Machine", cmd::ID_EDIT_PROPERTIES, {}, false});
    cases.push_back({"Add Transition on the machine", "Machine", cmd::ID_EDIT_ADDTRANSITION, {}, false});

    for (Case& c : cases)
    {
        Start({WriteMachineFile("two.stm", kTwoStates)});
        Tree().expandAll();
        Select(c.select);
        const int builds = Tree().GetBuildCount();
        const int refreshes = Frame().GetMachineView()->GetRefreshCount();
        {
            DialogScript script(std::move(c.steps));
            Frame().OnCommand(c.command);
        }
        EXPECT_EQ(Frame().GetMachineView()->GetRefreshCount() != refreshes, c.updated) << c.what;
        EXPECT_EQ(Tree().GetBuildCount(), builds) << c.what;
        EXPECT_TRUE(gui::FindItem(Tree(), "On Exit", 1)->isExpanded()) << c.what;
        App().CloseEditor();
    }
}

TEST_F(EditingTest, AddTransitionInAOneStateMachineIsRefusedUntilCancelled)
{
    Start({WriteMachineFile("one.stm", "<states>\nOnly\n</states>\n<state>\nOnly\n0\n</state>\n")});
    Select("Only");
    const int builds = Tree().GetBuildCount();
    {
        DialogScript script{{gui::InDialog("Add Transition",
                                           [](QWidget* dialog) {
                                               EXPECT_TRUE(gui::EntriesOf(dialog, kTarget).isEmpty());
                                               gui::Click(dialog, kOK);
                                           }),
                             ExpectWarning("Invalid Target State", "Choose a target state from the list."),
                             [](QWidget* dialog) {
                                 EXPECT_EQ(dialog->focusWidget(), gui::Control(dialog, kTarget));
                                 gui::Click(dialog, kCancel);
                             }}};
        Edit("Add Transition");
    }
    EXPECT_TRUE(StateAt(0).GetTransitions().empty());
    EXPECT_EQ(Tree().GetBuildCount(), builds);
}

TEST_F(EditingTest, AfterAnEditTheTreeKeepsOpenFoldersAndSelectsTheEditedItem)
{
    Start({WriteMachineFile("two.stm", kTwoStates)});
    // Iterate is A's folder here, the first of that name. One item is opened and one closed by
    // hand, so neither a rebuild that opens everything nor one that closes everything would pass
    // the checks below.
    gui::FindItem(Tree(), "Iterate")->setExpanded(true);
    gui::FindItem(Tree(), "B")->setExpanded(false);
    Select("Add 1.000 to Value");
    {
        DialogScript script{{Fill({{kParameter, "9"}})}};
        Edit("Properties");
    }
    EXPECT_EQ(SelectedLabel(), "Add 9.000 to Value");
    EXPECT_TRUE(gui::FindItem(Tree(), "Iterate")->isExpanded());
    EXPECT_FALSE(gui::FindItem(Tree(), "On Enter")->isExpanded());
    EXPECT_FALSE(gui::FindItem(Tree(), "B")->isExpanded());

    // Enter on the selected item opens its Properties again.
    {
        DialogScript script{{gui::InDialog("Action Properties", [](QWidget* dialog) {
            EXPECT_EQ(gui::TextOf(dialog, kParameter), "9");
            gui::Click(dialog, kCancel);
        })}};
        QTest::keyClick(&Tree(), Qt::Key_Return);
    }
    // A transition added from a state is selected too.
    Select("A");
    {
        // No target is chosen, yet the new transition leads to B, so the dialog comes up with a
        // target already set.
        DialogScript script{{Fill({{kThreshold, "1"}}, {{kOperator, "=="}})}};
        Edit("Add Transition");
    }
    EXPECT_EQ(SelectedLabel(), "Transition To B when Value == 1.000");
}

TEST_F(EditingTest, EveryEditMarksTheDocumentModifiedAndClosingAsks)
{
    const QString path = WriteMachineFile("two.stm", kTwoStates);
    Start({path});
    EXPECT_FALSE(Frame().isWindowModified());
    AddState("C", "0");
    EXPECT_TRUE(Tree().GetDocument()->IsModified());
    EXPECT_TRUE(Frame().isWindowModified());
    // The raw title keeps Qt's [*] placeholder, which the window shows as a mark only while it is
    // modified.
    EXPECT_TRUE(Frame().windowTitle().startsWith("two.stm[*]"));

    DialogScript script{{[](QWidget* box) { gui::PressButton(box, "Cancel"); }}};
    EXPECT_FALSE(Frame().close());
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].text, "Save changes to two.stm?");
}

TEST_F(EditingTest, UndoingEditsPutsBackTheVeryObjectsInTheirPlaces)
{
    Start({WriteMachineFile("two.stm", kTwoStates)});
    cState& a = StateAt(0);
    // Holding the old objects keeps their addresses from being reused, so equality after the undo
    // means the same object and not a lookalike.
    const std::shared_ptr<cAction> oldAction = a.GetIterateActions()[0];
    const std::shared_ptr<cTransition> oldTransition = a.GetTransitions()[0];
    Select("Add 1.000 to Value");
    {
        DialogScript script{{Fill({{kParameter, "2"}}, {{kActionType, "Multiply"}})}};
        Edit("Properties");
    }
    Select("Transition To B when Value < 5.000");
    {
        DialogScript script{{Fill({{kThreshold, "6"}})}};
        Edit("Properties");
    }
    AddState("C", "0");
    QUndoStack& stack = Tree().GetDocument()->GetUndoStack();
    ASSERT_EQ(stack.count(), 3);
    // An edit puts a new action in the list instead of changing the old one, which is what lets
    // undo hand the old one back.
    EXPECT_NE(a.GetIterateActions()[0], oldAction);

    // Undone newest first: state C goes, then threshold 6 gives way to the old transition, then
    // the Multiply to the old Add.
    stack.undo();
    stack.undo();
    stack.undo();
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(a.GetIterateActions()[0], oldAction);
    EXPECT_EQ(a.GetTransitions()[0], oldTransition);
    // Back where the file was opened: nothing to save.
    EXPECT_FALSE(Tree().GetDocument()->IsModified());
    stack.redo();
    EXPECT_EQ(a.GetIterateActions()[0]->GetDescription(), "Multiply Value by 2.000");
    EXPECT_TRUE(Tree().GetDocument()->IsModified());
}

TEST_F(EditingTest, PropertiesOfAScriptedActionReplaceItInPlaceWhenTheTextOrNameChanged)
{
    ScriptAnswers answers;
    // One answer for each opening, in order: Cancel, a new class, Keep again with a text of its
    // own, and a name that its text does not define. The replaced dialog runs each given text
    // first, so even the last one is a script that runs.
    answers.actions = {std::nullopt, CScriptedActionValues{"Other", kOtherAction},
                       CScriptedActionValues{"Keep", "from ZEPHRAN import *\n"
                                                     "class Keep(PythonScriptedAction):\n"
                                                     "    def execute(self):\n"
                                                     "        pass\n"},
                       CScriptedActionValues{"Absent", kOtherAction}};
    const ScopedScriptItemDialogs scriptDialogs(answers.Dialogs());
    Start({WriteMachineFile("scripted.stm", kScripted)});
    // A reference to the live list, so exits[1] gives the action that is there at the moment of
    // each check.
    const ActionList& exits = StateAt(0).GetExitActions();
    const std::shared_ptr<cAction> original = exits[1];

    // Cancel: nothing changes.
    Select("Python Scripted Action");
    Frame().OnCommand(cmd::ID_EDIT_PROPERTIES);
    EXPECT_EQ(exits[1], original);
    ASSERT_EQ(answers.actionPresets.size(), 1u);
    ASSERT_TRUE(answers.actionPresets[0]);
    EXPECT_EQ(answers.actionPresets[0]->scriptName, "Keep");

    // A new text and name: the new action takes the old one's place.
    Select("Python Scripted Action");
    Frame().OnCommand(cmd::ID_EDIT_PROPERTIES);
    ASSERT_EQ(exits.size(), 3u);
    EXPECT_NE(exits[1], original);
    EXPECT_EQ(exits[0]->GetDescription(), "Add 1.000 to Value");
    EXPECT_EQ(exits[2]->GetDescription(), "Add 2.000 to Value");
    EXPECT_EQ(SelectedLabel(), "Python Scripted Action");

    // The same text under another name is an edit as well.
    const std::shared_ptr<cAction> other = exits[1];
    Select("Python Scripted Action");
    Frame().OnCommand(cmd::ID_EDIT_PROPERTIES);
    EXPECT_NE(exits[1], other);

    // The name the class is looked up by does not match the text: the
    // script error box, and the action stays.
    const std::shared_ptr<cAction> kept = exits[1];
    {
        DialogScript script{{[](QWidget* box) {
            EXPECT_EQ(box->windowTitle(), "Script Error!");
            EXPECT_TRUE(qobject_cast<QMessageBox*>(box)->text().startsWith("Script Error!\n"));
            gui::PressButton(box, "OK");
        }}};
        Select("Python Scripted Action");
        Frame().OnCommand(cmd::ID_EDIT_PROPERTIES);
    }
    EXPECT_EQ(exits[1], kept);

    // What Save writes is the new script.
    ASSERT_TRUE(Tree().GetDocument()->DoSave(&Frame(), PathOf("saved.stm")));
    // The refused edit left the third answer's action in place, so Keep is what gets written.
    // Lines end in CR LF in the file.
    EXPECT_TRUE(ReadAll(PathOf("saved.stm")).contains("Keep\r\n93\r\n"));
}

TEST_F(EditingTest, AddScriptedActionWithAScriptErrorAddsNothingAndLeavesTheTreeAsItWas)
{
    ScriptAnswers answers;
    answers.actions = {CScriptedActionValues{"Missing", kOtherAction}};
    const ScopedScriptItemDialogs scriptDialogs(answers.Dialogs());
    Start({WriteMachineFile("two.stm", kTwoStates)});
    Tree().expandAll();
    const int builds = Tree().GetBuildCount();
    DialogScript script{{[](QWidget* box) {
        EXPECT_EQ(box->windowTitle(), "Script Error!");
        gui::PressButton(box, "OK");
    }}};
    Choose("On Enter", "Add Scripted Action");
    EXPECT_TRUE(StateAt(0).GetEnterActions().empty());
    EXPECT_EQ(Tree().GetBuildCount(), builds);
    EXPECT_EQ(SelectedLabel(), "On Enter");
    EXPECT_FALSE(Tree().GetDocument()->IsModified());
    ASSERT_EQ(answers.actionPresets.size(), 1u);
    EXPECT_FALSE(answers.actionPresets[0]);
}

TEST_F(EditingTest, ScriptedTransitionsAreAddedWithATargetAndReplacedWhenTheTargetAloneChanged)
{
    const char* const never = "from ZEPHRAN import *\n"
                              "class Never(PythonScriptedTransition):\n"
                              "    def should_transition(self):\n"
                              "        return False\n";
    // The file is opened before the answers are made, because the targets have to be states of
    // this very machine.
    Start({WriteMachineFile("scripted.stm", kScripted)});
    std::shared_ptr<cState> b = Machine().GetStates()[1];
    std::shared_ptr<cState> c = Machine().GetStates()[2];
    ScriptAnswers answers;
    // The text is the one the transition in the file already has, so for the third answer only the
    // target differs, C instead of B.
    answers.transitions = {CScriptedTransitionValues{"Never", never, nullptr},
                           CScriptedTransitionValues{"Never", never, c}, CScriptedTransitionValues{"Never", never, c}};
    const ScopedScriptItemDialogs scriptDialogs(answers.Dialogs());
    const TransitionList& transitions = StateAt(0).GetTransitions();

    // No target: nothing added.
    Choose("A", "Add Scripted Transition");
    EXPECT_EQ(transitions.size(), 1u);
    // With one: appended.
    Choose("A", "Add Scripted Transition");
    ASSERT_EQ(transitions.size(), 2u);
    EXPECT_EQ(transitions[1]->LockTargetState(), c);
    EXPECT_EQ(SelectedLabel(), "Transition To C using Python Scripted Transition");

    // Properties with the same script and a new target: applied in place.
    const std::shared_ptr<cTransition> first = transitions[0];
    Select("Transition To B using Python Scripted Transition");
    Frame().OnCommand(cmd::ID_EDIT_PROPERTIES);
    // The two openings for Add come first, so index 2 is the one for Properties.
    ASSERT_EQ(answers.transitionPresets.size(), 3u);
    ASSERT_TRUE(answers.transitionPresets[2]);
    EXPECT_EQ(answers.transitionPresets[2]->target, b);
    EXPECT_EQ(answers.transitionPresets[2]->scriptName, "Never");
    EXPECT_NE(transitions[0], first);
    EXPECT_EQ(transitions[0]->LockTargetState(), c);
}
