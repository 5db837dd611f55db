// Undo and redo of every edit, Delete and Set as First State, driven through
// the window as a user does, with the machine file's bytes compared before
// the edit, after its undo and after its redo.
#include "dialogdriver.h"
#include "editingfixture.h"

#include "app/commands.h"
#include "app/dialogs/scriptitemdialogs.h"
#include "app/editing/listediting.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "model/action.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"
#include "scripting/pythonlock.h"
#include "scripting/pythonscriptengine.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QToolBar>
#include <QUndoStack>

#include <boost/python/extract.hpp>

#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using gui::DialogScript;
using gui::Fill;

namespace
{
// Control ids of the state properties dialog.
constexpr int kPropertiesName = 1002;
constexpr int kIterate = 1028;
constexpr int kExit = 1027;
constexpr int kActions = 1004;
constexpr int kActionDown = 1020;
constexpr int kAddAction = 1008;

// Counts its live instances for the test: the interpreter's objects of the
// class, once the collector has run.
const char* const kTrackedScript = "from ZEPHRAN import *\n"
                                   "class Tracked(PythonScriptedAction):\n"
                                   "    def execute(self):\n"
                                   "        global tracked_id, tracked_runs\n"
                                   "        self.runs = getattr(self, 'runs', 0) + 1\n"
                                   "        tracked_id = id(self)\n"
                                   "        tracked_runs = self.runs\n";

// Its should_transition returns False, so a machine holding this transition is not moved by it.
// Only the presence of the item and its target matters to the bytes compared.
const char* const kLaterScript = "from ZEPHRAN import *\n"
                                 "class Later(PythonScriptedTransition):\n"
                                 "    def should_transition(self):\n"
                                 "        return False\n";

// Run holds two iterate actions, the scripted one and a plain Add, so deleting the scripted one
// must leave a list of exactly one. The script text matches kTrackedScript, so an instance loaded
// from the file and one added later have the same type name and are counted together.
const char* const kTrackedMachine = R"(<states>
Run
Rest
</states>
<state>
Run
0
<iterate_action>
Python
Tracked
235
from ZEPHRAN import *
class Tracked(PythonScriptedAction):
    def execute(self):
        global tracked_id, tracked_runs
        self.runs = getattr(self, 'runs', 0) + 1
        tracked_id = id(self)
        tracked_runs = self.runs
<iterate_action>
Add
1
</state>
<state>
Rest
0
</state>
)";

cPythonScriptEngine& Engine()
{
    return cPythonScriptEngine::GetInstance();
}

// Runs an assignment to the global probe_result and reads that global back, so the argument must
// be one Python expression whose value converts to a long. It also sees globals that other scripts
// set, such as tracked_id.
long PythonGlobal(const std::string& expression)
{
    // The window's interface thread calls into Python only under the lock.
    const cPythonLock lock;
    // EXPECT rather than ASSERT, because the ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(Engine().RunScript("Probe", "probe_result = " + expression + "\n")) << Engine().GetErrorText();
    return boost::python::extract<long>(Engine().GetGlobal("probe_result"))();
}

// Matches on the type's name rather than on one class object, because running the script again
// defines a new class of the same name.
long LiveTrackedInstances()
{
    // The tuple is evaluated from left to right, so the collector has finished before the objects
    // are listed, and [1] picks the count. Without the collection, dead instances still held in
    // reference cycles would be counted as alive.
    return PythonGlobal("(__import__('gc').collect(), "
                        "len([o for o in __import__('gc').get_objects() if type(o).__name__ == 'Tracked']))[1]");
}

// Adds to the fixture the means to select an item, press a key and step back or forward as a user
// would, and to read back the file bytes and the menu texts. The texts and bytes are read afresh
// on each call, so a test that needs an earlier value must keep a copy.
class UndoTest : public EditingTest
{
protected:
    CStateMachineDoc& Document() { return *Tree().GetDocument(); }
    QUndoStack& Stack() { return Document().GetUndoStack(); }

