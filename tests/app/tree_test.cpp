#include "editorfixture.h"

#include "app/commands.h"
#include "app/editing/deletecommands.h"
#include "app/editing/editcommands.h"
#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
#include "model/action.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>
#include <QTest>

#include <functional>

namespace
{
// Two spaces of indent stand for one level, and a trailing " +" marks an expanded item. First's
// action folders have children but no mark, so they start collapsed. The three folders appear even
// when empty, as under Second, and transitions follow them as direct children of the state.
const QStringList kEveryItemKindTree{
    "Machine +",
    "  First +",
    "    On Enter",
    "      Add 1.500 to Value",
    "      Subtract 2.000 from Value",
    "    Iterate",
    "      Multiply Value by 3.000",
    "      Python Scripted Action",
    "      Multiply Value by 3.000",
    "    On Exit",
    "      Divide Value by 4.000",
    "      Subtract Value from 5.000",
    "      Divide 10.000 by Value",
    "    Transition To Second when Value < 5.000",
    "    Transition To Third using Python Scripted Transition",
    "    Transition To Second when Value != -1.000",
    "  Second +",
    "    On Enter",
    "    Iterate",
    "    On Exit",
    "  Third +",
    "    On Enter",
    "    Iterate",
    "    On Exit",
    "    Transition To First when Value >= 1.000",
};

// The enabled state of Add Action, Add Transition, Properties, Add State.
std::vector<bool> EditMenuState(const CMainFrame& frame)
{
    // The tests compare this vector position by position, so a new order here would change the
    // meaning of every expected literal. For a selected state, {false, true, true, false} reads:
    // Add Transition and Properties enabled, Add Action and Add State greyed.
    return {frame.GetCommandAction(cmd::ID_EDIT_ADDACTION)->isEnabled(),
            frame.GetCommandAction(cmd::ID_EDIT_ADDTRANSITION)->isEnabled(),
            frame.GetCommandAction(cmd::ID_EDIT_PROPERTIES)->isEnabled(),
            frame.GetCommandAction(cmd::ID_EDIT_ADDSTATE)->isEnabled()};
}

QPoint CenterOf(QTreeWidget& tree, QTreeWidgetItem* item)
{
    // The rectangle is in viewport coordinates. An item under a collapsed parent has no rectangle
    // on screen, so its ancestors must be expanded before its centre is of use.
    return tree.visualItemRect(item).center();
}
} // namespace

TEST_F(EditorTest, TheTreeShowsEveryItemKindInModelOrderWithStatesExpanded)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    EXPECT_EQ(gui::TreeLines(*frame.GetTreeView(), true), kEveryItemKindTree);
    // The longest labels do not fit the pane: it scrolls sideways to show them whole.
    EXPECT_GT(frame.GetTreeView()->horizontalScrollBar()->maximum(), 0);
}

// The column is fitted to the labels' widths as the tree works them out:
// what the style would give each label, or a pixel or two more, never less,
// whatever the label's font and icon, and again after the tree's font
// changes.
TEST_F(EditorTest, TheTreeSizesEveryLabelAtLeastAsTheStyleDoes)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    gui::FindItem(tree, "Second")->setIcon(0, tree.style()->standardIcon(QStyle::SP_MessageBoxWarning));
    const QStyledItemDelegate style;
    const auto expectStyleSizes = [&tree, &style](const char* when) {
        QStyleOptionViewItem option;
        option.initFrom(&tree);
        option.font = tree.font();
        option.decorationSize = tree.iconSize().isValid() ? tree.iconSize() : QSize(16, 16);
        int items = 0;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it, ++items)
        {
            const QModelIndex index = tree.indexFromItem(*it);
            const QSize exact = style.sizeHint(option, index);
            const QSize given = tree.itemDelegate()->sizeHint(option, index);
            EXPECT_EQ(given.height(), exact.height()) << when << ": " << (*it)->text(0).toStdString();
            EXPECT_GE(given.width(), exact.width()) << when << ": " << (*it)->text(0).toStdString();
            EXPECT_LE(given.width(), exact.width() + 2) << when << ": " << (*it)->text(0).toStdString();
        }
        EXPECT_EQ(items, kEveryItemKindTree.size()) << when;
    };
    expectStyleSizes("as opened");
    // Asked twice, the sizes are remembered ones.
    expectStyleSizes("asked again");
    QFont larger = tree.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    tree.setFont(larger);
    expectStyleSizes("with a larger font");
}

