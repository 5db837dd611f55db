#include "editorfixture.h"

#include "app/commands.h"
#include "app/mainframe.h"
#include "app/panes/tracepane.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "graph/drawing/color.h"
#include "graph/drawing/drawgraph.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

namespace
{

// A, B and C in a ring, each moving on at every step.
const char* const kRing = "<states> A B C </states>\n"
                          "<state> A 0 <trans> >= B 0 </state>\n"
                          "<state> B 0 <trans> >= C 0 </state>\n"
                          "<state> C 0 <trans> >= A 0 </state>\n";

int RedPixels(CStateMachineView& view)
{
    view.viewport()->repaint();
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 180 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    return count;
}

} // namespace

TEST_F(EditorTest, TheTransitionTakenIsLitNamedInTheStepTipAndInTheTraceUntilReset)
{
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", kRing)});
    CStateMachineView& view = *frame.GetMachineView();
    const QLabel* step = frame.statusBar()->findChild<QLabel*>("steppane");
    ASSERT_NE(step, nullptr);
    const int outlineOnly = RedPixels(view);
    ASSERT_GT(outlineOnly, 0);
    EXPECT_EQ(step->toolTip(), "");

    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE));
    // The outline moved to B and the edge from A is lit as well.
    EXPECT_GT(RedPixels(view), outlineOnly + 20);
    EXPECT_EQ(step->toolTip(), QString::fromUtf8("A \u2192 B (>= 0.000)"));
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE));
    EXPECT_EQ(step->toolTip(), QString::fromUtf8("B \u2192 C (>= 0.000)"));

    const QAbstractItemModel& table = *frame.GetTracePane()->GetTable()->model();
    EXPECT_EQ(table.headerData(2, Qt::Horizontal).toString(), "Fired");
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.index(0, 2).data().toString(), "");
    EXPECT_EQ(table.index(1, 2).data().toString(), QString::fromUtf8("A \u2192 B (>= 0.000)"));
    EXPECT_EQ(table.index(2, 2).data().toString(), QString::fromUtf8("B \u2192 C (>= 0.000)"));

    // Step Back lights the transition of the step now last again.
    QTest::keyClick(&frame, Qt::Key_F10, Qt::ControlModifier);
    gui::Settle();
    EXPECT_EQ(step->toolTip(), QString::fromUtf8("A \u2192 B (>= 0.000)"));

    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_RESET));
    EXPECT_EQ(RedPixels(view), outlineOnly);
    EXPECT_EQ(step->toolTip(), "");
}

namespace
{

// A counts up; B is reached at 3 and sends it straight back; C and the two
// transitions into and out of it are never taken.
const char* const kPartlyCovered = "<states> A B C </states>\n"
                                   "<state> A 0 <iterate_action> Add 1 <trans> > B 2 <trans> > C 100 </state>\n"
                                   "<state> B 0 <trans> > A -1 </state>\n"
                                   "<state> C 0 <trans> > A -1 </state>\n";

const mfg::DrawStyle& NodeStyle(CStateMachineView& view, const std::string& name)
{
    for (mfg::Node* node : view.GetGraph().GetNodes())
        if (node->GetAttribs().Get("_mfg_id") == name)
            return dynamic_cast<mfg::DrawObject&>(*node).GetDrawInfo(mfg::DRAW_SLOT_DRAW).GetStyle();
    throw std::out_of_range(name);
}

const mfg::DrawStyle& EdgeStyle(CStateMachineView& view, const std::string& tail, const std::string& head)
{
    for (mfg::Edge* edge : view.GetGraph().GetEdges())
        if (edge->GetTail()->GetAttribs().Get("_mfg_id") == tail &&
            edge->GetHead()->GetAttribs().Get("_mfg_id") == head)
            return dynamic_cast<mfg::DrawObject&>(*edge).GetDrawInfo(mfg::DRAW_SLOT_DRAW).GetStyle();
    throw std::out_of_range(tail + ">" + head);
}

} // namespace