    // The machine file's bytes as Save writes them.
    std::string Bytes()
    {
        // Saves the machine itself into memory, going round the document and the disk. The tests
        // read IsModified straight after calling this, so it must not disturb the modified mark.
        std::ostringstream out;
        Machine().Save(out);
        return out.str();
    }
    // Labels can repeat in the tree, and occurrence, counted from zero, tells them apart. A
    // missing label fails the test but only leaves this helper: the caller's next lines still run.
    void Select(const QString& label, int occurrence = 0)
    {
        QTreeWidgetItem* item = gui::FindItem(Tree(), label, occurrence);
        ASSERT_NE(item, nullptr) << label.toStdString();
        // A click needs a place on the screen, and an item under a collapsed parent has none, so
        // each ancestor is opened before scrolling to it.
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        Tree().scrollToItem(item);
        gui::ClickItem(Tree(), item);
    }
    // The text carries the name of the step, as in "Undo Add State", and is the bare "Undo" when
    // there is none. Undo() and Redo() look the menu entry up by this text, so it has to be read
    // at the moment of use.
    QString UndoText() { return Frame().GetCommandAction(cmd::ID_EDIT_UNDO)->text(); }
    QString RedoText() { return Frame().GetCommandAction(cmd::ID_EDIT_REDO)->text(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Shortcuts reach the active window only; under the offscreen
        // platform a closed box or menu does not hand activation back.
        Frame().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        Tree().setFocus();
        QTest::keyClick(&Tree(), static_cast<Qt::Key>(key), modifiers);
        gui::Settle();
    }
    // The user's ways to take a step back or forward, taken in turn.
    void Undo(int way)
    {
        // 0 is the Edit menu, 1 is Ctrl+Z and 2 is the toolbar button. Larger numbers wrap round,
        // so a running counter can be passed: 5 gives the button, and 6 the menu again.
        switch (way % 3)
        {
        case 0:
            Edit(UndoText());
            break;
        case 1:
            Key(Qt::Key_Z, Qt::ControlModifier);
            break;
        default:
            gui::ClickToolButton(Frame(), Frame().GetCommandAction(cmd::ID_EDIT_UNDO));
            break;
        }
    }
    void Redo(int way)
    {
        // There is one way more than for undo, as both Ctrl+Shift+Z and Ctrl+Y redo. With the same
        // counter the pairs therefore shift: 3 undoes by the menu and redoes by the button, while
        // 4 undoes by Ctrl+Z and redoes by Ctrl+Shift+Z.
        switch (way % 4)
        {
        case 0:
            Edit(RedoText());
            break;
        case 1:
            Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case 2:
            Key(Qt::Key_Y, Qt::ControlModifier);
            break;
        default:
            gui::ClickToolButton(Frame(), Frame().GetCommandAction(cmd::ID_EDIT_REDO));
            break;
        }
    }
};

// Answers the delete question with the button, recording its text. The
// question offers Delete and Cancel, Cancel the default.
DialogScript::Step AnswerQuestion(QString* text, const QString& button)
{
    return [text, button](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        *text = message->text();
        QStringList buttons;
        for (const QAbstractButton* shown : message->buttons())
            buttons << shown->text();
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"&Delete", "Cancel"}));
        ASSERT_NE(message->defaultButton(), nullptr);
        EXPECT_EQ(message->defaultButton()->text(), "Cancel");
        gui::PressButton(box, button);
    };
}
} // namespace