// A large machine's tree shows its first states before its first paint and
// the rest once it has been painted; what looks for a later state's item
// before then finds it, and keys reach the last state.
TEST_F(EditorTest, ALargeMachinesTreeIsWholeAfterItsFirstPaintAndForWhoeverLooksBefore)
{
    constexpr int kStates = 300;
    const QString path = WriteMachineFile("ring.stm", RingMachine(kStates));
    const auto lastStateLines = QStringList{"  S299",      "    On Enter", "      Add 1.000 to Value",
                                            "    Iterate", "    On Exit",  "    Transition To S0 when Value >= 0.000"};
    {
        ASSERT_TRUE(App().OpenEditor({path}));
        CStateTreeView& tree = *Frame().GetTreeView();
        const cState& late = *tree.GetDocument()->GetStateMachine()->GetStates()[250];
        tree.SelectReferent(&late);
        ASSERT_NE(tree.GetSelectedItem(), nullptr);
        EXPECT_EQ(CStateTreeView::GetReferent(tree.GetSelectedItem()), &late);
        App().CloseEditor();
    }
    CMainFrame& frame = Start({path});
    CStateTreeView& tree = *frame.GetTreeView();
    // Nothing here asks the tree for an item: the paint is what completes it.
    ASSERT_TRUE(QTest::qWaitFor([&tree] { return gui::TreeLines(tree).size() == 1 + 6 * kStates; }, 60000));
    EXPECT_EQ(gui::TreeLines(tree).mid(1 + 6 * (kStates - 1)), lastStateLines);
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Home);
    QTest::keyClick(&tree, Qt::Key_End);
    ASSERT_NE(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetSelectedItem()->text(0), "Transition To S0 when Value >= 0.000");
    ASSERT_NE(tree.GetSelectedItem()->parent(), nullptr);
    EXPECT_EQ(tree.GetSelectedItem()->parent()->text(0), "S299");
}

// An edit made before a large machine's tree is whole, which changes the
// machine under the items still to come, is shown; so is its undo.
TEST_F(EditorTest, AnEditBeforeALargeMachinesTreeIsWholeIsShownAndSoIsItsUndo)
{
    constexpr int kStates = 300;
    constexpr qsizetype kLines = 1 + 6 * kStates;
    const QString path = WriteMachineFile("ring.stm", RingMachine(kStates));
    struct Edit
    {
        const char* name;
        std::function<QUndoCommand*(CStateMachineDoc&)> make;
        qsizetype lines;
        std::function<void(const QStringList&)> expect;
    };
    const Edit edits[] = {
        {"a state added",
         [](CStateMachineDoc& document) {
             return new CAddStateCommand(document, std::make_shared<cState>(0.0f, "Extra"));
         },
         kLines + 4,
         [](const QStringList& lines) {
             EXPECT_EQ(lines.count("  Extra"), 1);
             EXPECT_EQ(lines.mid(lines.size() - 4),
                       (QStringList{"  Extra", "    On Enter", "    Iterate", "    On Exit"}));
         }},
        // S4's transition to S5 goes with it.
        {"a state deleted",
         [](CStateMachineDoc& document) {
             return new CDeleteStateCommand(document, document.GetStateMachine()->GetStates()[5]);
         },
         kLines - 7,
         [](const QStringList& lines) {
             EXPECT_FALSE(lines.contains("  S5"));
             EXPECT_EQ(lines.mid(1 + 6 * 4, 6), (QStringList{"  S4", "    On Enter", "      Add 1.000 to Value",
                                                             "    Iterate", "    On Exit", "  S6"}));
             for (const char* state : {"  S99", "  S100", "  S101", "  S299"})
                 EXPECT_EQ(lines.count(state), 1) << state;
         }},
    };
    for (const Edit& edit : edits)
    {
        SCOPED_TRACE(edit.name);
        ASSERT_TRUE(App().OpenEditor({path}));
        CStateTreeView& tree = *Frame().GetTreeView();
        CStateMachineDoc& document = *tree.GetDocument();
        document.GetUndoStack().push(edit.make(document));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Frame().isVisible(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&tree, &edit] { return gui::TreeLines(tree).size() == edit.lines; }, 60000));
        edit.expect(gui::TreeLines(tree));
        document.GetUndoStack().undo();
        const QStringList restored = gui::TreeLines(tree);
        ASSERT_EQ(restored.size(), kLines);
        EXPECT_EQ(restored.mid(1 + 6 * 5, 6),
                  (QStringList{"  S5", "    On Enter", "      Add 1.000 to Value", "    Iterate", "    On Exit",
                               "    Transition To S6 when Value >= 0.000"}));
        EXPECT_EQ(restored.constLast(), "    Transition To S0 when Value >= 0.000");
        App().CloseEditor();
    }
}

