// The state properties dialog, used as a user does: the lists it shows, the
// buttons it enables, moving, adding and editing entries, and what OK and
// Cancel keep.
#include "editingfixture.h"

#include "app/commands.h"
#include "scripting/pythonscriptedaction.h"
#include "scripting/pythonscriptedtransition.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

using gui::DialogScript;
using gui::ExpectWarning;
using gui::Fill;

namespace
{
// Control ids by which the gui helpers find the dialog's widgets; they have to match the ids the
// dialog assigns. The radio buttons are not numbered in the order of the phases: Exit is 1027 and
// Iterate 1028.
constexpr int kName = 1002;
constexpr int kValue = 1007;
constexpr int kEnter = 1026;
constexpr int kIterate = 1028;
constexpr int kExit = 1027;
constexpr int kActions = 1004;
constexpr int kTransitions = 1005;
constexpr int kActionUp = 1019;
constexpr int kActionDown = 1020;
constexpr int kTransitionUp = 1021;
constexpr int kTransitionDown = 1022;
constexpr int kAddAction = 1008;
constexpr int kAddTransition = 1009;
constexpr int kActionProperties = 1010;
constexpr int kTransitionProperties = 1011;

// The numbers in the tests follow from this machine. Counter starts at 1 and adds 5 on entering,
// so it holds 6 after loading or Reset. Advance makes (6 + 1) * 2 = 14, which satisfies both
// transitions; the first in the list leads to High, and leaving subtracts 3. The states are stored
// in the order Counter, Low, High, which the tests use as indexes 0, 1 and 2.
const char* const kMachine = R"(<states>
Counter
Low
High
</states>
<state>
Counter
1
<enter_action>
Add
5
<iterate_action>
Add
1
<iterate_action>
Multiply
2
<exit_action>
Subtract
3
<trans>
>
High
10
<trans>
>
Low
2
</state>
<state>
Low
0
</state>
<state>
High
0
</state>
)";

bool Checked(QWidget* dialog, int id)
{
    // The id must belong to a radio button, since the cast result is used without a check.
    return qobject_cast<QRadioButton*>(gui::Control(dialog, id))->isChecked();
}

// The enabled state of Action Properties, move-up, move-down for the action
// list, then the same for the transition list.
std::vector<bool> Buttons(QWidget* dialog)
{
    std::vector<bool> enabled;
    for (int id : {kActionProperties, kActionUp, kActionDown, kTransitionProperties, kTransitionUp, kTransitionDown})
        enabled.push_back(gui::IsEnabled(dialog, id));
    return enabled;
}
} // namespace

// Opens the state properties dialog on Counter and plays a list of steps in it. The steps have to
// be prepared before the command, because the dialog is modal and the command returns only when it
// has closed. Tests then look at the model, the tree and the document's modified flag to see what
// the dialog left behind.
class StatePropertiesTest : public EditingTest
{
protected:
    // Finds the state by position, so it still works after a test has renamed it.
    cState& Counter() { return StateAt(0); }
    // Opens the dialog for Counter and hands it to the steps.
    void Edit(std::vector<DialogScript::Step> steps)
    {
        Select("Counter");
        DialogScript script(std::move(steps));
        // The qualifier is needed: this class's own Edit hides the inherited one that takes a menu
        // entry.
        EditingTest::Edit("Properties");
    }
};

TEST_F(StatePropertiesTest, OpeningShowsTheOnEnterActionsWithEveryArrowAndPropertiesButtonDisabled)
{
    Start({WriteMachineFile("machine.stm", kMachine)});
    // Each step handles one dialog. InDialog adds a check of the title, and the last step must
    // close the dialog or the command would not return.
    Edit({gui::InDialog("State Properties", [](QWidget* dialog) {
        EXPECT_EQ(gui::TextOf(dialog, kName), "Counter");
        EXPECT_EQ(gui::TextOf(dialog, kValue), "1");
        EXPECT_TRUE(Checked(dialog, kEnter));
        EXPECT_FALSE(Checked(dialog, kIterate));
        EXPECT_FALSE(Checked(dialog, kExit));
        EXPECT_EQ(gui::EntriesOf(dialog, kActions), (QStringList{"Add 5.000 to Value"}));
        EXPECT_EQ(gui::EntriesOf(dialog, kTransitions), (QStringList{"> 10.000 to High", "> 2.000 to Low"}));
        // Nothing is selected yet, so there is nothing to edit or move.
        EXPECT_EQ(Buttons(dialog), (std::vector<bool>{false, false, false, false, false, false}));
        gui::Click(dialog, kCancel);
    })});
}

