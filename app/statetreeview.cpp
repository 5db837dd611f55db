#include "app/statetreeview.h"

#include "app/breakmarker.h"
#include "app/commands.h"
#include "app/mainframe.h"
#include "app/simulation/simulationcontroller.h"
#include "app/statemachinedoc.h"
#include "model/action.h"
#include "model/scriptholder.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"
#include "scripting/pythonscriptedtransition.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidgetItemIterator>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

#include <stdexcept>

const QString CStateTreeView::kOnEnter = QStringLiteral("On Enter");
const QString CStateTreeView::kIterate = QStringLiteral("Iterate");
const QString CStateTreeView::kOnExit = QStringLiteral("On Exit");

namespace
{
QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString TransitionLabel(const cTransition& transition)
{
    const std::shared_ptr<cState> target = transition.LockTargetState();
    const bool scripted = dynamic_cast<const cPythonScriptedTransition*>(&transition) != nullptr;
    return QStringLiteral("Transition To ") + (target ? Text(target->GetName()) : QString()) +
           (scripted ? QStringLiteral(" using ") : QStringLiteral(" when Value ")) + Text(transition.GetDescription());
}

bool IsFolderLabel(const QString& label)
{
    return label == CStateTreeView::kOnEnter || label == CStateTreeView::kIterate || label == CStateTreeView::kOnExit;
}
} // namespace

CStateTreeView::CStateTreeView(CMainFrame& frame, QWidget* parent) : QTreeWidget(parent), mFrame(frame)
{
    setObjectName("treeview");
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setRootIsDecorated(true);
    setFrameShape(QFrame::StyledPanel);
    // Long labels scroll sideways instead of being cut short.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        mSelectionSeen = true;
        OnSelectionChanged(current);
    });
}

CStateMachineDoc* CStateTreeView::GetDocument() const
{
    return static_cast<CStateMachineDoc*>(CView::GetDocument());
}

void CStateTreeView::OnInitialUpdate()
{
    // A new or opened machine starts with every folder closed; the old
    // tree's items may point at objects already gone.
    {
        const QSignalBlocker blockTree(this);
        const QSignalBlocker blockSelection(selectionModel());
        setCurrentItem(nullptr);
        clear();
    }
    mExpanded.clear();
    CView::OnInitialUpdate();
    setRootIsDecorated(true);
    setItemsExpandable(true);
    OnUpdate(nullptr, 0);
}

void CStateTreeView::OnUpdate(CView*, int)
{
    RememberExpansion();
    cStateMachine* machine = GetDocument()->GetStateMachine();
    const auto wasExpanded = [this](const cState* state, const QString& label, bool otherwise) {
        const auto found = mExpanded.find({state, label});
        return found == mExpanded.end() ? otherwise : found->second;
    };
    // The old items point at objects the rebuild may already have replaced
    // (Open replaces the whole machine first): no selection handler may run
    // until the tree holds only new items.
    {
        const QSignalBlocker blockTree(this);
        const QSignalBlocker blockSelection(selectionModel());
        setCurrentItem(nullptr);
        clear();

        QTreeWidgetItem* root = AddItem(nullptr, QStringLiteral("Machine"), machine);
        root->setExpanded(true);
        for (const std::shared_ptr<cState>& state : machine->GetStates())
        {
            QTreeWidgetItem* stateItem = AddItem(root, Text(state->GetName()), state.get());
            // Reset starts in the first state: it stands out.
            if (state == machine->GetStates().front())
            {
                QFont bold = stateItem->font(0);
                bold.setBold(true);
                stateItem->setFont(0, bold);
            }
            AddActions(stateItem, kOnEnter, state->GetEnterActions());
            AddActions(stateItem, kIterate, state->GetIterateActions());
            AddActions(stateItem, kOnExit, state->GetExitActions());
            for (const std::shared_ptr<cTransition>& transition : state->GetTransitions())
                AddItem(stateItem, TransitionLabel(*transition), transition.get());
            for (int folder = 0; folder < 3; ++folder)
            {
                QTreeWidgetItem* folderItem = stateItem->child(folder);
                folderItem->setExpanded(wasExpanded(state.get(), folderItem->text(0), false));
            }
            stateItem->setExpanded(wasExpanded(state.get(), QString(), true));
        }
        root->setExpanded(true);
        ShowBreakMarkers();
        // Nothing is selected until the user selects: the tree does not
        // pick an item of its own when it gets the focus.
        setCurrentItem(nullptr);
    }
    // The Edit menu starts with every item enabled; once the user has
    // selected, the commands follow the selection a rebuild leaves (none),
    // which the blocked signals did not announce.
    if (mSelectionSeen)
        OnSelectionChanged(currentItem());
}

