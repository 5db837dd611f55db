// The tree follows what the document says changed: an edit inserts, removes
// or relabels only the items it touched, with the open folders and the
// selection kept; a step changes nothing in it. The document says each
// change in a typed notification that the commands give, never their
// callers; the edits are made through the window's menus, keys and dialogs.
#include "dialogdriver.h"
#include "editingfixture.h"

#include "app/commands.h"
#include "app/machinechange.h"
#include "app/simulation/simulationcontroller.h"
#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <QSignalSpy>
#include <QTest>

#include <utility>
#include <vector>

using gui::DialogScript;
using gui::Fill;

namespace
{
using eKind = CMachineChange::eKind;
using eObject = CMachineChange::eObject;

class TreeUpdateTest : public EditingTest
{
protected:
    CStateMachineDoc& Document() { return *Tree().GetDocument(); }

    // Every label of the tree with the open items marked, and the label of
    // the selected item.
    std::pair<QStringList, QString> Shown() { return {gui::TreeLines(Tree(), true), SelectedLabel()}; }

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
    void Open(const QString& label, int occurrence = 0)
    {
        QTreeWidgetItem* item = gui::FindItem(Tree(), label, occurrence);
        ASSERT_NE(item, nullptr) << label.toStdString();
        item->setExpanded(true);
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
};

// The kind and the object of each change the document reported.
std::vector<std::pair<eKind, eObject>> KindsOf(const QSignalSpy& spy)
{
    std::vector<std::pair<eKind, eObject>> kinds;
    for (const QList<QVariant>& arguments : spy)
    {
        const auto change = arguments.at(0).value<CMachineChange>();
        kinds.emplace_back(change.kind, change.object);
    }
    return kinds;
}
} // namespace

TEST_F(TreeUpdateTest, AddDeleteAndUndoKeepTheOpenFoldersAndTheSelection)
{
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    Open("Iterate");
    Open("On Exit", 2);
    const int builds = Tree().GetBuildCount();
    const QStringList before = gui::TreeLines(Tree(), true);

    // Delete selects the next item beside the one taken out; the folders
    // stay as the user left them.
    Select("Multiply Value by 3.000");
    Key(Qt::Key_Delete);
    EXPECT_EQ(SelectedLabel(), "Python Scripted Action");
    QStringList expected = before;
    expected.removeAt(expected.indexOf("      Multiply Value by 3.000"));
    EXPECT_EQ(gui::TreeLines(Tree(), true), expected);

    // Undo puts the item back where it was, selected.
    Undo();
    EXPECT_EQ(Shown(), std::make_pair(before, QString("Multiply Value by 3.000")));
    EXPECT_EQ(CStateTreeView::GetReferent(Tree().GetSelectedItem()),
              Machine().GetStates().front()->GetIterateActions().front().get());

    // A state added through its dialog comes at the end, selected, its
    // folders closed; the other states' folders stay open.
    {
        Select("Machine");
        DialogScript script{{Fill({{kStateName, "Fourth"}, {kStateValue, "1"}})}};
        Edit("Add State");
    }
    expected = before;
    expected << "  Fourth +"
             << "    On Enter"
             << "    Iterate"
             << "    On Exit";
    EXPECT_EQ(Shown(), std::make_pair(expected, QString("Fourth")));

    // Deleting a state that transitions lead to takes them too; undo brings
    // the state back with its folders as they were, and the transitions.
    Select("Second");
    {
        DialogScript script{{[](QWidget* box) { gui::PressButton(box, "Delete"); }}};
        Key(Qt::Key_Delete);
    }
    EXPECT_EQ(gui::FindItem(Tree(), "Transition To Second when Value < 5.000"), nullptr);
    EXPECT_EQ(SelectedLabel(), "Third");
    Undo();
    EXPECT_EQ(Shown(), std::make_pair(expected, QString("Second")));
    // Undoing the Add State leaves the selection where it was.
    Undo();
    EXPECT_EQ(Shown(), std::make_pair(before, QString("Second")));
    Redo();
    EXPECT_EQ(Shown(), std::make_pair(expected, QString("Second")));
    // None of it built the tree afresh.
    EXPECT_EQ(Tree().GetBuildCount(), builds);
}

TEST_F(TreeUpdateTest, RenamingAStateRelabelsItAndTheTransitionsToIt)
{
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    Open("Iterate");
    const int builds = Tree().GetBuildCount();
    Select("Second");
    {
        DialogScript script{{Fill({{kStateName, "Renamed"}})}};
        Edit("Properties");
    }
    EXPECT_EQ(SelectedLabel(), "Renamed");
    EXPECT_NE(gui::FindItem(Tree(), "Transition To Renamed when Value < 5.000"), nullptr);
    EXPECT_NE(gui::FindItem(Tree(), "Transition To Renamed when Value != -1.000"), nullptr);
    EXPECT_TRUE(gui::FindItem(Tree(), "Iterate")->isExpanded());
    Undo();
    EXPECT_NE(gui::FindItem(Tree(), "Transition To Second when Value < 5.000"), nullptr);
    EXPECT_EQ(SelectedLabel(), "Second");
    EXPECT_EQ(Tree().GetBuildCount(), builds);
}

TEST_F(TreeUpdateTest, AStepChangesNothingInTheTree)
{
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    Open("On Enter");
    Select("Subtract 2.000 from Value");
    const auto shown = Shown();
    const QTreeWidgetItem* selected = Tree().GetSelectedItem();
    const int builds = Tree().GetBuildCount();
    QAbstractItemModel* model = Tree().model();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy edited(&Document(), &CStateMachineDoc::StructureEdited);
    QSignalSpy stepped(&Document(), &CStateMachineDoc::Stepped);
    QSignalSpy reset(&Document(), &CStateMachineDoc::MachineReset);

    for (int i = 0; i < 3; ++i)
        gui::ClickMenuItem(Frame(), "&Machine", "Advance");
    gui::ClickMenuItem(Frame(), "&Machine", "Reset");
    EXPECT_EQ(stepped.count(), 3);
    EXPECT_EQ(reset.count(), 1);

    // A run as fast as possible, shown many times, until it is paused.
    Frame().GetCommandAction(cmd::ID_MACHINE_SPEEDFASTEST)->trigger();
    QTest::keyClick(&Frame(), Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stepped.count() >= 13; }));
    QTest::keyClick(&Frame(), Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Frame().GetSimulation()->IsRunning(); }));
    gui::ClickMenuItem(Frame(), "&Machine", "Reset");
    EXPECT_EQ(reset.count(), 2);
    // The Reset said the state it ended in.
    ASSERT_FALSE(reset.isEmpty());
    EXPECT_EQ(reset.back().at(0).value<const cState*>(), Machine().GetCurrentState().get());
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(changed.count() + inserted.count() + removed.count(), 0);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(Tree().GetSelectedItem(), selected);
    EXPECT_EQ(Tree().GetBuildCount(), builds);
}

