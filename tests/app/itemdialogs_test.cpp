// The five item dialogs, filled in as a user does: what they show on
// opening, what they accept, and every message they refuse input with.
#include "editingfixture.h"

#include "app/commands.h"
#include "app/dialogs/numberfield.h"
#include "model/comparitortransition.h"
#include "model/numbertext.h"
#include "model/valuebasedaction.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using gui::DialogScript;
using gui::ExpectWarning;
using gui::Fill;

namespace
{
// One state without actions or transitions, so whatever a test finds in its lists was added by
// that test.
const char* const kOneState = "<states>\nab\n</states>\n<state>\nab\n0\n</state>\n";

// The file order b, A, c gives the indexes 0, 1 and 2 used with StateAt and GetStates, while the
// dialogs list A before b. State c holds all the actions and transitions: three iterate actions,
// then transitions to itself, to b and to A, the last with an infinite threshold.
const char* const kThreeStates = R"(<states>
b
A
c
</states>
<state>
b
0
</state>
<state>
A
0
</state>
<state>
c
0
<iterate_action>
Add
1
<iterate_action>
Divide
4
<iterate_action>
Subtract
0.123456789
<trans>
>
c
2
<trans>
>
b
2
<trans>
<=
A
inf
</state>
)";

const QString kNumberPrompt = "Please enter a number.";

// Closes a dialog that is still open after a refusal, checking first that
// the focus is where the user must mend the input.
DialogScript::Step CancelWithFocusOn(int id)
{
    // The step runs after this function has returned, so id is captured by value. The focus is
    // read before the click, since pressing Cancel closes the dialog and may move the focus.
    return [id](QWidget* dialog) {
        EXPECT_EQ(dialog->focusWidget(), gui::Control(dialog, id)) << dialog->windowTitle().toStdString();
        gui::Click(dialog, kCancel);
    };
}
} // namespace

// The cases run in turn on one machine and accepted states stay in it. "  c d " is stored as "cd",
// so blanks inside the name go as well as those around it. "a b" is refused because it becomes
// "ab", which shows that blanks are removed before names are compared. "Ab" is accepted beside
// "ab", so the comparison respects case.
TEST_F(EditingTest, AddStateAcceptsNamesWithoutBlanksThatNoOtherStateHas)
{
    struct Case
    {
        QString typed;
        std::string added; // empty: refused with the box below
        QString caption;
        QString text;
    };
    const QString invalid = "Invalid State Name";
    const QString reserved = "A state can't be named <states>, </states>, <state> or </state>.";
    const std::vector<Case> cases{
        {"  c d ", "cd", {}, {}},
        {"Ab", "Ab", {}, {}},
        {"a b", {}, "State Already Exists", "There already exists a state by that name."},
        {"ab", {}, "State Already Exists", "There already exists a state by that name."},
        {"", {}, invalid, "The state must have a name."},
        {"   ", {}, invalid, "The state must have a name."},
        {"<states>", {}, invalid, reserved},
        {"</states>", {}, invalid, reserved},
        {"<state>", {}, invalid, reserved},
        {"</state>", {}, invalid, reserved},
    };
    Start({WriteMachineFile("one.stm", kOneState)});
    for (const Case& c : cases)
    {
        // The value is valid in every case, so a refusal can only come from the name.
        std::vector<DialogScript::Step> steps{Fill({{kStateName, c.typed}, {kStateValue, "1.5"}})};
        if (c.added.empty())
        {
            // A refusal leaves the dialog open behind the warning, so two more steps are needed:
            // one for the box and one to cancel the dialog.
            steps.push_back(ExpectWarning(c.caption, c.text));
            steps.push_back(CancelWithFocusOn(kStateName));
        }
        // Counted afresh for each case, because earlier accepted names have already made the list
        // longer.
        const std::size_t before = Machine().GetStates().size();
        Select("Machine");
        {
            // The script must exist before Edit opens the dialog it is to fill in, and the block
            // ends it before the result is checked.
            DialogScript script(std::move(steps));
            Edit("Add State");
        }
        if (c.added.empty())
        {
            EXPECT_EQ(Machine().GetStates().size(), before) << c.typed.toStdString();
            continue;
        }
        ASSERT_EQ(Machine().GetStates().size(), before + 1) << c.typed.toStdString();
        EXPECT_EQ(Machine().GetStates().back()->GetName(), c.added);
        // 1.5 has an exact float form, so plain equality is enough.
        EXPECT_EQ(Machine().GetStates().back()->GetInitialValue(), 1.5f);
    }
}