void CStateTreeView::ShowBreakMarkers()
{
    const CSimulationController* simulation = mFrame.GetSimulation();
    QTreeWidgetItem* root = topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
    if (!simulation || !root)
        return;
    static const QIcon marker = [] {
        QPixmap dot(12, 12);
        dot.fill(Qt::transparent);
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BreakMarkerColor());
        painter.drawEllipse(QRectF(1, 1, 10, 10));
        return QIcon(dot);
    }();
    for (int i = 0; i < root->childCount(); ++i)
    {
        // By the label, which is the state's name: the items may still point
        // at the states of a machine that New or Open has just replaced.
        QTreeWidgetItem* item = root->child(i);
        const bool marked = simulation->GetBreakpoints().IsBreakOnEnter(item->text(0).toStdString());
        item->setIcon(0, marked ? marker : QIcon());
        item->setToolTip(0, marked ? tr("Break on Enter") : QString());
    }
}

void CStateTreeView::RememberExpansion()
{
    const QTreeWidgetItem* root = topLevelItem(0);
    if (!root)
        return;
    // The old items' referents may be gone by now (Open replaces the
    // machine first): their addresses serve as keys only.
    for (int i = 0; i < root->childCount(); ++i)
    {
        const QTreeWidgetItem* stateItem = root->child(i);
        const auto* state = static_cast<const cState*>(stateItem->data(0, Qt::UserRole).value<void*>());
        mExpanded[{state, QString()}] = stateItem->isExpanded();
        for (int folder = 0; folder < 3 && folder < stateItem->childCount(); ++folder)
            mExpanded[{state, stateItem->child(folder)->text(0)}] = stateItem->child(folder)->isExpanded();
    }
}

QTreeWidgetItem* CStateTreeView::FindReferent(const cObject* referent) const
{
    if (!referent)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<CStateTreeView*>(this)); *it; ++it)
        if (GetReferent(*it) == referent)
            return *it;
    return nullptr;
}

void CStateTreeView::SelectReferent(const cObject* referent)
{
    QTreeWidgetItem* item = FindReferent(referent);
    if (!item)
        return;
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
}

void CStateTreeView::SelectFolder(const cState* state, const QString& label, const cObject* shown)
{
    QTreeWidgetItem* stateItem = FindReferent(state);
    if (!stateItem)
        return;
    for (int i = 0; i < stateItem->childCount(); ++i)
    {
        QTreeWidgetItem* folder = stateItem->child(i);
        if (GetReferent(folder) || folder->text(0) != label)
            continue;
        stateItem->setExpanded(true);
        folder->setExpanded(true);
        setCurrentItem(folder);
        if (QTreeWidgetItem* item = FindReferent(shown))
            scrollToItem(item);
        else
            scrollToItem(folder);
        return;
    }
}

void CStateTreeView::AddActions(QTreeWidgetItem* stateItem, const QString& folder, const ActionList& actions)
{
    QTreeWidgetItem* folderItem = AddItem(stateItem, folder, nullptr);
    for (const std::shared_ptr<cAction>& action : actions)
        AddItem(folderItem, Text(action->GetDescription()), action.get());
}

QTreeWidgetItem* CStateTreeView::AddItem(QTreeWidgetItem* parent, const QString& label, cObject* referent)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, label);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(referent)));
    // A scripted item's label does not name its script; the tooltip does.
    if (const auto* script = dynamic_cast<const cScriptHolder*>(referent))
        item->setToolTip(0, Text(script->GetScriptName()));
    return item;
}

