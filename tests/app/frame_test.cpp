#include "editorfixture.h"

#include "app/aboutdlg.h"
#include "app/commands.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"

#include <QLabel>
#include <clocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace
{
QString Q(std::string_view text)
{
    // The length is passed along because a string_view need not end in a zero.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A menu as lines: "text<TAB>shortcut", separators as "-", greyed items marked.
QStringList MenuLines(const QMenu& menu)
{
    QStringList lines;
    for (const QAction* action : menu.actions())
    {
        // Hidden entries are left out, so the lists hold what a user would see.
        if (!action->isVisible())
            continue;
        if (action->isSeparator())
        {
            lines << "-";
            continue;
        }
        QString line = action->text();
        // The portable form reads the same on each platform. With the mark for a disabled entry,
        // Undo becomes "Undo", a tab and "Ctrl+Z (greyed)".
        if (!action->shortcut().isEmpty())
            line += "\t" + action->shortcut().toString(QKeySequence::PortableText);
        if (!action->isEnabled())
            line += " (greyed)";
        lines << line;
    }
    return lines;
}
} // namespace

TEST_F(EditorTest, StartsWithoutAFileOnAnEmptyUntitledMachine)
{
    CMainFrame& frame = Start();
    // The title still holds Qt's [*] placeholder, which is not what the user sees, so it is taken
    // out before comparing.
    EXPECT_EQ(frame.windowTitle().replace("[*]", ""), "Untitled - Mallowick");
    EXPECT_FALSE(frame.isWindowModified());
    EXPECT_EQ(gui::TreeLines(*frame.GetTreeView(), true), QStringList{"Machine +"});
    EXPECT_EQ(frame.GetTreeView()->GetDocument()->GetPathName(), QString());
}

TEST_F(EditorTest, TheTreePaneStartsThreeHundredPixelsWideAndTheGraphTakesTheRest)
{
    CMainFrame& frame = Start();
    const QList<int> sizes = frame.GetSplitter()->sizes();
    // The indexing below needs two panes, so a different count ends the test here.
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0], 300);
    EXPECT_EQ(frame.GetSplitter()->widget(0), frame.GetTreeView());
    EXPECT_EQ(frame.GetSplitter()->widget(1), frame.GetMachineView());
    EXPECT_GT(sizes[1], 300);
    EXPECT_EQ(frame.GetTreeView()->width(), 300);
}

TEST_F(EditorTest, TheMenuBarHoldsTheMenusWithTheirItemsAccessKeysAndShortcuts)
{
    CMainFrame& frame = Start();
    QStringList titles;
    for (const QAction* action : frame.menuBar()->actions())
        titles << (action->isSeparator() ? QString("-") : action->text());
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Machine", "&View", "-", "&Help"}));

    const std::vector<std::pair<QString, QStringList>> menus{
        {"&File",
         {"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "Export &Trace...", "&Export Picture...",
          "Export &Code...", "-", "Recent File (greyed)", "-", "E&xit\tCtrl+Q"}},
        {"&Edit",
         {"Undo\tCtrl+Z (greyed)", "Redo\tCtrl+Shift+Z (greyed)", "-", "Add &State", "-", "Add &Transition", "-",
          "Add &Action", "-", "&Properties", "-", "&Delete\tDel", "Set as F&irst State", "-", "&Find...\tCtrl+F", "-",
          "Forget Trusted Files"}},
        {"&Machine",
         {"&Reset\tShift+F5", "&Advance\tF10", "R&un\tF5", "Step &Back\tCtrl+F10 (greyed)", "&Speed", "-",
          "Reset A&ll Values", "-", "Break&points...", "Script &Time Limit...", "&Check Machine", "-",
          "Lay &Out Again"}},
        {"&View",
         {"&Toolbar", "&Status Bar", "Script &Output", "T&race", "Co&verage", "-", "Zoom &In\tCtrl++",
          "Zoom O&ut\tCtrl+-", "&Fit to Window\tCtrl+0", "&100 %\tCtrl+1", "-", "Follow &Current State",
          "Layout &Direction"}},
        {"&Help", {"&About Mallowick..."}},
    };
    for (const auto& [title, lines] : menus)
    {
        QMenu* menu = gui::FindMenu(frame, title);
        ASSERT_NE(menu, nullptr) << title.toStdString();
        EXPECT_EQ(MenuLines(*menu), lines) << title.toStdString();
    }
}