TEST_F(EditorTest, TreeItemsReferToTheirModelObjects)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    cStateMachine& machine = *tree.GetDocument()->GetStateMachine();
    const cState& first = *machine.GetStates()[0];

    EXPECT_EQ(CStateTreeView::GetReferent(gui::FindItem(tree, "Machine")), &machine);
    EXPECT_EQ(CStateTreeView::GetReferent(gui::FindItem(tree, "First")), &first);
    // A folder stands for a list and not for a model object, so its referent is null. Code that
    // needs the list has to work it out from the tree item instead.
    EXPECT_EQ(CStateTreeView::GetReferent(gui::FindItem(tree, "Iterate")), nullptr);
    // Two items with the same label stand for two distinct actions.
    EXPECT_EQ(CStateTreeView::GetReferent(gui::FindItem(tree, "Multiply Value by 3.000", 0)),
              first.GetIterateActions()[0].get());
    // The last argument of FindItem counts matches from 0. The second match is action 2 of the
    // list, because the scripted action sits between the two equal labels as action 1.
    EXPECT_EQ(CStateTreeView::GetReferent(gui::FindItem(tree, "Multiply Value by 3.000", 1)),
              first.GetIterateActions()[2].get());
    EXPECT_EQ(CStateTreeView::GetReferent(gui::FindItem(tree, "Transition To Second when Value != -1.000")),
              first.GetTransitions()[2].get());
}

TEST_F(EditorTest, TheSelectedActionListIsNamedByTheActionsFolder)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    cState& first = *tree.GetDocument()->GetStateMachine()->GetStates()[0];
    // One label is taken from each of the three folders. The pairs hold addresses of the model's
    // own lists, so the check below is for the same list and not for one with equal contents.
    const std::vector<std::pair<QString, ActionList*>> cases{
        {"Add 1.500 to Value", &first.GetEnterActions()},
        {"Python Scripted Action", &first.GetIterateActions()},
        {"Divide 10.000 by Value", &first.GetExitActions()},
    };
    for (const auto& [label, list] : cases)
    {
        QTreeWidgetItem* item = gui::FindItem(tree, label);
        auto* action = dynamic_cast<cAction*>(CStateTreeView::GetReferent(item));
        // The cast yields null when the referent is missing or is no action. The test must stop
        // here, because the next line dereferences the pointer.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(&tree.GetSelectedActionList(*action, item), list) << label.toStdString();
    }
    auto* action = dynamic_cast<cAction*>(CStateTreeView::GetReferent(gui::FindItem(tree, "Add 1.500 to Value")));
    try
    {
        // The action is valid but the item is a state, which lies in no action folder. The call
        // must throw; if it returns, the next line records the failure.
        tree.GetSelectedActionList(*action, gui::FindItem(tree, "First"));
        ADD_FAILURE() << "no exception";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "Calling GetSelectedActionList when no action list was selected.");
    }
}

TEST_F(EditorTest, TheEditMenuFollowsTheKindOfTheSelectedItem)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    // Until the first selection change every item is enabled.
    EXPECT_EQ(EditMenuState(frame), (std::vector<bool>{true, true, true, true}));

    // Actions sit in folders that start collapsed, and an item has to be visible to be clicked.
    tree.expandAll();
    const std::vector<std::pair<QString, std::vector<bool>>> cases{
        {"Machine", {false, false, false, true}},
        {"First", {false, true, true, false}},
        {"On Enter", {true, false, false, false}},
        {"Iterate", {true, false, false, false}},
        {"Add 1.500 to Value", {false, false, true, false}},
        {"Python Scripted Action", {false, false, true, false}},
        {"Transition To Third using Python Scripted Transition", {false, false, true, false}},
        {"Second", {false, true, true, false}},
        {"Transition To First when Value >= 1.000", {false, false, true, false}},
    };
    for (const auto& [label, expected] : cases)
    {
        gui::ClickItem(tree, gui::FindItem(tree, label));
        EXPECT_EQ(tree.GetSelectedItem(), gui::FindItem(tree, label));
        EXPECT_EQ(EditMenuState(frame), expected) << label.toStdString();
    }
}