TEST_F(UndoTest, EveryEditIsUndoneAndRedoneToTheSameFileBytes)
{
    ScriptAnswers answers;
    const ScopedScriptItemDialogs scriptDialogs(answers.Dialogs());
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    EXPECT_EQ(UndoText(), "Undo");
    EXPECT_FALSE(Frame().GetCommandAction(cmd::ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(Frame().GetCommandAction(cmd::ID_EDIT_REDO)->isEnabled());
    const std::string original = Bytes();

    struct Case
    {
        QString step;
        std::function<void()> edit;
    };
    const std::vector<Case> cases{
        {"Add State",
         [&] {
             Select("Machine");
             DialogScript script{{Fill({{kStateName, "Fourth"}, {kStateValue, "2"}})}};
             Edit("Add State");
         }},
        {"Add Action",
         [&] {
             Select("On Enter");
             DialogScript script{{Fill({{kParameter, "2"}}, {{kActionType, "Multiply"}})}};
             Edit("Add Action");
         }},
        {"Add Transition",
         [&] {
             Select("Second");
             DialogScript script{{Fill({{kThreshold, "1"}}, {{kTarget, "Third"}, {kOperator, ">"}})}};
             Edit("Add Transition");
         }},
        {"Add Scripted Action",
         [&] {
             answers.actions = {CScriptedActionValues{"Tracked", kTrackedScript}};
             Choose("Iterate", "Add Scripted Action", 1);
         }},
        {"Add Scripted Transition",
         [&] {
             answers.transitions = {CScriptedTransitionValues{"Later", kLaterScript, Machine().GetStates().at(1)}};
             Choose("Third", "Add Scripted Transition");
         }},
        {"Action Properties",
         [&] {
             Select("Multiply Value by 3.000");
             DialogScript script{{Fill({{kParameter, "4"}}, {{kActionType, "Divide"}})}};
             Edit("Properties");
         }},
        {"Transition Properties",
         [&] {
             Select("Transition To Second when Value < 5.000");
             DialogScript script{{Fill({{kThreshold, "6"}})}};
             Edit("Properties");
         }},
        {"Action Properties",
         [&] {
             answers.actions = {CScriptedActionValues{"Tracked", kTrackedScript}};
             Select("Python Scripted Action");
             Edit("Properties");
         }},
        // One step for all the dialog did: a rename, a move, and an action
        // added from inside it.
        {"State Properties",
         [&] {
             Select("First");
             DialogScript script{{[](QWidget* dialog) {
                                      gui::TypeInto(dialog, kPropertiesName, "Start");
                                      gui::Click(dialog, kIterate);
                                      gui::Pick(dialog, kActions, "Multiply Value by 3.000");
                                      gui::Click(dialog, kActionDown);
                                      gui::Click(dialog, kExit);
                                      gui::Click(dialog, kAddAction);
                                  },
                                  Fill({{kParameter, "9"}}, {{kActionType, "Add"}}),
                                  [](QWidget* dialog) { gui::Click(dialog, kOK); }}};
             Edit("Properties");
         }},
        // Cancel keeps the list changes, and they are one step too.
        {"State Properties",
         [&] {
             Select("First");
             DialogScript script{{[](QWidget* dialog) {
                 gui::TypeInto(dialog, kPropertiesName, "Ignored");
                 gui::Click(dialog, kIterate);
                 gui::Pick(dialog, kActions, "Multiply Value by 3.000");
                 gui::Click(dialog, kActionDown);
                 gui::Click(dialog, kCancel);
             }}};
             Edit("Properties");
         }},
        {"Delete Action",
         [&] {
             Select("Subtract 2.000 from Value");
             Key(Qt::Key_Delete);
         }},
        {"Delete Transition",
         [&] {
             Select("Transition To First when Value >= 1.000");
             Edit("Delete");
         }},
        {"Delete State",
         [&] {
             Select("Second");
             QString question;
             DialogScript script{{AnswerQuestion(&question, "Delete")}};
             Edit("Delete");
             EXPECT_EQ(question, "Delete state Second and the 2 transitions that lead to it?");
         }},
        {"Delete State",
         [&] {
             QString question;
             DialogScript script{{AnswerQuestion(&question, "Delete")}};
             Choose("Third", "Delete");
             EXPECT_EQ(question, "Delete state Third and the transition that leads to it?");
         }},
        {"Set as First State", [&] { Choose("Third", "Set as First State"); }},
    };

    int way = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step.toStdString());
        c.edit();
        const std::string edited = Bytes();
        EXPECT_NE(edited, original);
        EXPECT_EQ(Stack().count(), 1);
        EXPECT_EQ(UndoText(), "Undo " + c.step);
        EXPECT_TRUE(Document().IsModified());

        Undo(way);
        EXPECT_EQ(Bytes(), original);
        EXPECT_EQ(RedoText(), "Redo " + c.step);
        EXPECT_FALSE(Document().IsModified());
        Redo(way);
        EXPECT_EQ(Bytes(), edited);
        EXPECT_EQ(UndoText(), "Undo " + c.step);
        // Back to the file as opened for the next case, whose edit then
        // takes this one's place on the stack.
        Undo(way + 1);
        EXPECT_EQ(Bytes(), original);
        ++way;
    }
}

