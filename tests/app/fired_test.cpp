#include "editorfixture.h"

#include "app/commands.h"
#include "app/mainframe.h"
#include "app/panes/tracepane.h"
#include "app/statemachineview.h"

#include <QImage>
#include <QLabel>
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