TEST_F(StatePropertiesTest, TheArrowsFollowTheSelectedEntrysPlaceInItsList)
{
    Start({WriteMachineFile("machine.stm", kMachine)});
    Edit({[](QWidget* dialog) {
        // One entry: only its properties.
        gui::Pick(dialog, kActions, "Add 5.000 to Value");
        // A single entry is both first and last in its list, so neither arrow applies.
        EXPECT_EQ(Buttons(dialog), (std::vector<bool>{true, false, false, false, false, false}));
        gui::Click(dialog, kIterate);
        EXPECT_EQ(gui::EntriesOf(dialog, kActions), (QStringList{"Add 1.000 to Value", "Multiply Value by 2.000"}));
        gui::Pick(dialog, kActions, "Add 1.000 to Value");
        // First of two entries: it can move down but not up.
        EXPECT_EQ(Buttons(dialog), (std::vector<bool>{true, false, true, false, false, false}));
        gui::Pick(dialog, kActions, "Multiply Value by 2.000");
        // Last of two entries: it can move up but not down.
        EXPECT_EQ(Buttons(dialog), (std::vector<bool>{true, true, false, false, false, false}));
        gui::Pick(dialog, kTransitions, "> 2.000 to Low");
        // The transition list sets only its own three buttons; those for the action selected
        // before stay as they were.
        EXPECT_EQ(Buttons(dialog), (std::vector<bool>{true, true, false, true, true, false}));
        gui::Click(dialog, kCancel);
    }});
}

TEST_F(StatePropertiesTest, MovingAnActionDownSwapsItInTheListAndTheStateAndCancelKeepsIt)
{
    Start({WriteMachineFile("machine.stm", kMachine)});
    Edit({[](QWidget* dialog) {
        gui::Click(dialog, kIterate);
        gui::Pick(dialog, kActions, "Add 1.000 to Value");
        gui::Click(dialog, kActionDown);
        EXPECT_EQ(gui::EntriesOf(dialog, kActions), (QStringList{"Multiply Value by 2.000", "Add 1.000 to Value"}));
        // The moved entry doesn't stay selected, so moving it further takes another pick.
        EXPECT_TRUE(qobject_cast<QListWidget*>(gui::Control(dialog, kActions))->selectedItems().isEmpty());
        gui::Click(dialog, kCancel);
    }});
    // The move changed the state at once, so Cancel has nothing to take back.
    EXPECT_EQ(Descriptions(Counter().GetIterateActions()),
              (std::vector<std::string>{"Multiply Value by 2.000", "Add 1.000 to Value"}));
    // The tree shows it, and the document has a change to save.
    Tree().expandAll();
    // Index 5 is the place of the first iterate action in the expanded tree, and the six leading
    // spaces show its depth.
    EXPECT_EQ(gui::TreeLines(Tree())[5], "      Multiply Value by 2.000");
    EXPECT_TRUE(Tree().GetDocument()->IsModified());

    // The next Advance multiplies before it adds, (1 + 5) * 2 + 1 = 13, then
    // moves to High and subtracts 3 on leaving (adding first would give 11).
    gui::ClickMenuItem(Frame(), "Machine", "Reset");
    gui::ClickMenuItem(Frame(), "Machine", "Advance");
    // Read from Counter and not from the current state, because the exit action works on the state
    // being left: 13 - 3 = 10.
    EXPECT_EQ(Counter().GetValue(), 10.0f);
}

TEST_F(StatePropertiesTest, MovingATransitionUpGivesItPriority)
{
    Start({WriteMachineFile("machine.stm", kMachine)});
    Edit({[](QWidget* dialog) {
        gui::Pick(dialog, kTransitions, "> 2.000 to Low");
        gui::Click(dialog, kTransitionUp);
        EXPECT_EQ(gui::EntriesOf(dialog, kTransitions), (QStringList{"> 2.000 to Low", "> 10.000 to High"}));
        gui::Click(dialog, kOK);
    }});
    // Stops here if the move lost or doubled an entry, before the list is indexed.
    ASSERT_EQ(Counter().GetTransitions().size(), 2u);
    EXPECT_EQ(Counter().GetTransitions()[0]->GetTargetState().GetName(), "Low");
    // Value 6 after Reset, 14 after the Iterate actions: both fire, the
    // earlier wins.
    gui::ClickMenuItem(Frame(), "Machine", "Reset");
    gui::ClickMenuItem(Frame(), "Machine", "Advance");
    EXPECT_EQ(Machine().GetCurrentState()->GetName(), "Low");
}