TEST_F(EditingTest, AddStateHandsBackTheNameWithoutAnyBlankTheFileSplitsWordsAt)
{
    Start({WriteMachineFile("one.stm", kOneState)});
    Select("Machine");
    {
        // Pasted text may hold what a key cannot type into a one-line field.
        DialogScript script{{[](QWidget* dialog) {
            // Setting the text directly bypasses the keyboard. Blank, tab, carriage return, line
            // feed, vertical tab and form feed all have to go, which leaves "xyz".
            qobject_cast<QLineEdit*>(gui::Control(dialog, kStateName))->setText(" x\ty\r\nz\v\f ");
            gui::Click(dialog, kOK);
        }}};
        Edit("Add State");
    }
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"ab", "xyz"}));
}

TEST_F(EditingTest, NumberFieldsTakeDecimalNumbersOnlyAndAskAgainOtherwise)
{
    struct Case
    {
        QString typed;
        bool accepted;
        // Compared in accepted cases only; the refused rows carry a filler 0.
        float value;
    };
    // The range is that of float, and its two ends differ: 1e-50 and 1e-400 are too small and
    // become 0, while 1e39 and 1e400 are too large and are refused. Hexadecimal, a decimal comma,
    // "inf" and "nan" are refused although some number parsers take them.
    const std::vector<Case> cases{
        {"0.0", true, 0.0f}, {" 2 ", true, 2.0f},   {"-2.5e1", true, -25.0f}, {"+.5", true, 0.5f},
        {"1.", true, 1.0f},  {"1e-50", true, 0.0f}, {"1e-400", true, 0.0f},   {"3.40282e+38", true, 3.40282e+38f},
        {"", false, 0},      {"abc", false, 0},     {"1e39", false, 0},       {"-1e39", false, 0},
        {"1e400", false, 0}, {"0x10", false, 0},    {"1,5", false, 0},        {"1.5.2", false, 0},
        {"--1", false, 0},   {"e5", false, 0},      {".", false, 0},          {"inf", false, 0},
        {"nan", false, 0},   {"2 3", false, 0},
    };
    Start();
    int n = 0;
    for (const Case& c : cases)
    {
        // Each case gets a name of its own, s0, s1 and so on, so that the duplicate name check
        // cannot be what refuses it.
        const QString name = QString("s%1").arg(n++);
        std::vector<DialogScript::Step> steps{Fill({{kStateName, name}, {kStateValue, c.typed}})};
        if (!c.accepted)
        {
            steps.push_back(ExpectWarning("Mallowick", kNumberPrompt));
            // The focus belongs on the value here, not on the name, because the name was
            // acceptable.
            steps.push_back(CancelWithFocusOn(kStateValue));
        }
        const std::size_t before = Machine().GetStates().size();
        Select("Machine");
        {
            DialogScript script(std::move(steps));
            Edit("Add State");
        }
        if (!c.accepted)
        {
            EXPECT_EQ(Machine().GetStates().size(), before) << c.typed.toStdString();
            continue;
        }
        ASSERT_EQ(Machine().GetStates().size(), before + 1) << c.typed.toStdString();
        EXPECT_EQ(Machine().GetStates().back()->GetInitialValue(), c.value) << c.typed.toStdString();
    }
}

