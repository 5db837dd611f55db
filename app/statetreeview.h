#pragma once

#include "app/docview.h"
#include "app/editing/selection.h"
#include "model/modeltypes.h"

#include <QTreeWidget>

#include <functional>
#include <map>
#include <string>
#include <utility>

class CStateMachineDoc;
class QAction;
class cAction;
class cObject;
class cState;
struct CMachineChange;

// What the tree asks of the window it sits in.
struct CTreeCommands
{
    // The window's action of a command (the Edit menu's items follow the
    // selection).
    std::function<QAction*(int id)> action;
    // Carries out a command, as its menu item would.
    std::function<void(int id)> carryOut;
    // Whether a run stops on entering the state of that name.
    std::function<bool(const std::string& state)> breaksOnEnter;
};

// The left pane: the machine as a tree of its states, each state's three
// action lists and its transitions. The selected item is what the editing
// commands work on; the Edit menu follows it, a right click selects the
// item under the pointer and opens its context menu, and Enter opens the
// selected item's Properties.
//
// The tree follows the document's changes one by one: an edit inserts,
// removes, moves or relabels only the items it touched, so the open folders
// and the selection stay; a step changes nothing here; New and Open build
// the tree afresh.
//
// Every item but the action folders carries a borrowed pointer to the model
// object it shows (its referent), valid while the object is in the machine.
class CStateTreeView : public QTreeWidget, public CView, public CMachineSelection
{
    Q_OBJECT

public:
    // The labels of the three action folders.
    static const QString kOnEnter;
    static const QString kIterate;
    static const QString kOnExit;

    CStateTreeView(CTreeCommands commands, QWidget* parent);

    CStateMachineDoc* GetDocument() const;
    // Follows the document's changes; call once with the document.
    void Follow(CStateMachineDoc& document);

    void OnInitialUpdate() override;
    // An update that does not say what changed builds the tree afresh; an
    // edit has been shown already, change by change.
    void OnUpdate(CView* sender, eUpdateHint hint) override;

    // Marks the states a run stops on entering (Break on Enter) with an
    // icon; their labels stay as they are.
    void ShowBreakMarkers();

    // The selected (caret) item, or null.
    QTreeWidgetItem* GetSelectedItem() const { return currentItem(); }
    // The model object an item stands for; null for an action folder.
    static cObject* GetReferent(const QTreeWidgetItem* item);
    // The list that holds the action of an action item, named by the label
    // of the item's parent folder. Throws std::logic_error when the parent
    // is not an action folder.
    ActionList& GetSelectedActionList(cAction& action, const QTreeWidgetItem* item) const;

    // Selects the item that shows referent, opening the folders above it;
    // does nothing when no item shows it.
    void SelectReferent(const cObject* referent);
    // Selects the action folder with that label under the state's item,
    // opens it and scrolls shown (an item inside it) into view.
    void SelectFolder(const cState* state, const QString& label, const cObject* shown);

    CItemSpot Selected() const override;
    void Select(const CItemSpot& spot, const cObject* reveal = nullptr) override;
    CItemSpot AfterRemoving(const CItemSpot& spot) const override;

    // How many times the tree was built afresh.
    int GetBuildCount() const { return mBuildCount; }
    // Makes the items of the states a new tree of a large machine has not
    // made yet (see Rebuild); everything that looks for an item calls it.
    void BuildWhole();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Rebuild();
    QTreeWidgetItem* MakeStateItem(const cState& state);
    void OnStructureEdited(const CMachineChange& change);
    // False when the tree does not show what the change says it had.
    bool Apply(const CMachineChange& change);
    bool ApplyToState(const CMachineChange& change);
    void RelabelTransitionsTo(const cState& target);
    // Moves a child of parent to another position, the selection kept.
    QTreeWidgetItem* MoveChild(QTreeWidgetItem& parent, int from, int to);
    void OnSelectionChanged(QTreeWidgetItem* current);

    // The machine's item, every state's item made.
    QTreeWidgetItem* Root() const;
    // The machine's item as it is.
    QTreeWidgetItem* ShownRoot() const;
    QTreeWidgetItem* StateItem(const cState* state) const;
    QTreeWidgetItem* FindReferent(const cObject* referent) const;
    QTreeWidgetItem* ItemOf(const CItemSpot& spot) const;
    static CItemSpot SpotOf(const QTreeWidgetItem* item);
    // The open state and folders of a state's item, kept by state while its
    // item is out of the tree, so that it comes back as it was.
    void RememberExpansion(const QTreeWidgetItem* stateItem);
    void RestoreExpansion(QTreeWidgetItem* stateItem);
    // Of every state shown; the keys are the states' addresses only, which
    // must still be those of the machine shown.
    void RememberAllExpansion();

    CTreeCommands mCommands;
    std::map<std::pair<const cState*, int>, bool> mExpanded;
    // The user has changed the selection at least once.
    bool mSelectionSeen = false;
    int mBuildCount = 0;
    // How many of the machine's states have items, and whether that is
    // every one; the rest are due after the next paint.
    std::size_t mBuiltStates = 0;
    bool mWhole = true;
    bool mWholeDue = false;
    // Built for a machine New or Open has just made, which the initial
    // update that follows need not build again.
    bool mShowsNewMachine = false;
};
