#pragma once

#include "app/docview.h"
#include "model/modeltypes.h"

#include <QTreeWidget>

#include <map>
#include <utility>

class CMainFrame;
class CStateMachineDoc;
class cAction;
class cObject;
class cState;

// The left pane: the machine as a tree of its states, each state's three
// action lists and its transitions. The selected item is what the editing
// commands work on; the Edit menu follows it, a right click selects the
// item under the pointer and opens its context menu, and Enter opens the
// selected item's Properties.
//
// Every item but the action folders carries a borrowed pointer to the model
// object it shows (its referent), valid until the next rebuild.
class CStateTreeView : public QTreeWidget, public CView
{
    Q_OBJECT

public:
    // The labels of the three action folders.
    static const QString kOnEnter;
    static const QString kIterate;
    static const QString kOnExit;

    CStateTreeView(CMainFrame& frame, QWidget* parent);

    CStateMachineDoc* GetDocument() const;

    void OnInitialUpdate() override;
    // Rebuilds the whole tree from the machine.
    void OnUpdate(CView* sender, int hint) override;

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

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& label, cObject* referent);
    static void SetItem(QTreeWidgetItem* item, const QString& label, cObject* referent);
    void AddActions(QTreeWidgetItem* stateItem, const QString& folder, const ActionList& actions);
    void OnSelectionChanged(QTreeWidgetItem* current);

    QTreeWidgetItem* FindReferent(const cObject* referent) const;
    // The folders and states the user opened or closed, by state and label
    // (an empty label for the state's own item), so that a rebuild after an
    // edit shows them as they were.
    void RememberExpansion();

    CMainFrame& mFrame;
    std::map<std::pair<const cState*, QString>, bool> mExpanded;
    // The user has changed the selection at least once.
    bool mSelectionSeen = false;
};
