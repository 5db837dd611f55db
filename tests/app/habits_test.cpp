// The window as a new user meets it: what it shows at its first size, what
// the keys and boxes do, and what it remembers.
#include "editorfixture.h"

#include "app/commands.h"
#include "app/pipeline/machinepicture.h"
#include "app/statemachinedoc.h"
#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"
#include "model/statemachine.h"
#include "app/panes/tracepane.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "dialogdriver.h"

#include <QAbstractAxis>
#include <QActionGroup>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QEventLoop>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QMenuBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidgetItem>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <functional>
#include <optional>

namespace
{

// One state counting up by one each step.
const char* const kCounter = "<states>\nCount\n</states>\n<state>\nCount\n0\n<iterate_action>\nAdd\n1\n</state>\n";
// Five states in a row.
const char* const kChain = "<states>\nA\nB\nC\nD\nE\n</states>\n"
                           "<state>\nA\n0\n<trans>\n>=\nB\n0\n</state>\n"
                           "<state>\nB\n0\n<trans>\n>=\nC\n0\n</state>\n"
                           "<state>\nC\n0\n<trans>\n>=\nD\n0\n</state>\n"
                           "<state>\nD\n0\n<trans>\n>=\nE\n0\n</state>\n"
                           "<state>\nE\n0\n</state>\n";
// One state whose value never changes.
const char* const kStill = "<states>\nStill\n</states>\n<state>\nStill\n5\n</state>\n";

QChartView* TracePlot(CMainFrame& frame)
{
    return frame.GetTracePane()->findChild<QChartView*>("traceplot");
}

// Runs the event loop as the program's own does until done() holds or the
// time is up. The short turns of QTest::qWaitFor can leave a due timer of the
// window waiting for many seconds when the build runs slowly (as under
// ThreadSanitizer), and the plot is drawn by such a timer.
bool RunUntil(const std::function<bool()>& done, int milliseconds = 30000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &done] {
        if (done())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (!done())
    {
        poll.start(10);
        limit.start(milliseconds);
        loop.exec();
    }
    return done();
}

// The texts the plot shows: its tick labels, axis titles and legend.
QStringList PlotTexts(QChartView& plot)
{
    QStringList texts;
    for (QGraphicsItem* item : plot.scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text != nullptr && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

// The object name and entries of the popup menu a key opens on widget;
// the menu is closed again.
std::pair<QString, QStringList> PopupOfKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    std::pair<QString, QStringList> seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible())
            return;
        seen.first = menu->objectName();
        for (const QAction* action : menu->actions())
            seen.second << (action->isSeparator() ? QString("-") : action->text());
        menu->close();
    });
    poll.start(20);
    QTest::keyClick(&widget, key, modifiers);
    // A key that opens no popup leaves seen empty, which the caller checks.
    static_cast<void>(QTest::qWaitFor([&seen] { return !seen.first.isEmpty(); }, 1000));
    return seen;
}

} // namespace