TEST_F(EditorTest, TheHelpMenuSitsAtTheRightEndOfTheMenuBar)
{
    CMainFrame& frame = Start();
    QMenuBar* bar = frame.menuBar();
    const QRect help = bar->actionGeometry(gui::FindMenu(frame, "&Help")->menuAction());
    const QRect view = bar->actionGeometry(gui::FindMenu(frame, "&View")->menuAction());
    // In an ordinary row Help would begin right after View. The gap of over 100 pixels shows that
    // it is pushed away, and the next check allows 12 pixels at the right edge.
    EXPECT_GT(help.left(), view.right() + 100);
    EXPECT_GE(help.right(), bar->width() - 12);
}

TEST_F(EditorTest, EveryCommandCarriesItsPromptAndTooltip)
{
    CMainFrame& frame = Start();
    for (const cmd::Command& command : cmd::CommandTable())
    {
        QAction* action = frame.GetCommandAction(command.id);
        ASSERT_NE(action, nullptr) << command.id;
        EXPECT_EQ(action->statusTip(), Q(cmd::StatusPrompt(command))) << command.id;
        // Qt makes up a tooltip from the action's text when none is set, so commands without one
        // of their own are not compared.
        if (!cmd::Tooltip(command).empty())
        {
            EXPECT_EQ(action->toolTip(), Q(cmd::Tooltip(command))) << command.id;
        }
    }
    // The loop holds the actions against the command table, so a wrong text in the table itself
    // could pass. These literals pin three of them.
    EXPECT_EQ(frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE)->statusTip(), "Advance the State Machine by one step.");
    EXPECT_EQ(frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE)->toolTip(), "Advance");
    EXPECT_EQ(frame.GetCommandAction(cmd::ID_FILE_MRU_FILE1)->statusTip(), "Open this document");
}

TEST_F(EditorTest, TheToolbarHasItsButtonsWithIconsAndTooltips)
{
    CMainFrame& frame = Start();
    QToolBar* bar = frame.GetToolBar();
    QStringList entries;
    for (QAction* action : bar->actions())
    {
        if (action->isSeparator())
        {
            entries << "-";
            continue;
        }
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull()) << action->text().toStdString();
        // An icon can be non-null and still have no picture, so one is asked for at 16 by 15.
        EXPECT_FALSE(button->icon().pixmap(16, 15).isNull());
        entries << button->toolTip();
    }
    EXPECT_EQ(entries,
              (QStringList{"New", "Open", "Save", "-", "Undo", "Redo", "-", "Reset", "Advance", "Run", "-", "About"}));
}

TEST_F(EditorTest, TheStatusBarSaysReadyAndShowsAPromptWhileACommandIsPointedAt)
{
    CMainFrame& frame = Start();
    auto* ready = frame.statusBar()->findChild<QLabel*>("messagepane");
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->text(), "Ready");
    EXPECT_TRUE(ready->isVisible());
    for (const char* indicator : {"CAP", "NUM", "SCRL"})
    {
        auto* label = frame.statusBar()->findChild<QLabel*>(indicator);
        ASSERT_NE(label, nullptr) << indicator;
        EXPECT_EQ(label->text(), indicator);
        EXPECT_TRUE(label->isVisible());
    }

    // Pointing at a menu item shows its prompt in the message pane.
    QMenu* machine = gui::FindMenu(frame, "Machine");
    QMenuBar* bar = frame.menuBar();
    // The menu is opened with a mouse click, because the prompt comes from pointing at an item in
    // an open menu.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(machine->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(machine));
    QAction* advance = frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE);
    QTest::mouseMove(machine, machine->actionGeometry(advance).center());
    gui::Settle();
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Advance the State Machine by one step.");
    // An open popup takes the mouse events, so it has to go before the toolbar is pointed at.
    machine->close();
    gui::Settle();

    // So does pointing at a toolbar button.
    QWidget* button = frame.GetToolBar()->widgetForAction(frame.GetCommandAction(cmd::ID_MACHINE_RESET));
    // The move goes to the window and not to the button, so Qt finds the widget under the pointer
    // itself and sends the enter event. The button's centre is mapped to window coordinates for
    // that.
    QTest::mouseMove(frame.windowHandle(), button->mapTo(&frame, button->rect().center()));
    gui::Settle();
    EXPECT_EQ(frame.statusBar()->currentMessage(),
              "Make the first state current and reset its value; the other states keep theirs.");
    // Moving off to the graph pane ends the hover: the temporary message is cleared, and the Ready
    // label, which Qt hides under such a message, is back.
    QTest::mouseMove(frame.windowHandle(), frame.GetMachineView()->mapTo(&frame, QPoint(50, 50)));
    gui::Settle();
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString());
    EXPECT_TRUE(ready->isVisible());
}