// The document reports the changes the commands made, each as it happens,
// and one EditFinished per command, undo and redo.
TEST_F(TreeUpdateTest, TheDocumentSaysWhatEachEditAndItsUndoChanged)
{
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    QSignalSpy edited(&Document(), &CStateMachineDoc::StructureEdited);
    QSignalSpy finished(&Document(), &CStateMachineDoc::EditFinished);
    struct Case
    {
        const char* what;
        std::function<void()> edit;
        std::vector<std::pair<eKind, eObject>> changes;
    };
    const std::vector<Case> cases = {
        {"Add State",
         [&] {
             Select("Machine");
             DialogScript script{{Fill({{kStateName, "Fourth"}})}};
             Edit("Add State");
         },
         {{eKind::Inserted, eObject::State}}},
        {"undo", [&] { Undo(); }, {{eKind::Removed, eObject::State}}},
        {"redo", [&] { Redo(); }, {{eKind::Inserted, eObject::State}}},
        {"Add Transition",
         [&] {
             Select("Second");
             DialogScript script{{Fill({{kThreshold, "1"}}, {{kTarget, "Third"}})}};
             Edit("Add Transition");
         },
         {{eKind::Inserted, eObject::Transition}}},
        {"Add Action from a folder's menu",
         [&] {
             DialogScript script{{Fill({{kParameter, "2"}})}};
             Choose("On Exit", "Add Action", 1);
         },
         {{eKind::Inserted, eObject::Action}}},
        {"undo", [&] { Undo(); }, {{eKind::Removed, eObject::Action}}},
        {"Set as First State", [&] { Choose("Third", "Set as First State"); }, {{eKind::Moved, eObject::State}}},
        {"Delete a state transitions lead to",
         [&] {
             Select("Second");
             DialogScript script{{[](QWidget* box) { gui::PressButton(box, "Delete"); }}};
             Edit("Delete");
         },
         {{eKind::Removed, eObject::Transition},
          {eKind::Removed, eObject::Transition},
          {eKind::Removed, eObject::State}}},
        {"undo",
         [&] { Undo(); },
         {{eKind::Inserted, eObject::State},
          {eKind::Inserted, eObject::Transition},
          {eKind::Inserted, eObject::Transition}}},
    };
    for (const Case& c : cases)
    {
        edited.clear();
        finished.clear();
        c.edit();
        EXPECT_EQ(KindsOf(edited), c.changes) << c.what;
        EXPECT_EQ(finished.count(), 1) << c.what;
    }
}

// File > Open builds the tree once, with every state of the file, whatever
// was open before; New builds it once more, empty.
TEST_F(TreeUpdateTest, OpenAndNewBuildTheTreeOnceForTheNewMachine)
{
    QString ring = "<states>\n";
    for (int i = 0; i < 200; ++i)
        ring += QString("S%1\n").arg(i);
    ring += "</states>\n";
    for (int i = 0; i < 200; ++i)
        ring += QString("<state>\nS%1\n0\n<iterate_action>\nAdd\n1\n<trans>\n>\nS%2\n3\n</state>\n")
                    .arg(i)
                    .arg((i + 1) % 200);
    const QString path = WriteMachineFile("ring.stm", ring);
    Start({WriteMachineFile("every.stm", kEveryItemKind)});
    Open("Iterate");

    const int builds = Tree().GetBuildCount();
    {
        gui::ModalWatcher watcher([&](QWidget* modal) { gui::ChooseFile(modal, path); });
        gui::ClickMenuItem(Frame(), "&File", "&Open...");
    }
    EXPECT_EQ(Tree().GetBuildCount(), builds + 1);
    // The states past the first hundred follow the tree's next paint.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Tree().topLevelItem(0)->childCount() == 200; }, 60000));
    EXPECT_EQ(Tree().GetBuildCount(), builds + 1);
    EXPECT_TRUE(TreeShowsTheMachine());
    // A new machine's folders start closed, and nothing is selected.
    EXPECT_FALSE(gui::FindItem(Tree(), "Iterate")->isExpanded());
    EXPECT_EQ(Tree().GetSelectedItem(), nullptr);

    gui::ClickMenuItem(Frame(), "&File", "&New");
    EXPECT_EQ(Tree().GetBuildCount(), builds + 2);
    EXPECT_EQ(gui::TreeLines(Tree()), QStringList{"Machine"});
}