TEST_F(EditorTest, ARightClickOpensTheSelectedItemsContextMenu)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    tree.expandAll();
    gui::Settle();

    struct Case
    {
        QString label;
        QString popup;
        QStringList entries;
        // Runs parallel to entries, with 0 in the place of each "-" separator. For First both
        // lists have nine elements, and the separators fall at indexes 2, 5 and 7.
        std::vector<int> commands;
    };
    // The popup depends on the kind of item: the three folders share one menu, and actions and
    // transitions share another. Delete is expected to carry ID_EDIT_CLEAR.
    const std::vector<Case> cases{
        {"Machine", "machinepopup", {"Add State"}, {cmd::ID_EDIT_ADDSTATE}},
        {"First",
         "statepopup",
         {"Add Transition", "Add Scripted Transition", "-", "Set as First State", "Delete", "-", "Properties", "-",
          "Break on Enter"},
         {cmd::ID_EDIT_ADDTRANSITION, cmd::ID_EDIT_ADDSCRIPTEDTRANSITION, 0, cmd::ID_EDIT_SETFIRSTSTATE,
          cmd::ID_EDIT_CLEAR, 0, cmd::ID_EDIT_PROPERTIES, 0, cmd::ID_STATE_BREAKONENTER}},
        {"On Enter",
         "actionfolderpopup",
         {"Add Action", "Add Scripted Action"},
         {cmd::ID_EDIT_ADDACTION, cmd::ID_EDIT_ADDSCRIPTEDACTION}},
        {"Iterate",
         "actionfolderpopup",
         {"Add Action", "Add Scripted Action"},
         {cmd::ID_EDIT_ADDACTION, cmd::ID_EDIT_ADDSCRIPTEDACTION}},
        {"On Exit",
         "actionfolderpopup",
         {"Add Action", "Add Scripted Action"},
         {cmd::ID_EDIT_ADDACTION, cmd::ID_EDIT_ADDSCRIPTEDACTION}},
        {"Multiply Value by 3.000",
         "otherpopup",
         {"Delete", "-", "Properties"},
         {cmd::ID_EDIT_CLEAR, 0, cmd::ID_EDIT_PROPERTIES}},
        {"Transition To Second when Value < 5.000",
         "otherpopup",
         {"Delete", "-", "Properties"},
         {cmd::ID_EDIT_CLEAR, 0, cmd::ID_EDIT_PROPERTIES}},
    };
    for (const Case& c : cases)
    {
        QTreeWidgetItem* item = gui::FindItem(tree, c.label);
        gui::ClickItem(tree, item);
        // The item is already selected by the click before, so this covers only the plain case.
        // Right clicks on an unselected item and on empty space have tests of their own.
        const gui::SeenPopup seen = gui::RightClick(tree, CenterOf(tree, item));
        EXPECT_EQ(seen.name, c.popup) << c.label.toStdString();
        EXPECT_EQ(seen.entries, c.entries) << c.label.toStdString();
        // Checked apart from the texts, so that an entry with the right label but the wrong
        // command still fails.
        EXPECT_EQ(seen.commands, c.commands) << c.label.toStdString();
    }

    // The folder's menu offers Add Scripted Action, which the Edit menu has not.
    gui::ClickItem(tree, gui::FindItem(tree, "Iterate"));
    EXPECT_EQ(EditMenuState(frame), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(gui::RightClick(tree, CenterOf(tree, gui::FindItem(tree, "Iterate"))).name, "actionfolderpopup");
}

TEST_F(EditorTest, ARightClickElsewhereOpensTheSelectedItemsMenuAndKeepsTheSelection)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    QTreeWidgetItem* second = gui::FindItem(tree, "Second");
    gui::ClickItem(tree, second);

    // Below the last item: the selected state's menu.
    const QPoint below(20, tree.viewport()->height() - 5);
    // Makes sure the point really is empty space. The folders stay collapsed here, which keeps the
    // tree at 17 rows instead of 25; with a longer tree or a lower window the point could hit an
    // item.
    ASSERT_EQ(tree.itemAt(below), nullptr);
    EXPECT_EQ(gui::RightClick(tree, below).name, "statepopup");
    EXPECT_EQ(tree.GetSelectedItem(), second);
}