TEST(NumberField, TheCheckAllowsBlanksAndTabsAroundTheNumber)
{
    float value = 0;
    // Tabs and blanks are skipped on both sides of the number, unlike the line feed tried below.
    EXPECT_TRUE(CNumberField::ParseValue("\t 7.25 \t", value));
    EXPECT_EQ(value, 7.25f);
    EXPECT_FALSE(CNumberField::ParseValue("\n7", value));
    // A failed parse must leave the caller's variable alone, so the 7.25 from the successful call
    // is still there.
    EXPECT_EQ(value, 7.25f);
    // The largest float, written out, and what rounds to it.
    EXPECT_TRUE(CNumberField::ParseValue("340282346638528859811704183484516925440", value));
    EXPECT_EQ(value, std::numeric_limits<float>::max());
    // This lies slightly above the largest float, about 3.40282347e38, but is nearer to it than
    // half a step and so rounds down to it.
    EXPECT_TRUE(CNumberField::ParseValue("3.4028235e38", value));
    EXPECT_EQ(value, std::numeric_limits<float>::max());
    // This one is more than half a step above the largest float, so it would round to infinity and
    // is refused.
    EXPECT_FALSE(CNumberField::ParseValue("3.40283e38", value));
    EXPECT_TRUE(CNumberField::ParseValue("-0", value));
    // Negative zero compares equal to zero, so the sign bit has to be looked at directly.
    EXPECT_TRUE(std::signbit(value));
}

TEST_F(EditingTest, AddActionRefusesDivisionByZeroAndTypesOutsideTheList)
{
    struct Case
    {
        QString pick;  // picked from the list, or
        QString typed; // typed into the box
        QString parameter;
        std::string added; // empty: refused with the box below
        QString caption;
        QString text;
    };
    const QString typeCaption = "Invalid Action Type";
    const QString typeText = "Choose an action type from the list.";
    // "-0" counts as zero for the divisor check. "Inverse Divide" takes 0, since there the
    // parameter is the number being divided and Value is the divisor. A typed type must match an
    // entry in full: "Multiply" is accepted, but "Addition" is refused even though it begins with
    // "Add".
    const std::vector<Case> cases{
        {"Divide", {}, "0", {}, "Invalid parameter.", "Dividing by Zero isn't allowed."},
        {"Divide", {}, "-0", {}, "Invalid parameter.", "Dividing by Zero isn't allowed."},
        {"Divide", {}, "0.5", "Divide Value by 0.500", {}, {}},
        {"Inverse Divide", {}, "0", "Divide 0.000 by Value", {}, {}},
        {"Inverse Subtract", {}, "3", "Subtract Value from 3.000", {}, {}},
        {{}, "Multiply", "2", "Multiply Value by 2.000", {}, {}},
        {{}, "Power", "2", {}, typeCaption, typeText},
        {{}, "Addition", "2", {}, typeCaption, typeText},
        {{}, "", "2", {}, typeCaption, typeText},
        {"Add", {}, "x", {}, "Mallowick", kNumberPrompt},
    };
    Start({WriteMachineFile("one.stm", kOneState)});
    for (const Case& c : cases)
    {
        std::vector<gui::Field> typed{{kParameter, c.parameter}};
        // An empty pick means the type is typed, including the case that types an empty text. It
        // is put in front of the parameter, so the fields are filled in the order they have in the
        // dialog.
        if (c.pick.isEmpty())
            typed.insert(typed.begin(), {kActionType, c.typed});
        std::vector<gui::Field> picked;
        if (!c.pick.isEmpty())
            picked.push_back({kActionType, c.pick});
        std::vector<DialogScript::Step> steps{Fill(typed, picked)};
        if (c.added.empty())
        {
            steps.push_back(ExpectWarning(c.caption, c.text));
            // A zero divisor sends the focus to the parameter just as an unreadable number does;
            // only an unknown type sends it to the type box.
            steps.push_back(CancelWithFocusOn(c.caption == "Mallowick"   ? kParameter
                                              : c.caption == typeCaption ? kActionType
                                                                         : kParameter));
        }
        // A reference to the state's own list, so its size after the dialog already includes the
        // change.
        const ActionList& list = StateAt(0).GetExitActions();
        const std::size_t before = list.size();
        Select("On Exit");
        {
            DialogScript script(std::move(steps));
            Edit("Add Action");
        }
        if (c.added.empty())
        {
            EXPECT_EQ(list.size(), before) << c.text.toStdString();
            continue;
        }
        ASSERT_EQ(list.size(), before + 1) << c.added;
        EXPECT_EQ(list.back()->GetDescription(), c.added);
        // Compares addresses: the new action must belong to this very state, not to a copy of it.
        EXPECT_EQ(&list.back()->GetState(), &StateAt(0));
    }
}