TEST_F(UndoTest, ARandomSequenceOfEditsIsUndoneToTheStartAndRedoneToTheEnd)
{
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    std::mt19937 random(20261222);
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const QStringList types{"Add", "Subtract", "Multiply", "Divide"};
    const QStringList operators{"<", "<=", "==", "!=", ">=", ">"};

    // Every tree item of a kind, in tree order.
    const auto items = [this](const std::function<bool(QTreeWidgetItem*)>& wanted) {
        std::vector<QTreeWidgetItem*> found;
        for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
            if (wanted(*it))
                found.push_back(*it);
        return found;
    };
    const auto isState = [](QTreeWidgetItem* item) {
        return dynamic_cast<cState*>(CStateTreeView::GetReferent(item)) != nullptr;
    };
    const auto isFolder = [](QTreeWidgetItem* item) { return !CStateTreeView::GetReferent(item); };
    const auto isItem = [](QTreeWidgetItem* item) {
        cObject* referent = CStateTreeView::GetReferent(item);
        return dynamic_cast<cAction*>(referent) || dynamic_cast<cTransition*>(referent);
    };
    const auto select = [this](QTreeWidgetItem* item) { Tree().setCurrentItem(item); };

    std::vector<std::string> history{Bytes()};
    std::set<QString> stepNames;
    int names = 0;
    while (history.size() < 201)
    {
        const std::size_t kind = pick(10);
        const int stepsBefore = Stack().index();
        if (kind == 0 || Machine().GetStates().size() < 2)
        {
            select(Tree().topLevelItem(0));
            DialogScript script{{Fill({{kStateName, QString("S%1").arg(++names)}, {kStateValue, "1.5"}})}};
            Frame().OnCommand(cmd::ID_EDIT_ADDSTATE);
        }
        else if (kind == 1)
        {
            const auto folders = items(isFolder);
            select(folders[pick(folders.size())]);
            DialogScript script{
                {Fill({{kParameter, QString::number(pick(9) + 1)}}, {{kActionType, types[pick(types.size())]}})}};
            Frame().OnCommand(cmd::ID_EDIT_ADDACTION);
        }
        else if (kind == 2)
        {
            const auto states = items(isState);
            select(states[pick(states.size())]);
            // Any state but the source: the dialog does not offer it.
            const StateList& all = Machine().GetStates();
            const cObject* source = CStateTreeView::GetReferent(Tree().GetSelectedItem());
            std::size_t index = pick(all.size() - 1);
            if (all[index].get() == source)
                index = all.size() - 1;
            const std::string target = all[index]->GetName();
            DialogScript script{
                {Fill({{kThreshold, QString::number(pick(20))}},
                      {{kTarget, QString::fromStdString(target)}, {kOperator, operators[pick(operators.size())]}})}};
            Frame().OnCommand(cmd::ID_EDIT_ADDTRANSITION);
        }
        else if (kind == 3 || kind == 4)
        {
            const auto found = items(isItem);
            if (found.empty())
                continue;
            select(found[pick(found.size())]);
            Frame().OnCommand(cmd::ID_EDIT_CLEAR);
        }
        else if (kind == 5)
        {
            const auto states = items(isState);
            select(states[pick(states.size())]);
            // Agrees when asked; a state nothing leads to is deleted at once.
            gui::ModalWatcher agree([](QWidget* box) { gui::PressButton(box, "Delete"); });
            Frame().OnCommand(cmd::ID_EDIT_CLEAR);
        }
        else if (kind == 6)
        {
            const auto states = items(isState);
            select(states[pick(states.size())]);
            Frame().OnCommand(cmd::ID_EDIT_SETFIRSTSTATE);
        }
        else if (kind == 7)
        {
            const auto states = items(isState);
            select(states[pick(states.size())]);
            DialogScript script{{[&](QWidget* dialog) {
                gui::TypeInto(dialog, kPropertiesName, QString("R%1").arg(++names));
                gui::Click(dialog, kOK);
            }}};
            Frame().OnCommand(cmd::ID_EDIT_PROPERTIES);
        }
        else if (kind == 8)
        {
            // A step taken back now and then: the next edit replaces it.
            if (history.size() > 1)
            {
                Frame().OnCommand(cmd::ID_EDIT_UNDO);
                history.pop_back();
                ASSERT_EQ(Bytes(), history.back());
            }
            continue;
        }
        else
        {
            // Stepping is no edit: it leaves the history alone.
            Frame().OnCommand(pick(2) ? cmd::ID_MACHINE_ADVANCE : cmd::ID_MACHINE_RESET);
            WaitForSteps();
            EXPECT_EQ(Stack().index(), stepsBefore);
            continue;
        }
        // The tree took in each change as it came.
        ASSERT_TRUE(TreeShowsTheMachine());
        if (Stack().index() == stepsBefore)
            continue;
        ASSERT_EQ(Stack().index(), stepsBefore + 1);
        history.push_back(Bytes());
        stepNames.insert(Stack().undoText());
    }
    ASSERT_EQ(Stack().count(), 200);
    EXPECT_EQ(stepNames,
              (std::set<QString>{"Add State", "Add Action", "Add Transition", "Delete Action", "Delete Transition",
                                 "Delete State", "Set as First State", "State Properties"}));

    for (std::size_t step = history.size() - 1; step > 0; --step)
    {
        Frame().OnCommand(cmd::ID_EDIT_UNDO);
        ASSERT_EQ(Bytes(), history[step - 1]) << "undoing step " << step;
        ASSERT_TRUE(TreeShowsTheMachine()) << "undoing step " << step;
    }
    EXPECT_FALSE(Stack().canUndo());
    EXPECT_FALSE(Document().IsModified());
    for (std::size_t step = 1; step < history.size(); ++step)
    {
        Frame().OnCommand(cmd::ID_EDIT_REDO);
        ASSERT_EQ(Bytes(), history[step]) << "redoing step " << step;
        ASSERT_TRUE(TreeShowsTheMachine()) << "redoing step " << step;
    }
    EXPECT_FALSE(Stack().canRedo());
}