TEST_F(StatePropertiesTest, AddActionGoesToTheListShownAndAddTransitionToTheTransitions)
{
    Start({WriteMachineFile("machine.stm", kMachine)});
    // The steps follow the dialogs as they come to the front. Clicking Add Action opens a second
    // dialog, the refused zero puts a warning on top, and once that is answered the same Add
    // Action dialog is still open and Fill corrects it. Only then does control return to the state
    // dialog. A step added or dropped in between would hand all later ones the wrong window.
    Edit({[](QWidget* dialog) {
              gui::Click(dialog, kExit);
              EXPECT_EQ(gui::EntriesOf(dialog, kActions), (QStringList{"Subtract 3.000 from Value"}));
              // Opens a modal dialog, so the following steps run before this click returns.
              gui::Click(dialog, kAddAction);
          },
          gui::InDialog("Add Action",
                        [](QWidget* dialog) {
                            gui::Pick(dialog, kActionType, "Divide");
                            gui::TypeInto(dialog, kParameter, "0");
                            gui::Click(dialog, kOK);
                        }),
          ExpectWarning("Invalid parameter.", "Dividing by Zero isn't allowed."), Fill({{kParameter, "4"}}),
          [](QWidget* dialog) {
              EXPECT_EQ(gui::EntriesOf(dialog, kActions),
                        (QStringList{"Subtract 3.000 from Value", "Divide Value by 4.000"}));
              gui::Click(dialog, kAddTransition);
          },
          gui::InDialog("Add Transition",
                        [](QWidget* dialog) {
                            // The list leaves out Counter itself and is in alphabetical order,
                            // although the machine stores Low before High.
                            EXPECT_EQ(gui::EntriesOf(dialog, kTarget), (QStringList{"High", "Low"}));
                            gui::Pick(dialog, kTarget, "Low");
                            gui::TypeInto(dialog, kThreshold, "-1");
                            gui::Click(dialog, kOK);
                        }),
          [](QWidget* dialog) {
              // No operator was picked, so the entry shows the one the dialog starts with, <.
              EXPECT_EQ(gui::EntriesOf(dialog, kTransitions).back(), "< -1.000 to Low");
              gui::Click(dialog, kCancel);
          }});
    // Cancel keeps what was added.
    EXPECT_EQ(Descriptions(Counter().GetExitActions()),
              (std::vector<std::string>{"Subtract 3.000 from Value", "Divide Value by 4.000"}));
    EXPECT_EQ(Descriptions(Counter().GetTransitions()).back(), "< -1.000 to Low");
    // Compares addresses: the new action must refer to the state in the machine, not to a copy of
    // it.
    EXPECT_EQ(&Counter().GetExitActions()[1]->GetState(), &Counter());
}

TEST_F(StatePropertiesTest, ItemPropertiesReplaceTheEntryInTheListAndTheState)
{
    Start({WriteMachineFile("machine.stm", kMachine)});
    // Covers one action and one transition. Each edited entry must keep its place in the list,
    // since the order decides which action runs first and which transition wins.
    Edit({[](QWidget* dialog) {
              gui::Click(dialog, kIterate);
              gui::Pick(dialog, kActions, "Multiply Value by 2.000");
              gui::Click(dialog, kActionProperties);
          },
          // Only Add Action refuses a zero divisor.
          Fill({{kParameter, "0"}}, {{kActionType, "Divide"}}),
          [](QWidget* dialog) {
              EXPECT_EQ(gui::EntriesOf(dialog, kActions), (QStringList{"Add 1.000 to Value", "Divide Value by 0.000"}));
              gui::Pick(dialog, kTransitions, "> 10.000 to High");
              gui::Click(dialog, kTransitionProperties);
          },
          gui::InDialog("Transition Properties",
                        [](QWidget* dialog) {
                            // The dialog opens with the values of the chosen entry, so changing
                            // the operator alone keeps the target and the threshold of 10.
                            EXPECT_EQ(gui::TextOf(dialog, kTarget), "High");
                            gui::Pick(dialog, kOperator, ">=");
                            gui::Click(dialog, kOK);
                        }),
          [](QWidget* dialog) {
              EXPECT_EQ(gui::EntriesOf(dialog, kTransitions), (QStringList{">= 10.000 to High", "> 2.000 to Low"}));
              gui::Click(dialog, kOK);
          }});
    // Reads the model after OK to show that the lists in the dialog and in the state agree.
    EXPECT_EQ(Descriptions(Counter().GetIterateActions()),
              (std::vector<std::string>{"Add 1.000 to Value", "Divide Value by 0.000"}));
    EXPECT_EQ(Descriptions(Counter().GetTransitions()),
              (std::vector<std::string>{">= 10.000 to High", "> 2.000 to Low"}));
}