TEST_F(EditingTest, AddActionOpensWithAddAndZeroAndListsTheTypesInOrder)
{
    Start({WriteMachineFile("one.stm", kOneState)});
    Select("On Enter");
    // Nothing is checked after the dialog closes, so the script may live until the test ends.
    DialogScript script{{gui::InDialog("Add Action", [](QWidget* dialog) {
        EXPECT_EQ(gui::EntriesOf(dialog, kActionType),
                  (QStringList{"Add", "Subtract", "Inverse Subtract", "Divide", "Inverse Divide", "Multiply"}));
        EXPECT_EQ(gui::TextOf(dialog, kActionType), "Add");
        EXPECT_EQ(gui::TextOf(dialog, kParameter), "0");
        // The labels name their fields, with the access keys in control order.
        QStringList labels;
        // The children come in the order in which they were added to the dialog, so the comparison
        // also fixes the order of the labels.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        EXPECT_EQ(labels, (QStringList{"Action &Type:", "&Parameter:"}));
        gui::Click(dialog, kCancel);
    })}};
    Edit("Add Action");
}

TEST_F(EditingTest, AddTransitionOffersTheOtherStatesSortedIgnoringCase)
{
    Start({WriteMachineFile("three.stm", kThreeStates)});
    Select("c");
    {
        DialogScript script{{gui::InDialog("Add Transition", [](QWidget* dialog) {
            // The selected state c is left out of its own target list.
            EXPECT_EQ(gui::EntriesOf(dialog, kTarget), (QStringList{"A", "b"}));
            EXPECT_EQ(gui::TextOf(dialog, kTarget), "A");
            // A plain list: no typed name can leave another entry current.
            EXPECT_FALSE(qobject_cast<QComboBox*>(gui::Control(dialog, kTarget))->isEditable());
            EXPECT_EQ(gui::EntriesOf(dialog, kOperator), (QStringList{"<", "<=", "==", "!=", ">=", ">"}));
            EXPECT_EQ(gui::TextOf(dialog, kOperator), "<");
            EXPECT_EQ(gui::TextOf(dialog, kThreshold), "0");
            gui::Pick(dialog, kTarget, "b");
            gui::Pick(dialog, kOperator, "!=");
            gui::TypeInto(dialog, kThreshold, "-1.25");
            gui::Click(dialog, kOK);
        })}};
        Edit("Add Transition");
    }
    const TransitionList& transitions = StateAt(2).GetTransitions();
    // Three transitions come from the file, so the fourth is the new one, added at the end.
    ASSERT_EQ(transitions.size(), 4u);
    EXPECT_EQ(transitions.back()->GetDescription(), "!= -1.250");
    // The picked b is second in the list but first in the machine, so this fails if the list
    // position were used as the state's index.
    EXPECT_EQ(transitions.back()->LockTargetState(), Machine().GetStates()[0]);
    EXPECT_EQ(transitions.back()->LockSourceState(), Machine().GetStates()[2]);
}