TEST_F(UndoTest, DeletingATargetedStateAsksFirstAndCancelChangesNothing)
{
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    const std::string original = Bytes();
    const std::shared_ptr<cState> second = Machine().GetStates().at(1);

    Select("Second");
    EXPECT_TRUE(Frame().GetCommandAction(cmd::ID_EDIT_CLEAR)->isEnabled());
    QString question;
    {
        DialogScript script{{AnswerQuestion(&question, "Cancel")}};
        Key(Qt::Key_Delete);
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_EQ(question, "Delete state Second and the 2 transitions that lead to it?");
    EXPECT_EQ(Bytes(), original);
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(SelectedLabel(), "Second");

    {
        DialogScript script{{AnswerQuestion(&question, "Delete")}};
        Key(Qt::Key_Delete);
    }
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"First", "Third"}));
    // Only First's scripted transition to Third is left.
    EXPECT_EQ(Machine().GetStates().front()->GetTransitions().size(), 1u);
    EXPECT_EQ(gui::FindItem(Tree(), "Second"), nullptr);
    // The next sibling is selected, and the Edit menu follows it.
    EXPECT_EQ(SelectedLabel(), "Third");
    EXPECT_TRUE(Frame().GetCommandAction(cmd::ID_EDIT_SETFIRSTSTATE)->isEnabled());

    // The last state has no next sibling: the machine is selected.
    Select("Third");
    {
        DialogScript script{{AnswerQuestion(&question, "Delete")}};
        Key(Qt::Key_Delete);
    }
    EXPECT_EQ(question, "Delete state Third and the transition that leads to it?");
    EXPECT_EQ(SelectedLabel(), "Machine");
    EXPECT_FALSE(Frame().GetCommandAction(cmd::ID_EDIT_CLEAR)->isEnabled());

    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Bytes(), original);
    // The very same state is back, selected.
    EXPECT_EQ(Machine().GetStates().at(1), second);
    EXPECT_EQ(SelectedLabel(), "Second");
    EXPECT_FALSE(Document().IsModified());
}