TEST_F(EditorTest, TheTracePlotShowsItsLabelsWholeAtTheFirstSizeWithWholeSteps)
{
    for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)})
    {
        SCOPED_TRACE(size.width());
        CMainFrame& frame = Start({WriteMachineFile("counter.stm", kCounter)});
        frame.resize(size);
        gui::ClickMenuItem(frame, "&View", "T&race");
        ASSERT_TRUE(frame.GetTracePane()->isVisible());
        QTest::keyClick(&frame, Qt::Key_F10);
        QChartView* plot = TracePlot(frame);
        ASSERT_NE(plot, nullptr);
        // The plot is drawn again a moment after the step, with new axes
        // whose texts are laid out after that: wait for the step's plot with
        // its titles in place.
        const auto showsTheStep = [plot] {
            const QList<QAbstractSeries*> series = plot->chart()->series();
            const QStringList texts = PlotTexts(*plot);
            return texts.contains("Step") && texts.contains("Value") &&
                   std::any_of(series.begin(), series.end(), [](QAbstractSeries* one) {
                       const auto* points = qobject_cast<QXYSeries*>(one);
                       return points != nullptr && points->count() == 2;
                   });
        };
        ASSERT_TRUE(RunUntil(showsTheStep)) << PlotTexts(*plot).join('|').toStdString();
        gui::Settle();
        const QStringList texts = PlotTexts(*plot);
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(u'\u2026') || text.contains("...")) << text.toStdString();
        EXPECT_TRUE(texts.contains("Value")) << texts.join('|').toStdString();
        // One step: the step axis counts 0 and 1, and nothing between.
        const auto* stepAxis = qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Horizontal).value(0));
        ASSERT_NE(stepAxis, nullptr);
        EXPECT_EQ(stepAxis->labelFormat(), "%d");
        EXPECT_EQ(stepAxis->tickType(), QValueAxis::TicksDynamic);
        EXPECT_EQ(stepAxis->tickAnchor(), 0);
        EXPECT_EQ(stepAxis->tickInterval(), 1);
        EXPECT_EQ(stepAxis->max(), 1);
        EXPECT_EQ(texts.count("1"), 2) << "a step tick and a value tick";
        App().CloseEditor();
    }
}

TEST_F(EditorTest, TheTracePlotIsMadeWhenThePaneIsFirstShownWithTheStepsBeforeIt)
{
    CMainFrame& frame = Start({WriteMachineFile("still.stm", kStill)});
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&frame, Qt::Key_F10);
    EXPECT_EQ(TracePlot(frame), nullptr);
    gui::ClickMenuItem(frame, "&View", "T&race");
    QChartView* plot = TracePlot(frame);
    ASSERT_NE(plot, nullptr);
    const auto stepAxis = [plot] { return qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Horizontal).value(0)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return stepAxis() != nullptr && stepAxis()->max() == 3; }));
    App().CloseEditor();
}

TEST_F(EditorTest, TheTracePlotOfValuesThatNeverChangeHasARangeAroundThem)
{
    CMainFrame& frame = Start({WriteMachineFile("still.stm", kStill)});
    gui::ClickMenuItem(frame, "&View", "T&race");
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(&frame, Qt::Key_F10);
    QChartView* plot = TracePlot(frame);
    ASSERT_NE(plot, nullptr);
    const auto stepAxis = [plot] { return qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Horizontal).value(0)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return stepAxis() != nullptr && stepAxis()->max() == 40; }));
    gui::Settle();
    // Steps count in round numbers.
    EXPECT_EQ(stepAxis()->tickInterval(), 10);
    const auto* values = qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(values, nullptr);
    EXPECT_LT(values->min(), 5);
    EXPECT_GT(values->max(), 5);
    EXPECT_GE(values->max() - values->min(), 1);
    const QStringList texts = PlotTexts(*plot);
    EXPECT_TRUE(texts.contains("5")) << texts.join('|').toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains("...")) << text.toStdString();
}

