#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QTimer;
class QWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPoint;

// Drives the editor's window as a user does: menus opened and items clicked,
// keys typed, toolbar buttons and tree items clicked; the modal boxes and
// popup menus that appear are found, read and answered.
namespace gui
{
// One modal window that appeared, as the user saw it.
struct SeenBox
{
    QString className;
    QString title;
    QString text;
    int icon = 0;
    QStringList buttons;
};

// Answers every modal window that appears while it exists: records what it
// shows and hands it to the answer function, which must close it (the
// default presses the box's default button, or rejects other dialogs).
class ModalWatcher
{
public:
    using Answer = std::function<void(QWidget* modal)>;

    explicit ModalWatcher(Answer answer = {});
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    const std::vector<SeenBox>& Seen() const { return mSeen; }

private:
    void Poll();

    Answer mAnswer;
    std::unique_ptr<QTimer> mTimer;
    std::vector<SeenBox> mSeen;
    // Cleared when the box it names is destroyed, so that a later box made
    // at the same address is still seen.
    QPointer<QWidget> mLast;
};

// Presses the message box button with that text ("&Save", "OK", ...).
void PressButton(QWidget* messageBox, const QString& text);
// Types a file name into a file dialog and accepts it.
void ChooseFile(QWidget* fileDialog, const QString& path);

// Opens a menu of the menu bar by its title (e.g. "&File") with the mouse
// and clicks the item with that text.
void ClickMenuItem(QMainWindow& window, const QString& menuTitle, const QString& itemText);
// The menu with that title, without opening it.
QMenu* FindMenu(QMainWindow& window, const QString& menuTitle);
// Clicks the toolbar button of an action.
void ClickToolButton(QMainWindow& window, QAction* action);

// The tree as indented lines, two blanks per level; expanded items marked
// with "+" when showExpansion is set.
QStringList TreeLines(const QTreeWidget& tree, bool showExpansion = false);
// The first item whose label is text, searched depth first; null if none.
QTreeWidgetItem* FindItem(const QTreeWidget& tree, const QString& text, int occurrence = 0);
// Clicks an item with the left mouse button (it becomes the selection).
void ClickItem(QTreeWidget& tree, QTreeWidgetItem* item);

// What a popup menu offered: its object name and its entries, separators as "-".
struct SeenPopup
{
    QString name;
    QStringList entries;
    std::vector<int> commands;
};
// Right-clicks the tree at a point of its viewport through the windowing
// system's path, reads the popup that opens and closes it, or chooses the
// entry with chooseText.
SeenPopup RightClick(QTreeWidget& tree, QPoint viewportPoint, const QString& chooseText = QString());

// Lets queued events, layouts and paints happen.
void Settle(int milliseconds = 20);
// Called after each menu item or toolbar button the driver clicks, once the
// command it gave has returned (the editor's tests wait there for a step the
// click began); none when empty.
void SetAfterClick(std::function<void()> afterClick);
} // namespace gui