TEST_F(UndoTest, DeletingAnItemSelectsTheNextSiblingElseTheParent)
{
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    Tree().expandAll();
    Select("Add 1.500 to Value");
    // Del belongs to the tree: in the graph it deletes nothing.
    Frame().GetMachineView()->setFocus();
    QTest::keyClick(Frame().GetMachineView(), Qt::Key_Delete);
    EXPECT_EQ(Stack().count(), 0);
    Choose("Add 1.500 to Value", "Delete");
    EXPECT_EQ(SelectedLabel(), "Subtract 2.000 from Value");
    Edit("Delete");
    EXPECT_EQ(SelectedLabel(), "On Enter");
    EXPECT_FALSE(Frame().GetCommandAction(cmd::ID_EDIT_CLEAR)->isEnabled());
    // On Enter held just these two actions. Once both are gone there is no sibling left, so the
    // selection went up to the folder, which cannot be deleted.
    EXPECT_TRUE(Machine().GetStates().front()->GetEnterActions().empty());

    Select("Transition To First when Value >= 1.000");
    Key(Qt::Key_Delete);
    EXPECT_EQ(SelectedLabel(), "Third");
    EXPECT_EQ(UndoText(), "Undo Delete Transition");
    Undo(0);
    EXPECT_EQ(SelectedLabel(), "Transition To First when Value >= 1.000");
    Undo(1);
    // The third delete to be undone is the first one made, so the selection ends on the item that
    // was deleted first.
    Undo(2);
    EXPECT_EQ(SelectedLabel(), "Add 1.500 to Value");
    // A redone delete selects as the delete did.
    Redo(0);
    EXPECT_EQ(SelectedLabel(), "Subtract 2.000 from Value");
}

TEST_F(UndoTest, DeletingTheCurrentStateLeavesNoneUntilUndoOrReset)
{
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    const std::shared_ptr<cState> first = Machine().GetStates().front();
    ASSERT_EQ(Machine().GetCurrentState(), first);

    Select("Third");
    {
        QString question;
        DialogScript script{{AnswerQuestion(&question, "Delete")}};
        Edit("Delete");
    }
    ASSERT_EQ(Machine().GetCurrentState(), first);
    Select("First");
    Edit("Delete");
    EXPECT_EQ(Machine().GetCurrentState(), nullptr);
    Frame().OnCommand(cmd::ID_MACHINE_ADVANCE);
    WaitForSteps();
    EXPECT_EQ(Machine().GetCurrentState(), nullptr);

    // The current state comes back current; Third, never current, comes
    // back without taking its place.
    Undo(0);
    EXPECT_EQ(Machine().GetCurrentState(), first);
    Undo(0);
    EXPECT_EQ(Machine().GetCurrentState(), first);
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"First", "Second", "Third"}));

    // Once a Reset has made another state current, undo leaves it current.
    Redo(0);
    Redo(0);
    EXPECT_EQ(Machine().GetCurrentState(), nullptr);
    Frame().OnCommand(cmd::ID_MACHINE_RESET);
    WaitForSteps();
    EXPECT_EQ(Machine().GetCurrentState()->GetName(), "Second");
    Undo(1);
    Undo(1);
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(Machine().GetCurrentState()->GetName(), "Second");
}