TEST_F(EditorTest, TheFirstStartTakesTwoThirdsOfTheScreenAndLaterStartsComeBackAsLeft)
{
    ASSERT_TRUE(App().OpenEditor({}));
    CMainFrame* frame = App().GetMainFrame();
    // The window shows once its first drawing is there.
    ASSERT_TRUE(QTest::qWaitFor([frame] { return frame->isVisible(); }, 60000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    const QRect screen = frame->screen()->availableGeometry();
    EXPECT_EQ(frame->size(), screen.size() * 2 / 3);
    EXPECT_TRUE(screen.contains(frame->frameGeometry()));
    EXPECT_LE(std::abs(frame->frameGeometry().center().x() - screen.center().x()), 3) << "centred";

    // Moved, resized, the panes split anew and the trace shown, then closed
    // as a user closes it.
    frame->resize(900, 640);
    frame->move(screen.topLeft() + QPoint(30, 20));
    gui::ClickMenuItem(*frame, "&View", "T&race");
    ASSERT_TRUE(frame->GetTracePane()->isVisible());
    frame->GetSplitter()->setSizes({180, 720});
    gui::Settle();
    const QRect left = frame->geometry();
    const QList<int> split = frame->GetSplitter()->sizes();
    ASSERT_TRUE(frame->close());
    App().CloseEditor();

    ASSERT_TRUE(App().OpenEditor({}));
    frame = App().GetMainFrame();
    ASSERT_TRUE(QTest::qWaitFor([frame] { return frame->isVisible(); }, 60000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    gui::Settle();
    EXPECT_EQ(frame->geometry(), left);
    EXPECT_EQ(frame->GetSplitter()->sizes(), split);
    EXPECT_TRUE(frame->GetTracePane()->isVisible());
}

TEST_F(EditorTest, EveryEditItemHasItsOwnAccessKeyAndTheSpeedsAreRadioItems)
{
    CMainFrame& frame = Start();
    QMenu* edit = gui::FindMenu(frame, "&Edit");
    ASSERT_NE(edit, nullptr);
    QString keys;
    for (const QAction* action : edit->actions())
    {
        const qsizetype at = action->text().indexOf('&');
        if (at >= 0)
            keys += action->text().at(at + 1).toLower();
    }
    for (const int id : {cmd::ID_EDIT_ADDSTATE, cmd::ID_EDIT_ADDTRANSITION, cmd::ID_EDIT_ADDACTION,
                         cmd::ID_EDIT_PROPERTIES, cmd::ID_EDIT_CLEAR, cmd::ID_EDIT_SETFIRSTSTATE})
        EXPECT_TRUE(frame.GetCommandAction(id)->text().contains('&')) << id;
    for (const QChar key : keys)
        EXPECT_EQ(keys.count(key), 1) << "the access key " << QString(key).toStdString() << " twice in "
                                      << keys.toStdString();

    // The speeds exclude each other, and the menu shows them as such.
    QActionGroup* group = frame.GetCommandAction(cmd::ID_MACHINE_SPEED1)->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isExclusive());
    const std::vector<int> speeds{cmd::ID_MACHINE_SPEED1, cmd::ID_MACHINE_SPEED5, cmd::ID_MACHINE_SPEED20,
                                  cmd::ID_MACHINE_SPEED100, cmd::ID_MACHINE_SPEEDFASTEST};
    for (const int chosen : speeds)
    {
        frame.GetCommandAction(chosen)->trigger();
        for (const int id : speeds)
        {
            EXPECT_EQ(frame.GetCommandAction(id)->actionGroup(), group);
            EXPECT_EQ(frame.GetCommandAction(id)->isChecked(), id == chosen) << id;
        }
    }
    frame.GetCommandAction(cmd::ID_MACHINE_SPEED5)->trigger();
}

TEST_F(EditorTest, ShiftF10OpensTheTreesMenuAndEnterOnAFolderAddsAnAction)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    tree.expandAll();
    gui::ClickItem(tree, gui::FindItem(tree, "Second"));
    ASSERT_TRUE(tree.hasFocus());
    const auto [name, entries] = PopupOfKey(tree, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(name, "statepopup");
    EXPECT_TRUE(entries.contains("Properties")) << entries.join('|').toStdString();
    // Shift+F10 is no Advance.
    EXPECT_EQ(Frame().GetTreeView()->GetSelectedItem()->text(0), "Second");

    gui::ClickItem(tree, gui::FindItem(tree, "On Enter"));
    bool asked = false;
    {
        gui::DialogScript script{{gui::InDialog("Add Action", [&asked](QWidget* dialog) {
            asked = true;
            gui::Click(dialog, 2);
        })}};
        QTest::keyClick(&tree, Qt::Key_Return);
    }
    EXPECT_TRUE(asked);
}

TEST_F(EditorTest, ScriptedItemsNameTheirScriptsInTooltips)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    tree.expandAll();
    EXPECT_EQ(gui::FindItem(tree, "Python Scripted Action")->toolTip(0), "Bump");
    EXPECT_EQ(gui::FindItem(tree, "Transition To Third using Python Scripted Transition")->toolTip(0), "Always");
    EXPECT_EQ(gui::FindItem(tree, "Multiply Value by 3.000")->toolTip(0), "");

    // Over the scripted transition's line or label in the graph, and only
    // there.
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.IsLayingOut() && view.GetLayoutCount() > 0; }));
    view.ZoomToActualSize();
    gui::Settle();
    std::optional<QPoint> over;
    int named = 0;
    for (int y = 0; y < view.viewport()->height(); y += 2)
        for (int x = 0; x < view.viewport()->width(); x += 2)
        {
            const std::string name = view.ScriptNameAt(QPoint(x, y));
            if (name.empty())
                continue;
            EXPECT_EQ(name, "Always");
            ++named;
            if (!over && view.StateAt(QPoint(x, y)).empty())
                over = QPoint(x, y);
        }
    ASSERT_TRUE(over.has_value()) << "no point of the drawing names the script";
    EXPECT_GT(named, 20);
    QHelpEvent help(QEvent::ToolTip, *over, view.viewport()->mapToGlobal(*over));
    QApplication::sendEvent(view.viewport(), &help);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 1000));
    EXPECT_EQ(QToolTip::text(), "Always");
    QToolTip::hideText();
}