cObject* CStateTreeView::GetReferent(const QTreeWidgetItem* item)
{
    return item ? static_cast<cObject*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

ActionList& CStateTreeView::GetSelectedActionList(cAction& action, const QTreeWidgetItem* item) const
{
    const QString folder = item && item->parent() ? item->parent()->text(0) : QString();
    cState& state = action.GetState();
    if (folder == kOnEnter)
        return state.GetEnterActions();
    if (folder == kIterate)
        return state.GetIterateActions();
    if (folder == kOnExit)
        return state.GetExitActions();
    throw std::logic_error("Calling GetSelectedActionList when no action list was selected.");
}

void CStateTreeView::OnSelectionChanged(QTreeWidgetItem* current)
{
    cObject* referent = GetReferent(current);
    const bool isMachine = dynamic_cast<cStateMachine*>(referent) != nullptr;
    const bool isState = dynamic_cast<cState*>(referent) != nullptr;
    const bool isItem = dynamic_cast<cAction*>(referent) != nullptr || dynamic_cast<cTransition*>(referent) != nullptr;
    // Add Action adds only to a folder: with anything else selected it would
    // show its dialog and throw the input away.
    const bool isFolder = current && !referent && IsFolderLabel(current->text(0)) && current->parent();

    mFrame.GetCommandAction(cmd::ID_EDIT_ADDACTION)->setEnabled(isFolder);
    mFrame.GetCommandAction(cmd::ID_EDIT_ADDTRANSITION)->setEnabled(isState);
    mFrame.GetCommandAction(cmd::ID_EDIT_PROPERTIES)->setEnabled(isState || isItem);
    mFrame.GetCommandAction(cmd::ID_EDIT_ADDSTATE)->setEnabled(isMachine);
    const cStateMachine* machine = GetDocument() ? GetDocument()->GetStateMachine() : nullptr;
    const bool isFirst =
        isState && machine && !machine->GetStates().empty() && machine->GetStates().front().get() == referent;
    mFrame.GetCommandAction(cmd::ID_EDIT_CLEAR)->setEnabled(isState || isItem);
    mFrame.GetCommandAction(cmd::ID_EDIT_SETFIRSTSTATE)->setEnabled(isState && !isFirst);
}

void CStateTreeView::mousePressEvent(QMouseEvent* event)
{
    // A right click on an item selects it, so that its menu is the one that
    // opens; on empty space the selection stays and its menu opens.
    if (event->button() == Qt::RightButton)
    {
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
            setCurrentItem(item);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CStateTreeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        cObject* referent = GetReferent(GetSelectedItem());
        if (dynamic_cast<cState*>(referent) || dynamic_cast<cAction*>(referent) || dynamic_cast<cTransition*>(referent))
        {
            event->accept();
            mFrame.OnCommand(cmd::ID_EDIT_PROPERTIES);
            return;
        }
        // An action folder's own command is adding an action to it.
        if (!referent && GetSelectedItem() != nullptr && IsFolderLabel(GetSelectedItem()->text(0)))
        {
            event->accept();
            mFrame.OnCommand(cmd::ID_EDIT_ADDACTION);
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void CStateTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse && !viewport()->rect().contains(event->pos()))
        return;
    QTreeWidgetItem* selected = GetSelectedItem();
    if (!selected)
        return;

    cObject* referent = GetReferent(selected);
    const bool viaFolder = referent == nullptr && IsFolderLabel(selected->text(0));
    if (!referent && selected->parent())
        referent = GetReferent(selected->parent());

    using Entry = std::pair<int, const char*>;
    std::vector<Entry> entries;
    QString popupName;
    if (dynamic_cast<cStateMachine*>(referent))
    {
        popupName = "machinepopup";
        entries = {{cmd::ID_EDIT_ADDSTATE, "Add State"}};
    }
    else if (dynamic_cast<cState*>(referent) && !viaFolder)
    {
        popupName = "statepopup";
        entries = {{cmd::ID_EDIT_ADDTRANSITION, "Add Transition"},
                   {cmd::ID_EDIT_ADDSCRIPTEDTRANSITION, "Add Scripted Transition"},
                   {0, nullptr},
                   {cmd::ID_EDIT_SETFIRSTSTATE, "Set as First State"},
                   {cmd::ID_EDIT_CLEAR, "Delete"},
                   {0, nullptr},
                   {cmd::ID_EDIT_PROPERTIES, "Properties"},
                   {0, nullptr},
                   {cmd::ID_STATE_BREAKONENTER, "Break on Enter"}};
    }
    else if (dynamic_cast<cState*>(referent))
    {
        popupName = "actionfolderpopup";
        entries = {{cmd::ID_EDIT_ADDACTION, "Add Action"}, {cmd::ID_EDIT_ADDSCRIPTEDACTION, "Add Scripted Action"}};
    }
    else if (dynamic_cast<cAction*>(referent) || dynamic_cast<cTransition*>(referent))
    {
        popupName = "otherpopup";
        entries = {{cmd::ID_EDIT_CLEAR, "Delete"}, {0, nullptr}, {cmd::ID_EDIT_PROPERTIES, "Properties"}};
    }
    else
    {
        return;
    }

    // Made afresh every time, every entry enabled; the frame carries out the
    // chosen command as it would its menu item.
    QMenu popup(this);
    popup.setObjectName(popupName);
    for (const auto& [id, text] : entries)
    {
        if (id == 0)
        {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(QString::fromLatin1(text));
        action->setData(id);
        if (id == cmd::ID_STATE_BREAKONENTER && mFrame.GetSimulation())
        {
            const auto* state = dynamic_cast<const cState*>(referent);
            action->setCheckable(true);
            action->setChecked(state && mFrame.GetSimulation()->GetBreakpoints().IsBreakOnEnter(state->GetName()));
        }
    }
    const QAction* chosen = popup.exec(event->globalPos());
    if (chosen)
        mFrame.OnCommand(chosen->data().toInt());
}