TEST_F(UndoTest, AStateThatAnUndoRemovesIsNoLongerCurrent)
{
    Start();
    Select("Machine");
    {
        DialogScript script{{Fill({{kStateName, "Only"}, {kStateValue, "1"}})}};
        Edit("Add State");
    }
    ASSERT_NE(Machine().GetCurrentState(), nullptr);
    Undo(1);
    EXPECT_EQ(Machine().GetCurrentState(), nullptr);
    Frame().OnCommand(cmd::ID_MACHINE_ADVANCE);
    WaitForSteps();
    EXPECT_EQ(Machine().GetCurrentState(), nullptr);
    Redo(1);
    Frame().OnCommand(cmd::ID_MACHINE_RESET);
    WaitForSteps();
    EXPECT_EQ(Machine().GetCurrentState()->GetName(), "Only");
}

TEST_F(UndoTest, SetAsFirstStateMovesTheStateToTheTopForTheNextReset)
{
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    Select("First");
    EXPECT_FALSE(Frame().GetCommandAction(cmd::ID_EDIT_SETFIRSTSTATE)->isEnabled());
    Select("Third");
    EXPECT_TRUE(Frame().GetCommandAction(cmd::ID_EDIT_SETFIRSTSTATE)->isEnabled());
    Edit("Set as First State");
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"Third", "First", "Second"}));
    EXPECT_EQ(gui::TreeLines(Tree()).mid(1, 1), QStringList{"  Third"});
    EXPECT_EQ(SelectedLabel(), "Third");
    EXPECT_FALSE(Frame().GetCommandAction(cmd::ID_EDIT_SETFIRSTSTATE)->isEnabled());
    // Nothing runs until Reset.
    EXPECT_EQ(Machine().GetCurrentState()->GetName(), "First");
    const std::string states = "<states>\r\nThird\r\nFirst\r\nSecond\r\n</states>\r\n";
    EXPECT_EQ(Bytes().substr(0, states.size()), states);
    Frame().OnCommand(cmd::ID_MACHINE_RESET);
    WaitForSteps();
    EXPECT_EQ(Machine().GetCurrentState()->GetName(), "Third");

    Undo(2);
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(Machine().GetCurrentState()->GetName(), "Third");
}

TEST_F(UndoTest, TheTitleMarkAndTheSavePromptFollowUndoToTheSavedState)
{
    const QString path = WriteMachineFile("every.stm", kEveryItemKind);
    Start({path});
    const QByteArray opened = ReadAll(path);
    Select("Third");
    Edit("Set as First State");
    EXPECT_TRUE(Frame().isWindowModified());
    Undo(0);
    EXPECT_FALSE(Frame().isWindowModified());
    Redo(0);
    EXPECT_TRUE(Frame().isWindowModified());

    // Saved with Third first, then undone past the save: modified again.
    Key(Qt::Key_S, Qt::ControlModifier);
    // Saving moves the unmodified point from the opened file to the step after the edit. The undo
    // below therefore marks the document modified, although its content is again what was first
    // opened.
    EXPECT_FALSE(Frame().isWindowModified());
    const QByteArray saved = ReadAll(path);
    EXPECT_NE(saved, opened);
    Undo(1);
    EXPECT_TRUE(Frame().isWindowModified());
    Redo(1);
    EXPECT_FALSE(Frame().isWindowModified());
    // Closing asks nothing: the teardown fails on any box.
}