namespace
{
QAction* DirectionItem(CMainFrame& frame, const QString& text)
{
    auto* menu = frame.findChild<QMenu*>("layoutdirection");
    if (menu == nullptr)
        return nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Whether the chain's last state is drawn right of its first rather than
// below it.
bool LaidOutSideways(CMainFrame& frame)
{
    CStateMachineView& view = *frame.GetMachineView();
    EXPECT_TRUE(QTest::qWaitFor([&view] { return !view.IsLayingOut() && view.GetLayoutCount() > 0; }));
    view.ZoomToFit();
    const QRect first = view.StateRect("A");
    const QRect last = view.StateRect("E");
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(last.isEmpty());
    return last.left() > first.right() && last.top() < first.bottom();
}
} // namespace

TEST_F(EditorTest, LayoutDirectionLaysAChainSidewaysAndIsKeptForTheFileNotInIt)
{
    const QString chain = WriteMachineFile("chain.stm", kChain);
    const QByteArray bytes = ReadAll(chain);
    CMainFrame& frame = Start({chain});
    ASSERT_NE(DirectionItem(frame, "&Top to Bottom"), nullptr);
    EXPECT_TRUE(DirectionItem(frame, "&Top to Bottom")->isChecked());
    EXPECT_FALSE(LaidOutSideways(frame));
    DirectionItem(frame, "&Left to Right")->trigger();
    EXPECT_TRUE(DirectionItem(frame, "&Left to Right")->isChecked());
    EXPECT_FALSE(DirectionItem(frame, "&Top to Bottom")->isChecked());
    EXPECT_TRUE(LaidOutSideways(frame));
    EXPECT_FALSE(frame.GetMachineView()->IsLayingOut());
    App().CloseEditor();
    EXPECT_EQ(ReadAll(chain), bytes) << "the file holds no direction";

    // The same file comes back sideways; another file does not.
    CMainFrame& again = Start({chain});
    EXPECT_TRUE(DirectionItem(again, "&Left to Right")->isChecked());
    EXPECT_TRUE(LaidOutSideways(again));
    App().CloseEditor();
    CMainFrame& other = Start({WriteMachineFile("other.stm", kChain)});
    EXPECT_TRUE(DirectionItem(other, "&Top to Bottom")->isChecked());
    EXPECT_FALSE(LaidOutSideways(other));
}

namespace
{
mfg::Node* NodeNamed(mfg::DrawGraph& graph, const std::string& name)
{
    for (mfg::Node* node : graph.GetNodes())
        if (node->GetAttribs().Get("_mfg_id") == name)
            return node;
    return nullptr;
}

// The middle of a node's shape in layout units.
QPoint Middle(mfg::Node* node)
{
    const int* b = dynamic_cast<mfg::DrawNode*>(node)->GetDrawInfo(0).GetBounds();
    return QPoint((b[0] + b[2]) / 2, (b[1] + b[3]) / 2);
}
} // namespace

TEST_F(EditorTest, TheFirstStateIsMarkedWithADotAndArrowInTheGraphAndInBoldInTheTree)
{
    CMainFrame& frame = Start({WriteMachineFile("chain.stm", kChain)});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.IsLayingOut() && view.GetLayoutCount() > 0; }));
    const auto markedState = [&view]() -> std::string {
        mfg::DrawGraph& graph = view.GetGraph();
        for (mfg::Edge* edge : graph.GetEdges())
            if (edge->GetTail()->GetAttribs().Get("_mfg_id") == kFirstStateMark)
                return edge->GetHead()->GetAttribs().Get("_mfg_id");
        return std::string();
    };
    mfg::Node* mark = NodeNamed(view.GetGraph(), kFirstStateMark);
    ASSERT_NE(mark, nullptr);
    const int* b = dynamic_cast<mfg::DrawNode*>(mark)->GetDrawInfo(0).GetBounds();
    EXPECT_LE(b[2] - b[0], 12) << "a small dot";
    EXPECT_EQ(markedState(), "A");
    // Above the first state, its arrow pointing down into it.
    EXPECT_GT(Middle(mark).y(), Middle(NodeNamed(view.GetGraph(), "A")).y());
    // The dot is no state to click.
    const QRect dotRect = view.StateRect(kFirstStateMark);
    ASSERT_FALSE(dotRect.isEmpty());
    EXPECT_EQ(view.StateAt(dotRect.center()), "");
    // The machine's own DOT text has no mark.
    std::string dot;
    Frame().GetTreeView()->GetDocument()->GetStateMachine()->WriteDot(dot);
    EXPECT_EQ(dot.find(kFirstStateMark), std::string::npos);

    // A step changes no layout.
    const int layouts = view.GetLayoutCount();
    QTest::keyClick(&frame, Qt::Key_F10);
    gui::Settle();
    EXPECT_EQ(view.GetLayoutCount(), layouts);

    CStateTreeView& tree = *frame.GetTreeView();
    const auto bold = [&tree](const QString& name) { return gui::FindItem(tree, name)->font(0).bold(); };
    EXPECT_TRUE(bold("A"));
    EXPECT_FALSE(bold("C"));
    gui::ClickItem(tree, gui::FindItem(tree, "C"));
    frame.OnCommand(cmd::ID_EDIT_SETFIRSTSTATE);
    gui::Settle();
    EXPECT_TRUE(bold("C"));
    EXPECT_FALSE(bold("A"));
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.IsLayingOut(); }));
    EXPECT_EQ(markedState(), "C");
}