TEST_F(StatePropertiesTest, RenamingFollowsTheNameRulesAndOnlyOKApplies)
{
    // One attempt at renaming: what is typed, which button is pressed, and the name and initial
    // value expected afterwards. An empty caption means that no warning is expected.
    struct Case
    {
        QString name;
        QString value;
        bool ok; // pressed OK, else Cancel
        std::string expectedName;
        float expectedValue;
        QString caption; // a refusal, answered and then cancelled
        QString text;
    };
    // Whitespace is removed anywhere in a name, so ' Coun ter ' becomes Counter and is accepted as
    // the state's own name, while a single blank leaves nothing and is refused. A refusal discards
    // both fields: with the value x the name Renamed isn't applied either.
    const std::vector<Case> cases{
        {"Counter", "1", true, "Counter", 1.0f, {}, {}},
        {" Coun ter ", "4", true, "Counter", 4.0f, {}, {}},
        {"Renamed", "7", true, "Renamed", 7.0f, {}, {}},
        {"Renamed", "7", false, "Counter", 1.0f, {}, {}},
        {"Low", "1", true, "Counter", 1.0f, "State Already Exists", "There already exists a state by that name."},
        {" ", "1", true, "Counter", 1.0f, "Invalid State Name",
         "The state must have a name, and it can't contain any whitespace characters."},
        {"</state>", "1", true, "Counter", 1.0f, "Invalid State Name",
         "A state can't be named <states>, </states>, <state> or </state>."},
        {"Renamed", "x", true, "Counter", 1.0f, "Mallowick", "Please enter a number."},
    };
    for (const Case& c : cases)
    {
        // Each case gets a freshly written file and a new editor, so no case sees the changes of
        // the one before; the editor is closed at the end of each round.
        Start({WriteMachineFile("machine.stm", kMachine)});
        std::vector<DialogScript::Step> steps{Fill({{kName, c.name}, {kValue, c.value}}, {}, c.ok ? kOK : kCancel)};
        if (!c.caption.isEmpty())
        {
            // A refused OK leaves the state dialog open behind the warning, so a further step has
            // to cancel it.
            steps.push_back(ExpectWarning(c.caption, c.text));
            steps.push_back([](QWidget* dialog) { gui::Click(dialog, kCancel); });
        }
        Edit(std::move(steps));
        EXPECT_EQ(Counter().GetName(), c.expectedName) << c.name.toStdString();
        EXPECT_EQ(Counter().GetInitialValue(), c.expectedValue) << c.name.toStdString();
        // The current value waits for the next Reset.
        EXPECT_EQ(Counter().GetValue(), 6.0f);
        // Nothing changed, nothing to save.
        EXPECT_EQ(Tree().GetDocument()->IsModified(), c.expectedName != "Counter" || c.expectedValue != 1.0f)
            << c.name.toStdString();
        App().CloseEditor();
    }
}