TEST_F(UndoTest, NewAndOpenClearTheHistory)
{
    const QString path = WriteMachineFile("every.stm", kEveryItemKind);
    Start({path});
    Select("Third");
    Edit("Set as First State");
    // Undone so that the document is unmodified when New is chosen: no save prompt comes up, and
    // there is still a redo step for New to clear.
    Undo(0);
    EXPECT_TRUE(Frame().GetCommandAction(cmd::ID_EDIT_REDO)->isEnabled());
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_FALSE(Frame().GetCommandAction(cmd::ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(Frame().GetCommandAction(cmd::ID_EDIT_REDO)->isEnabled());
    EXPECT_EQ(RedoText(), "Redo");

    Select("Machine");
    {
        DialogScript script{{Fill({{kStateName, "Only"}, {kStateValue, "1"}})}};
        Edit("Add State");
    }
    EXPECT_EQ(UndoText(), "Undo Add State");
    {
        // Two boxes are expected, the save prompt for the added state and the file dialog. The
        // watcher tells them apart by type, and the count afterwards proves that both were shown.
        gui::ModalWatcher watcher([&](QWidget* modal) {
            if (qobject_cast<QMessageBox*>(modal))
                gui::PressButton(modal, "Discard");
            else
                gui::ChooseFile(modal, path);
        });
        Key(Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(watcher.Seen().size(), 2u);
    }
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_EQ(UndoText(), "Undo");
    EXPECT_FALSE(Document().IsModified());
}

TEST_F(UndoTest, ADeletedScriptedActionComesBackAsTheSameInstanceAndGoesWithItsStep)
{
    ScriptAnswers answers;
    const ScopedScriptItemDialogs scriptDialogs(answers.Dialogs());
    Start({WriteMachineFile("tracked.stm", kTrackedMachine)});
    const long before = LiveTrackedInstances();
    Frame().OnCommand(cmd::ID_MACHINE_ADVANCE);
    WaitForSteps();
    const long instance = PythonGlobal("tracked_id");
    EXPECT_EQ(PythonGlobal("tracked_runs"), 1);

    Tree().expandAll();
    Select("Python Scripted Action");
    Key(Qt::Key_Delete);
    EXPECT_TRUE(Machine().GetStates().front()->GetIterateActions().size() == 1);
    // The step holds the instance while it can be undone.
    EXPECT_EQ(LiveTrackedInstances(), before);
    Undo(0);
    Frame().OnCommand(cmd::ID_MACHINE_ADVANCE);
    WaitForSteps();
    EXPECT_EQ(PythonGlobal("tracked_id"), instance);
    EXPECT_EQ(PythonGlobal("tracked_runs"), 2);

    // Deleted again, the step leaves the stack with New: the instance goes.
    Redo(0);
    EXPECT_EQ(LiveTrackedInstances(), before);
    {
        DialogScript script{{[](QWidget* box) { gui::PressButton(box, "Discard"); }}};
        Key(Qt::Key_N, Qt::ControlModifier);
    }
    EXPECT_EQ(LiveTrackedInstances(), before - 1);

    // An added scripted action undone goes when a new edit takes its step's
    // place.
    Select("Machine");
    {
        DialogScript script{{Fill({{kStateName, "Host"}, {kStateValue, "0"}})}};
        Edit("Add State");
    }
    answers.actions = {CScriptedActionValues{"Tracked", kTrackedScript}};
    Choose("Iterate", "Add Scripted Action");
    EXPECT_EQ(LiveTrackedInstances(), before);
    Undo(1);
    EXPECT_EQ(LiveTrackedInstances(), before);
    Select("Machine");
    {
        DialogScript script{{Fill({{kStateName, "Other"}, {kStateValue, "0"}})}};
        Edit("Add State");
    }
    EXPECT_EQ(LiveTrackedInstances(), before - 1);
}

// The question is built from a name and a number alone, so it is checked here without a window.
// With one transition the verb changes too, from "lead" to "leads".
TEST(DeleteQuestion, NamesTheStateAndCountsTheTransitions)
{
    EXPECT_EQ(CListEditing::DeleteStateQuestion("Busy", 2), "Delete state Busy and the 2 transitions that lead to it?");
    EXPECT_EQ(CListEditing::DeleteStateQuestion("Busy", 1), "Delete state Busy and the transition that leads to it?");
}