TEST_F(EditingTest, AddTransitionRefusesABadThresholdOrOperatorAndAddsNothing)
{
    Start({WriteMachineFile("three.stm", kThreeStates)});
    // Each case pairs the one field to be typed with the caption and text of the warning. Fields
    // not named keep their opening values, which are valid, so the typed one is what causes the
    // refusal.
    const std::vector<std::pair<std::vector<gui::Field>, std::pair<QString, QString>>> cases{
        {{{kThreshold, "abc"}}, {"Mallowick", kNumberPrompt}},
        {{{kThreshold, "1e39"}}, {"Mallowick", kNumberPrompt}},
        {{{kOperator, "=>"}}, {"Invalid Transition Type", "Choose a transition type from the list."}},
        {{{kOperator, ""}}, {"Invalid Transition Type", "Choose a transition type from the list."}},
    };
    for (const auto& [typed, box] : cases)
    {
        Select("b");
        // The focus must return to the field that was typed into, which is why its id comes from
        // the case itself.
        DialogScript script{{Fill(typed), ExpectWarning(box.first, box.second), CancelWithFocusOn(typed.front().id)}};
        Edit("Add Transition");
    }
    EXPECT_TRUE(StateAt(0).GetTransitions().empty());
    // An add that was later undone could also leave the list empty; the unmodified document shows
    // that no edit was made.
    EXPECT_FALSE(Tree().GetDocument()->IsModified());
}

TEST_F(EditingTest, TypingATransitionTypeAfterTabChoosesExactlyTheTextTyped)
{
    Start({WriteMachineFile("three.stm", kThreeStates)});
    // What the box holds after Tab from the target list and the keys typed;
    // a shorter text completes to the first choice it begins.
    const std::vector<std::pair<QString, QString>> cases{
        {">", ">"}, {">=", ">="}, {"<", "<"}, {"<=", "<="}, {"=", "=="}, {"!", "!="},
    };
    for (const auto& [typed, chosen] : cases)
    {
        SCOPED_TRACE(typed.toStdString());
        Select("b");
        const bool keep = typed == ">";
        DialogScript script{{gui::InDialog("Add Transition", [&, typed = typed, chosen = chosen](QWidget* dialog) {
            ASSERT_EQ(QApplication::focusWidget(), gui::Control(dialog, kTarget));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), typed);
            EXPECT_EQ(gui::TextOf(dialog, kOperator), chosen);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), "3");
            gui::Click(dialog, keep ? kOK : kCancel);
        })}};
        Edit("Add Transition");
    }
    const TransitionList& transitions = StateAt(0).GetTransitions();
    ASSERT_EQ(transitions.size(), 1u);
    EXPECT_EQ(transitions.front()->GetDescription(), "> 3.000");
}

TEST_F(EditingTest, ActionPropertiesShowTheActionAndReplaceItInPlace)
{
    Start({WriteMachineFile("three.stm", kThreeStates)});
    Tree().expandAll();
    const ActionList& list = StateAt(2).GetIterateActions();
    // Holding the old actions keeps their memory in use, so a replacement cannot get the same
    // address and the pointer comparisons below are reliable.
    const std::shared_ptr<cAction> first = list[0];
    const std::shared_ptr<cAction> third = list[2];

    // Add 1 becomes Multiply 1, in the middle of nothing else moving.
    Select("Add 1.000 to Value");
    {
        DialogScript script{{gui::InDialog("Action Properties", [](QWidget* dialog) {
            EXPECT_EQ(gui::TextOf(dialog, kActionType), "Add");
            EXPECT_EQ(gui::TextOf(dialog, kParameter), "1");
            gui::Pick(dialog, kActionType, "Multiply");
            gui::Click(dialog, kOK);
        })}};
        Edit("Properties");
    }
    ASSERT_EQ(list.size(), 3u);
    // The description alone could come from an action changed in place; a different pointer shows
    // that it was replaced.
    EXPECT_NE(list[0], first);
    EXPECT_EQ(list[0]->GetDescription(), "Multiply Value by 1.000");
    EXPECT_EQ(&list[0]->GetState(), &StateAt(2));
    EXPECT_EQ(list[2], third);

    // Here a zero divisor is accepted.
    Select("Divide Value by 4.000");
    {
        // The Add Action dialog refuses this same input for the same action type.
        DialogScript script{{Fill({{kParameter, "0"}})}};
        Edit("Properties");
    }
    EXPECT_EQ(list[1]->GetDescription(), "Divide Value by 0.000");

    // The field shows the number as the file writes it, with the digits
    // that give it back exactly; OK on untouched fields keeps it.
    Select("Subtract 0.123 from Value");
    {
        // The tree label rounds to three decimals, 0.123, so the field has to take its text from
        // the stored number and not from the label.
        DialogScript script{{gui::InDialog("Action Properties", [](QWidget* dialog) {
            EXPECT_EQ(gui::TextOf(dialog, kActionType), "Subtract");
            EXPECT_EQ(gui::TextOf(dialog, kParameter).toStdString(), FormatFileNumber(0.123456789f));
            float shown = 0;
            ASSERT_TRUE(CNumberField::ParseValue(gui::TextOf(dialog, kParameter), shown));
            // Comparing bits accepts no rounding at all, not even in the last binary digit.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(shown), std::bit_cast<std::uint32_t>(0.123456789f));
            gui::Click(dialog, kOK);
        })}};
        Edit("Properties");
    }
    const auto* subtract = dynamic_cast<const cSubtractAction*>(list[2].get());
    ASSERT_NE(subtract, nullptr);
    // OK on an unchanged dialog still puts a new action in place of the old one.
    EXPECT_NE(list[2], third);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(subtract->GetParameter()), std::bit_cast<std::uint32_t>(0.123456789f));

    // Cancel leaves the very same action.
    const std::shared_ptr<cAction> before = list[2];
    Select("Subtract 0.123 from Value");
    {
        // The 5 is typed before Cancel is pressed, so this covers a dialog with changed fields,
        // not just an untouched one.
        DialogScript script{{Fill({{kParameter, "5"}}, {}, kCancel)}};
        Edit("Properties");
    }
    EXPECT_EQ(list[2], before);
}