TEST_F(StatePropertiesTest, TheDialogWorksFromTheKeyboardInControlOrder)
{
    Start({WriteMachineFile("machine.stm", kMachine)});
    Edit({[](QWidget* dialog) {
        // The name field has the focus as soon as the dialog opens.
        EXPECT_EQ(dialog->focusWidget(), gui::Control(dialog, kName));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(dialog->focusWidget(), gui::Control(dialog, kValue));
        // Tabbing into a field selects its text: typing replaces it.
        QTest::keyClicks(dialog->focusWidget(), "2.5");
        // Without the selection the old 1 would still be there, giving 12.5 or 2.51.
        EXPECT_EQ(gui::TextOf(dialog, kValue), "2.5");
        // Enter in a field presses OK, the default button.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    }});
    // 2.5 has an exact float representation, so a plain comparison is enough.
    EXPECT_EQ(Counter().GetInitialValue(), 2.5f);
}

TEST_F(StatePropertiesTest, ScriptedEntriesOpenTheScriptDialogsAndAreReplacedInPlace)
{
    const char* const keep = "from ZEPHRAN import *\n"
                             "class Keep(PythonScriptedAction):\n"
                             "    def execute(self):\n"
                             "        pass\n";
    const char* const never = "from ZEPHRAN import *\n"
                              "class Never(PythonScriptedTransition):\n"
                              "    def should_transition(self):\n"
                              "        return False\n";
    // Defines both classes in the script engine under the names that the items below are created
    // with.
    ASSERT_TRUE(cPythonScriptEngine::GetInstance().RunScript("Keep", keep));
    ASSERT_TRUE(cPythonScriptEngine::GetInstance().RunScript("Never", never));
    Start({WriteMachineFile("machine.stm", kMachine)});
    cState& counter = Counter();
    // A shared pointer to the machine's own state; the answers below use it as the new target.
    const std::shared_ptr<cState> low = Machine().GetStates()[1];
    ScriptAnswers answers;
    // The prepared answers are used in order, one for each opening of a script dialog. The first
    // action answer repeats the present values. The second names a class Absent that its text
    // doesn't define, which leads to the error box.
    answers.actions = {CScriptedActionValues{"Keep", keep}, CScriptedActionValues{"Absent", keep}};
    answers.transitions = {CScriptedTransitionValues{"Never", never, low},
                           CScriptedTransitionValues{"Never", never, low}};
    // Replaces the script dialogs while it exists, so it must live through the Edit call. The
    // answers also record the presets each dialog was opened with, and those are checked at the
    // end.
    const ScopedScriptItemDialogs scriptDialogs(answers.Dialogs());

    // Put scripted items in first, so that the dialog has some to edit.
    counter.GetEnterActions().push_back(
        std::make_shared<cPythonScriptedAction>(Machine().GetStates()[0], "Keep", keep));
    // Goes in front, so the scripted transition to High has index 0 and the list grows from two
    // entries to three.
    counter.GetTransitions().insert(counter.GetTransitions().begin(),
                                    std::make_shared<cPythonScriptedTransition>(
                                        Machine().GetStates()[0], Machine().GetStates()[2], "Never", never));
    // The model was changed directly, without a command, so the views have to be told.
    Tree().GetDocument()->UpdateAllViews(nullptr);
    // These two pointers keep the original objects alive, so a later comparison of addresses can't
    // be fooled by a new object at a reused address.
    const std::shared_ptr<cAction> scripted = counter.GetEnterActions()[1];
    const std::shared_ptr<cTransition> scriptedTransition = counter.GetTransitions()[0];

    Edit(
        {[](QWidget* dialog) {
             EXPECT_EQ(gui::EntriesOf(dialog, kActions), (QStringList{"Add 5.000 to Value", "Python Scripted Action"}));
             EXPECT_EQ(gui::EntriesOf(dialog, kTransitions).front(), "Python Scripted Transition to High");
             // The same text and name: nothing to replace.
             gui::Pick(dialog, kActions, "Python Scripted Action");
             // Takes the first prepared answer.
             gui::Click(dialog, kActionProperties);
             // The script error box: the action stays.
             gui::Pick(dialog, kActions, "Python Scripted Action");
             // Takes the second answer; its error box is handled by the next step.
             gui::Click(dialog, kActionProperties);
         },
         [](QWidget* box) {
             EXPECT_EQ(box->windowTitle(), "Script Error!");
             gui::PressButton(box, "OK");
         },
         [](QWidget* dialog) {
             // Only the target changed: the transition is replaced.
             gui::Pick(dialog, kTransitions, "Python Scripted Transition to High");
             gui::Click(dialog, kTransitionProperties);
             // The entry stays at the front with the new target.
             EXPECT_EQ(gui::EntriesOf(dialog, kTransitions).front(), "Python Scripted Transition to Low");
             // The same again: nothing to replace.
             gui::Pick(dialog, kTransitions, "Python Scripted Transition to Low");
             gui::Click(dialog, kTransitionProperties);
             gui::Click(dialog, kCancel);
         }});
    // After one unchanged edit and one failed edit the action is still the very same object.
    EXPECT_EQ(counter.GetEnterActions()[1], scripted);
    // Both clicks opened the dialog, including the one that changed nothing.
    ASSERT_EQ(answers.actionPresets.size(), 2u);
    EXPECT_EQ(answers.actionPresets[0]->scriptText, keep);
    // A changed target yields a new transition object instead of altering the old one.
    EXPECT_NE(counter.GetTransitions()[0], scriptedTransition);
    EXPECT_EQ(counter.GetTransitions()[0]->LockTargetState(), low);
    // Still three entries, so the new transition took the old one's place and was not added to it.
    EXPECT_EQ(counter.GetTransitions().size(), 3u);
    EXPECT_EQ(answers.transitionPresets.size(), 2u);
}