TEST_F(EditorTest, EdgeLabelsSideBySideKeepACharacterOfRoomEachWay)
{
    CMainFrame& frame = Start({WriteMachineFile("worked.stm", kWorkedExample)});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.IsLayingOut() && view.GetLayoutCount() > 0; }));
    // Each label's text as painted: its words, centred on its anchor.
    struct Label
    {
        std::string text;
        int left = 0;
        int right = 0;
    };
    std::vector<Label> labels;
    int character = 0;
    for (mfg::Edge* edge : view.GetGraph().GetEdges())
    {
        const mfg::DrawInfo& slot = dynamic_cast<mfg::DrawEdge*>(edge)->GetDrawInfo(mfg::DRAW_SLOT_LABEL);
        // The first state's mark has no label.
        if (slot.GetCommandCount() == 0)
            continue;
        ASSERT_EQ(slot.GetCommandCount(), 1);
        const auto* text = dynamic_cast<const mfg::DrawCmdText*>(slot.GetCommand(0));
        ASSERT_NE(text, nullptr);
        const std::string words = QString::fromStdString(text->GetText()).trimmed().toStdString();
        const int width = mfg::GraphDrawer::MeasureText(slot.GetStyle(), words).width;
        character = mfg::GraphDrawer::MeasureText(slot.GetStyle(), "0").width;
        labels.push_back({words, text->GetX() - width / 2, text->GetX() + width - width / 2});
    }
    ASSERT_EQ(labels.size(), 2u);
    std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.left < b.left; });
    EXPECT_EQ(labels[0].text + "|" + labels[1].text, "> 3.000|<= 0.250");
    EXPECT_GE(labels[1].left - labels[0].right, character) << "the two labels read as one";
    // The machine's own DOT text keeps its labels as they are.
    std::string dot;
    Frame().GetTreeView()->GetDocument()->GetStateMachine()->WriteDot(dot);
    EXPECT_NE(dot.find("[label = \"> 3.000\"]"), std::string::npos);
}