TEST_F(EditingTest, TransitionPropertiesShowTheTransitionAndReplaceItInPlace)
{
    Start({WriteMachineFile("three.stm", kThreeStates)});
    const TransitionList& transitions = StateAt(2).GetTransitions();
    // Kept alive for the comparison after OK, so the new transition cannot take over its address.
    const std::shared_ptr<cTransition> toB = transitions[1];

    // The target that sorts last and ">" are shown; OK at once gives an
    // equivalent transition in the same place.
    Select("Transition To b when Value > 2.000");
    {
        DialogScript script{{gui::InDialog("Transition Properties", [](QWidget* dialog) {
            // The source state c is missing here as well; a transition to another state needs no
            // extra entry.
            EXPECT_EQ(gui::EntriesOf(dialog, kTarget), (QStringList{"A", "b"}));
            EXPECT_EQ(gui::TextOf(dialog, kTarget), "b");
            EXPECT_EQ(gui::TextOf(dialog, kOperator), ">");
            EXPECT_EQ(gui::TextOf(dialog, kThreshold), "2");
            gui::Click(dialog, kOK);
        })}};
        Edit("Properties");
    }
    ASSERT_EQ(transitions.size(), 3u);
    EXPECT_NE(transitions[1], toB);
    EXPECT_EQ(transitions[1]->GetDescription(), "> 2.000");
    EXPECT_EQ(transitions[1]->LockTargetState(), Machine().GetStates()[0]);
    // The replaced transition has to be selected again afterwards, although the object the tree
    // item stood for is gone from the list.
    EXPECT_EQ(SelectedLabel(), "Transition To b when Value > 2.000");

    // An infinity from the file survives an untouched OK.
    Select("Transition To A when Value <= inf");
    {
        // Typing "inf" is refused by the number fields, so the infinite threshold can be kept only
        // as long as the field is left alone.
        DialogScript script{{Fill({})}};
        Edit("Properties");
    }
    // The threshold is read through the concrete type; the cast also checks that the replacement
    // is still a comparison.
    const auto* toA = dynamic_cast<const cComparitorTransition*>(transitions[2].get());
    ASSERT_NE(toA, nullptr);
    EXPECT_TRUE(std::isinf(toA->GetThreshold()));
}

