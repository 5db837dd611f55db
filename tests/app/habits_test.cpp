// The window as a new user meets it: what it shows at its first size, what
// the keys and boxes do, and what it remembers.
#include "editorfixture.h"

#include "app/commands.h"
#include "app/panes/tracepane.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QValueAxis>

namespace
{

// One state counting up by one each step.
const char* const kCounter = "<states>\nCount\n</states>\n<state>\nCount\n0\n<iterate_action>\nAdd\n1\n</state>\n";
// One state whose value never changes.
const char* const kStill = "<states>\nStill\n</states>\n<state>\nStill\n5\n</state>\n";

QChartView* TracePlot(CMainFrame& frame)
{
    return frame.GetTracePane()->findChild<QChartView*>("traceplot");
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return PlotTexts(*plot).contains("Step"); }));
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    gui::Settle();
    EXPECT_EQ(frame->geometry(), left);
    EXPECT_EQ(frame->GetSplitter()->sizes(), split);
    EXPECT_TRUE(frame->GetTracePane()->isVisible());
}