TEST_F(EditorTest, TheGraphPaneShowsItsFocusAndEnterOpensTheSelectedStatesProperties)
{
    CMainFrame& frame = Start({WriteMachineFile("worked.stm", kWorkedExample)});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.IsLayingOut() && view.GetLayoutCount() > 0; }));
    const QColor highlight = view.palette().color(QPalette::Highlight);
    const auto framed = [&view, &highlight] {
        gui::Settle();
        const QImage shown = view.viewport()->grab().toImage();
        return shown.pixelColor(shown.width() / 2, 0) == highlight &&
               shown.pixelColor(0, shown.height() / 2) == highlight;
    };
    frame.GetTreeView()->setFocus();
    EXPECT_FALSE(framed());
    const QRect busy = view.StateRect("Busy");
    ASSERT_FALSE(busy.isEmpty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, busy.center());
    ASSERT_TRUE(view.hasFocus());
    EXPECT_EQ(view.GetSelectedState(), "Busy");
    EXPECT_TRUE(framed());

    bool opened = false;
    {
        gui::DialogScript script{{gui::InDialog("State Properties", [&opened](QWidget* dialog) {
            opened = true;
            gui::Click(dialog, 2);
        })}};
        QTest::keyClick(&view, Qt::Key_Return);
    }
    EXPECT_TRUE(opened);

    // Up and Down move the selection through the states, in the graph and
    // the tree; Left and Right still step the machine.
    const auto selectedInTree = [&frame] {
        const QTreeWidgetItem* item = frame.GetTreeView()->currentItem();
        return item ? item->text(0) : QString();
    };
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.GetSelectedState(), "Idle");
    EXPECT_EQ(selectedInTree(), "Idle");
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.GetSelectedState(), "Idle");
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.GetSelectedState(), "Busy");
    EXPECT_EQ(selectedInTree(), "Busy");
}
TEST_F(EditorTest, TheMessageAreaShowsOneTextAtATime)
{
    // A machine large enough to be laid out in the background from the start,
    // before the window is shown.
    QStringList lines{"<states>"};
    for (int i = 0; i < 300; ++i)
        lines << QString("S%1").arg(i);
    lines << "</states>";
    for (int i = 0; i < 300; ++i)
        lines << "<state>" << QString("S%1").arg(i) << "0"
              << "<trans>"
              << ">=" << QString("S%1").arg((i + 1) % 300) << "0"
              << "</state>";
    CMainFrame& frame = Start({WriteMachineFile("large.stm", lines.join('\n') + '\n')});
    auto* ready = frame.statusBar()->findChild<QLabel*>("messagepane");
    ASSERT_NE(ready, nullptr);
    ASSERT_TRUE(frame.GetMachineView()->IsLayingOut());
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString("Laying out\u2026"));
    EXPECT_FALSE(ready->isVisible()) << "\"Ready\" painted under the message";
    ASSERT_TRUE(QTest::qWaitFor([&frame] { return !frame.GetMachineView()->IsLayingOut(); }, 60000));
    EXPECT_EQ(frame.statusBar()->currentMessage(), "");
    EXPECT_TRUE(ready->isVisible());
}