TEST_F(EditorTest, ViewCoverageGreysTheStatesNeverEnteredAndDashesTheTransitionsNeverFired)
{
    CMainFrame& frame = Start({WriteMachineFile("partly.stm", kPartlyCovered)});
    CStateMachineView& view = *frame.GetMachineView();
    const QLabel* pane = frame.statusBar()->findChild<QLabel*>("coveragepane");
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->isVisible());
    const mfg::DrawStyle plain = NodeStyle(view, "C");

    gui::ClickMenuItem(frame, "&View", "Co&verage");
    EXPECT_TRUE(frame.GetCommandAction(cmd::ID_VIEW_COVERAGE)->isChecked());
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->text(), "Coverage: 1 of 3 states, 0 of 4 transitions");
    for (int step = 0; step < 4; ++step)
        gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE));
    EXPECT_EQ(pane->text(), "Coverage: 2 of 3 states, 2 of 4 transitions");
    const mfg::ColorValue grey = mfg::LookupColorName("grey");
    EXPECT_EQ(NodeStyle(view, "C").penColor, grey);
    EXPECT_NE(NodeStyle(view, "B").penColor, grey);
    EXPECT_EQ(EdgeStyle(view, "C", "A").penStyle, mfg::PEN_STYLE_DASH);
    EXPECT_EQ(EdgeStyle(view, "A", "B").penStyle, mfg::PEN_STYLE_SOLID);
    EXPECT_EQ(EdgeStyle(view, "B", "A").penStyle, mfg::PEN_STYLE_SOLID);

    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_RESET));
    EXPECT_EQ(pane->text(), "Coverage: 1 of 3 states, 0 of 4 transitions");
    EXPECT_EQ(NodeStyle(view, "B").penColor, grey);
    EXPECT_EQ(EdgeStyle(view, "A", "B").penStyle, mfg::PEN_STYLE_DASH);

    gui::ClickMenuItem(frame, "&View", "Co&verage");
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(NodeStyle(view, "C"), plain);
    EXPECT_EQ(EdgeStyle(view, "A", "B").penStyle, mfg::PEN_STYLE_SOLID);
}

TEST_F(EditorTest, CheckMachineListsTheFindingsAndSelectsTheItemOfTheOneChosen)
{
    CMainFrame& frame = Start({WriteMachineFile("check.stm", "<states> A B Lost </states>\n"
                                                             "<state> A 0 <trans> >= B 0 <trans> > B 5 </state>\n"
                                                             "<state> B 0 <trans> > A inf </state>\n"
                                                             "<state> Lost 0 </state>\n")});
    const cStateMachine& machine = *frame.GetTreeView()->GetDocument()->GetStateMachine();
    QStringList lines;
    const cObject* selectedAfterTransition = nullptr;
    std::string graphAfterTransition;
    const cObject* selectedAfterState = nullptr;
    QString title;
    gui::ModalWatcher watcher([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>("findings");
        if (list == nullptr)
            return;
        title = modal->windowTitle();
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        list->setCurrentRow(0);
        selectedAfterTransition = CStateTreeView::GetReferent(frame.GetTreeView()->GetSelectedItem());
        graphAfterTransition = frame.GetMachineView()->GetSelectedState();
        list->setCurrentRow(2);
        selectedAfterState = CStateTreeView::GetReferent(frame.GetTreeView()->GetSelectedItem());
        modal->close();
    });
    gui::ClickMenuItem(frame, "Machine", "&Check Machine");
    gui::Settle();
    EXPECT_EQ(title, "Check Machine");
    EXPECT_EQ(lines, (QStringList{"A>B#1: never fires: an earlier transition always fires first",
                                  "B>A#0: never fires: no value is beyond infinity",
                                  "Lost: unreachable from the first state", "note: Lost: no transition, no action"}));
    EXPECT_EQ(selectedAfterTransition, machine.GetStates()[0]->GetTransitions()[1].get());
    EXPECT_EQ(graphAfterTransition, "A");
    EXPECT_EQ(selectedAfterState, machine.GetStates()[2].get());
}
