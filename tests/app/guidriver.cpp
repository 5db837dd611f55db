#include "guidriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace gui
{
namespace
{
// How often the watchers look for a window that has just opened.
constexpr int kPollMilliseconds = 5;

// Works on its own copy, since remove changes the string in place. Every ampersand goes, so
// "&Save" becomes "Save" and a doubled "&&" vanishes too.
QString StripMnemonic(QString text)
{
    return text.remove('&');
}

void CloseByDefault(QWidget* modal)
{
    // A QMessageBox is also a QDialog, so it has to be tested first; otherwise it would be
    // rejected and its default button never pressed.
    if (auto* box = qobject_cast<QMessageBox*>(modal))
    {
        QAbstractButton* button = box->defaultButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().constFirst();
        button->click();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}
} // namespace

namespace
{
// Only the latest watcher answers: a test's own watcher takes over from the
// fixture's, which fails the test on any box nobody expected.
std::vector<ModalWatcher*>& Watchers()
{
    static std::vector<ModalWatcher*> watchers;
    return watchers;
}
} // namespace

// An empty function is replaced here, so the stored answer can be called without a test.
ModalWatcher::ModalWatcher(Answer answer)
    : mAnswer(answer ? std::move(answer) : Answer(CloseByDefault)), mTimer(std::make_unique<QTimer>())
{
    Watchers().push_back(this);
    mTimer->setInterval(kPollMilliseconds);
    // The lambda can hold this because mTimer is a member: the connection ends with the timer, so
    // no tick reaches a destroyed watcher.
    QObject::connect(mTimer.get(), &QTimer::timeout, [this] { Poll(); });
    mTimer->start();
}

ModalWatcher::~ModalWatcher()
{
    // Erased by value, not popped, so watchers may end in any order; the one left at the back
    // answers from its next tick.
    std::erase(Watchers(), this);
}

// The queued answer has the window as its context, so it is dropped if the window is destroyed
// first. It carries a copy of mAnswer and so does not need the watcher itself to be still alive.
void ModalWatcher::Poll()
{
    if (Watchers().empty() || Watchers().back() != this)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    // Ticks go on while a box stays open; comparing with mLast keeps them from recording and
    // answering it again.
    if (modal && modal != mLast && modal->isVisible())
    {
        mLast = modal;
        SeenBox seen;
        seen.className = modal->metaObject()->className();
        seen.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
        {
            seen.text = box->text();
            seen.icon = box->icon();
            for (QAbstractButton* button : box->buttons())
                seen.buttons << StripMnemonic(button->text());
        }
        mSeen.push_back(seen);
        // Answered from the event loop, not from inside the poll: a box that
        // the answer opens in turn is then seen by the next poll.
        QTimer::singleShot(0, modal, [answer = mAnswer, modal] { answer(modal); });
    }
    // With no modal window left, the same widget object shown a second time counts as a new box.
    if (!QApplication::activeModalWidget())
        mLast = nullptr;
}

void PressButton(QWidget* messageBox, const QString& text)
{
    auto* box = qobject_cast<QMessageBox*>(messageBox);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons())
        if (StripMnemonic(button->text()) == StripMnemonic(text))
        {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
    // Without a matching button the box is still closed, so that its event loop ends and the test
    // can report the failure.
    box->reject();
}

void ChooseFile(QWidget* fileDialog, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(fileDialog);
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    // Typed in one go, as a paste: typing key by key lets the name
    // completer's popup take the Return key.
    name->setFocus();
    name->setText(path);
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    QPushButton* accept = nullptr;
    // The accept button is found by its role, because its label depends on whether the dialog
    // opens or saves.
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            accept = qobject_cast<QPushButton*>(button);
    ASSERT_NE(accept, nullptr);
    QTest::mouseClick(accept, Qt::LeftButton);
}

namespace
{
// Menu texts match with or without their access keys ("&Edit", "Edit").
bool SameMenuText(const QString& text, const QString& wanted)
{
    return StripMnemonic(text) == StripMnemonic(wanted);
}
} // namespace

QMenu* FindMenu(QMainWindow& window, const QString& menuTitle)
{
    for (QAction* action : window.menuBar()->actions())
        if (action->menu() && SameMenuText(action->text(), menuTitle))
            return action->menu();
    return nullptr;
}

namespace
{
std::function<void()>& AfterClick()
{
    static std::function<void()> afterClick;
    return afterClick;
}

void CallAfterClick()
{
    if (AfterClick())
        AfterClick()();
}
} // namespace

void SetAfterClick(std::function<void()> afterClick)
{
    AfterClick() = std::move(afterClick);
}

void ClickMenuItem(QMainWindow& window, const QString& menuTitle, const QString& itemText)
{
    QMenu* menu = FindMenu(window, menuTitle);
    ASSERT_NE(menu, nullptr) << menuTitle.toStdString();
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << menuTitle.toStdString();
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        if (SameMenuText(action->text(), itemText))
            item = action;
    ASSERT_NE(item, nullptr) << itemText.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    if (menu->isVisible())
        menu->close();
    CallAfterClick();
}

void ClickToolButton(QMainWindow& window, QAction* action)
{
    auto* bar = window.findChild<QToolBar*>("toolbar");
    ASSERT_NE(bar, nullptr);
    QWidget* button = bar->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    CallAfterClick();
}

namespace
{
// Adds the parent before its children. An expanded "Machine" with a child "ab" gives "Machine +"
// and then "ab" behind two blanks.
void AddLines(const QTreeWidgetItem* item, int depth, bool showExpansion, QStringList& lines)
{
    QString line = QString(depth * 2, ' ') + item->text(0);
    if (showExpansion && item->isExpanded())
        line += " +";
    lines << line;
    for (int i = 0; i < item->childCount(); ++i)
        AddLines(item->child(i), depth + 1, showExpansion, lines);
}

// The counter is shared by the whole walk and drops at matching labels only. With 1, the first
// match fails the test and leaves 0, and the second is returned.
QTreeWidgetItem* Find(QTreeWidgetItem* item, const QString& text, int& occurrence)
{
    if (item->text(0) == text && occurrence-- == 0)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = Find(item->child(i), text, occurrence))
            return found;
    return nullptr;
}
} // namespace

QStringList TreeLines(const QTreeWidget& tree, bool showExpansion)
{
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        AddLines(tree.topLevelItem(i), 0, showExpansion, lines);
    return lines;
}

QTreeWidgetItem* FindItem(const QTreeWidget& tree, const QString& text, int occurrence)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = Find(tree.topLevelItem(i), text, occurrence))
            return found;
    return nullptr;
}