TEST_F(EditingTest, TransitionPropertiesOfASelfTransitionKeepItsTargetUnlessAnotherIsPicked)
{
    Start({WriteMachineFile("three.stm", kThreeStates)});
    const TransitionList& transitions = StateAt(2).GetTransitions();
    Select("Transition To c when Value > 2.000");
    {
        DialogScript script{{gui::InDialog("Transition Properties", [](QWidget* dialog) {
            // State c is not in its own target list, so a transition from c to c has no entry to
            // show. The extra first entry stands for its present target, and A and b follow as
            // usual.
            EXPECT_EQ(gui::EntriesOf(dialog, kTarget), (QStringList{"(unchanged: c)", "A", "b"}));
            EXPECT_EQ(gui::TextOf(dialog, kTarget), "(unchanged: c)");
            gui::TypeInto(dialog, kThreshold, "3");
            gui::Click(dialog, kOK);
        })}};
        Edit("Properties");
    }
    EXPECT_EQ(transitions[0]->GetDescription(), "> 3.000");
    // Index 2 is c: changing only the threshold must not move the transition to A, the first real
    // entry.
    EXPECT_EQ(transitions[0]->LockTargetState(), Machine().GetStates()[2]);

    // The label follows the edit above, so the item has to be looked up with its new threshold.
    Select("Transition To c when Value > 3.000");
    {
        DialogScript script{{Fill({}, {{kTarget, "A"}})}};
        Edit("Properties");
    }
    // Picking a named entry replaces the self target; index 1 is A in file order.
    EXPECT_EQ(transitions[0]->LockTargetState(), Machine().GetStates()[1]);
}

TEST_F(EditingTest, TransitionPropertiesRefuseABadNumberAndChangeNothing)
{
    Start({WriteMachineFile("three.stm", kThreeStates)});
    const std::shared_ptr<cTransition> before = StateAt(2).GetTransitions()[1];
    Select("Transition To b when Value > 2.000");
    {
        DialogScript script{
            {Fill({{kThreshold, "two"}}), ExpectWarning("Mallowick", kNumberPrompt), CancelWithFocusOn(kThreshold)}};
        Edit("Properties");
    }
    // Comparing pointers also rules out a replacement by an equal transition.
    EXPECT_EQ(StateAt(2).GetTransitions()[1], before);
}

TEST_F(EditingTest, TabGoesThroughEachDialogsControlsInTheirOrder)
{
    struct Case
    {
        QString select;
        QString command;
        // Control ids appear here as the widgets' object names, written in decimal.
        QStringList order; // control ids, from the control that has the focus on opening
    };
    const std::vector<Case> cases{
        {"Machine", "Add State", {"1002", "1003", "1", "2"}},
        {"On Enter", "Add Action", {"1017", "1018", "1", "2"}},
        {"c", "Add Transition", {"1014", "1015", "1016", "1", "2"}},
        // The arrows and the properties buttons are disabled until an entry
        // is selected, and Tab stops at the checked radio button only.
        {"c", "Properties", {"1002", "1007", "1026", "1004", "1008", "1005", "1009", "1", "2"}},
    };
    Start({WriteMachineFile("three.stm", kThreeStates)});
    for (const Case& c : cases)
    {
        Select(c.select);
        // Capturing the case by reference is enough, because the script ends within the same pass
        // of the loop.
        DialogScript script{{[&c](QWidget* dialog) {
            QStringList seen;
            for (int i = 0; i < c.order.size(); ++i)
            {
                QWidget* focus = dialog->focusWidget();
                // An editable combo box's focus is on its line edit.
                while (focus && focus->objectName().isEmpty())
                    focus = focus->parentWidget();
                // Records the control before Tab moves on, so the first entry is the one focused
                // on opening. No focus at all gives an empty name, which then shows up in the
                // comparison.
                seen << (focus ? focus->objectName() : QString());
                // The key goes to the widget that really has the focus, which may be the line edit
                // inside a combo box and not the named control found above.
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            }
            EXPECT_EQ(seen, c.order) << c.command.toStdString();
            gui::Click(dialog, kCancel);
        }}};
        Edit(c.command);
    }
}