TEST_F(EditorTest, ARightClickOnAnotherItemSelectsItAndOpensItsMenu)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    gui::ClickItem(tree, gui::FindItem(tree, "Second"));

    QTreeWidgetItem* machine = gui::FindItem(tree, "Machine");
    // Second is still selected when this click arrives. Getting the machine's menu and not
    // "statepopup" shows that the selection moves before the menu is chosen.
    EXPECT_EQ(gui::RightClick(tree, CenterOf(tree, machine)).name, "machinepopup");
    EXPECT_EQ(tree.GetSelectedItem(), machine);
    // The Edit menu follows the new selection too.
    EXPECT_EQ(EditMenuState(frame), (std::vector<bool>{false, false, false, true}));

    // With nothing selected yet, a right click on an item is enough.
    ASSERT_TRUE(App().OpenDocumentFile(WriteMachineFile("again.stm", kEveryItemKind)));
    // Opening a file has cleared the selection made above, which is the starting point this step
    // needs. Iterate can be clicked without expandAll because states start expanded.
    ASSERT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(gui::RightClick(tree, CenterOf(tree, gui::FindItem(tree, "Iterate"))).name, "actionfolderpopup");
}

TEST_F(EditorTest, ARightClickOnEmptySpaceWithNothingSelectedOpensNoMenu)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    ASSERT_EQ(tree.GetSelectedItem(), nullptr);
    const QPoint below(20, tree.viewport()->height() - 5);
    ASSERT_EQ(tree.itemAt(below), nullptr);
    // An empty name means that no popup was seen.
    EXPECT_EQ(gui::RightClick(tree, below).name, QString());
}

TEST_F(EditorTest, AContextMenuEntryRunsTheFramesCommand)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    QTreeWidgetItem* first = gui::FindItem(tree, "First");
    gui::ClickItem(tree, first);
    // Taken with the expansion marks, so an item that folds or unfolds during the command would
    // also show up as a difference.
    const QStringList before = gui::TreeLines(tree, true);
    // The script editor opens; cancelled, the command changes nothing.
    gui::ModalWatcher watcher;
    // The third argument picks the entry by its text. The watcher must exist before this call,
    // since the command opens a modal window that it has to record.
    const gui::SeenPopup seen = gui::RightClick(tree, CenterOf(tree, first), "Add Scripted Transition");
    EXPECT_EQ(seen.name, "statepopup");
    gui::Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].title, "Python Scripted Transition Editor");
    EXPECT_EQ(gui::TreeLines(tree, true), before);
    EXPECT_EQ(tree.GetSelectedItem(), first);
}

TEST_F(EditorTest, RebuildingTheTreeForgetsTheSelectionWithoutReadingOldItems)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    gui::ClickItem(tree, gui::FindItem(tree, "Transition To Third using Python Scripted Transition"));
    // With a transition selected this is {false, false, true, false}. After the rebuild the only
    // one of the four to change is Properties, which turns from enabled to greyed.
    const std::vector<bool> menuBefore = EditMenuState(frame);

    // Open replaces the whole machine before the tree is rebuilt.
    ASSERT_TRUE(App().OpenDocumentFile(WriteMachineFile("worked.stm", kWorkedExample)));
    // The clicked item and the transition behind it belonged to the replaced machine, so the view
    // must hold no pointer to either.
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_NE(EditMenuState(frame), menuBefore);
    // With nothing selected every command that needs a selection is greyed.
    EXPECT_EQ(EditMenuState(frame), (std::vector<bool>{false, false, false, false}));
    // Delete and Set as First State are not among the four that EditMenuState returns, so they are
    // checked on their own.
    EXPECT_FALSE(frame.GetCommandAction(cmd::ID_EDIT_CLEAR)->isEnabled());
    EXPECT_FALSE(frame.GetCommandAction(cmd::ID_EDIT_SETFIRSTSTATE)->isEnabled());
    // Without the second argument TreeLines leaves out the " +" marks, hence "Machine" and not
    // "Machine +".
    EXPECT_EQ(gui::TreeLines(tree).first(), "Machine");
    EXPECT_EQ(gui::TreeLines(tree)[1], "  Idle");
}