TEST_F(EditorTest, ViewMenuHidesAndShowsTheBarsWithCheckMarks)
{
    CMainFrame& frame = Start();
    QAction* toolbar = frame.GetCommandAction(cmd::ID_VIEW_TOOLBAR);
    QAction* statusBar = frame.GetCommandAction(cmd::ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(toolbar->isCheckable() && toolbar->isChecked());
    EXPECT_TRUE(statusBar->isCheckable() && statusBar->isChecked());

    gui::ClickMenuItem(frame, "&View", "&Toolbar");
    EXPECT_FALSE(frame.GetToolBar()->isVisible());
    EXPECT_FALSE(toolbar->isChecked());
    gui::ClickMenuItem(frame, "&View", "&Status Bar");
    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_FALSE(statusBar->isChecked());

    gui::ClickMenuItem(frame, "&View", "&Toolbar");
    gui::ClickMenuItem(frame, "&View", "&Status Bar");
    EXPECT_TRUE(frame.GetToolBar()->isVisible());
    EXPECT_TRUE(toolbar->isChecked());
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_TRUE(statusBar->isChecked());
}

TEST_F(EditorTest, FSixAndShiftFSixMoveTheFocusBetweenThePanes)
{
    CMainFrame& frame = Start();
    frame.GetTreeView()->setFocus();
    gui::Settle();
    ASSERT_TRUE(frame.GetTreeView()->hasFocus());

    // The key goes to whichever widget has the focus, as real typing would, so each step starts
    // from where the one before ended. With two panes, both directions lead to the other one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(frame.GetMachineView()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(frame.GetTreeView()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(frame.GetMachineView()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(frame.GetTreeView()->hasFocus());
}

TEST_F(EditorTest, AboutShowsTheAboutBoxFromTheToolbarAndTheHelpMenu)
{
    CMainFrame& frame = Start();
    std::vector<QString> texts;
    std::vector<bool> hadIcon;
    // The watcher must exist before the clicks, because the box is modal and has to be answered
    // while it is open. Texts and icons are collected here and compared afterwards, once for each
    // way of opening.
    gui::ModalWatcher watcher([&](QWidget* modal) {
        auto* about = qobject_cast<CAboutDlg*>(modal);
        ASSERT_NE(about, nullptr);
        texts.push_back(about->findChild<QLabel*>("version")->text());
        const QLabel* icon = about->findChild<QLabel*>("icon");
        hadIcon.push_back(!icon->pixmap().isNull());
        QPushButton* ok = nullptr;
        // The & of an access key is removed from a copy of the text, so "&OK" matches as well.
        for (QPushButton* button : about->findChildren<QPushButton*>())
            if (button->text().remove('&') == "OK")
                ok = button;
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_APP_ABOUT));
    gui::ClickMenuItem(frame, "&Help", "&About Mallowick...");

    ASSERT_EQ(watcher.Seen().size(), 2u);
    for (const gui::SeenBox& seen : watcher.Seen())
    {
        EXPECT_EQ(seen.className, "CAboutDlg");
        EXPECT_EQ(seen.title, "About Mallowick");
    }
    EXPECT_EQ(texts, (std::vector<QString>{"Mallowick Version 1.0", "Mallowick Version 1.0"}));
    EXPECT_EQ(hadIcon, (std::vector<bool>{true, true}));
}

TEST_F(EditorTest, ExitClosesTheWindow)
{
    CMainFrame& frame = Start();
    gui::ClickMenuItem(frame, "&File", "E&xit");
    gui::Settle();
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(EditorTest, NumbersDoNotFollowTheUsersLocale)
{
    CMainFrame& frame = Start({WriteMachineFile("worked.stm", kWorkedExample)});
    // The test program sets this variable where the locale is installed. There, a character type
    // other than C shows that the application took the locale over, so the decimal point check
    // below means something.
    if (qEnvironmentVariable("LC_ALL") == "de_DE.UTF-8")
    {
        EXPECT_STRNE(std::setlocale(LC_CTYPE, nullptr), "C");
    }
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_NE(gui::FindItem(*frame.GetTreeView(), "Transition To Idle when Value <= 0.250"), nullptr);
    ASSERT_TRUE(frame.GetTreeView()->GetDocument()->DoSave(&frame, PathOf("again.stm")));
    // With a decimal comma the value would read 1,5 here.
    EXPECT_TRUE(ReadAll(PathOf("again.stm")).contains("\r\nBusy\r\n1.5\r\n"));
}