void ClickItem(QTreeWidget& tree, QTreeWidgetItem* item)
{
    ASSERT_NE(item, nullptr);
    // The rectangle is in viewport coordinates, so scrolling must come before it is read.
    tree.scrollToItem(item);
    const QRect rect = tree.visualItemRect(item);
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
}

namespace
{
// Shared with the polls still queued when the click returns.
struct PopupSearch
{
    SeenPopup seen;
    QString chooseText;
    // Set by the poll that found the popup or by RightClick when it stops waiting; later polls
    // then return at once.
    bool done = false;
};

void PollPopup(const std::shared_ptr<PopupSearch>& search)
{
    if (search->done)
        return;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible())
    {
        QTimer::singleShot(kPollMilliseconds, [search] { PollPopup(search); });
        return;
    }
    search->done = true;
    SeenPopup& seen = search->seen;
    seen.name = menu->objectName();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
    {
        seen.entries << (action->isSeparator() ? QString("-") : action->text());
        // Kept parallel to entries, with 0 standing in for a separator.
        seen.commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
        if (!action->isSeparator() && !action->isEnabled())
            seen.entries.back() += " (greyed)";
        // Compared with access keys included, unlike the menu bar helpers: "&Edit" does not match
        // "Edit" here.
        if (!search->chooseText.isEmpty() && action->text() == search->chooseText)
            chosen = action;
    }
    if (chosen)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    else
        menu->close();
}
} // namespace

SeenPopup RightClick(QTreeWidget& tree, QPoint viewportPoint, const QString& chooseText)
{
    auto search = std::make_shared<PopupSearch>();
    search->chooseText = chooseText;
    // Queued before the click, because a context menu that runs its own loop would hold up the
    // code after it.
    QTimer::singleShot(kPollMilliseconds, [search] { PollPopup(search); });

    // Through the window, as the windowing system delivers a click: the
    // press also produces the context menu event.
    QWindow* window = tree.window()->windowHandle();
    const QPoint inWindow = tree.viewport()->mapTo(tree.window(), viewportPoint);
    QTest::mouseClick(window, Qt::RightButton, {}, inWindow);
    // Gives a popup that opens after the click returns 20 ms to be found; if none appears, the
    // result stays empty.
    QTest::qWait(kPollMilliseconds * 4);
    search->done = true;
    return search->seen;
}

void Settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}
} // namespace gui
