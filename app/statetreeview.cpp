#include "app/statetreeview.h"

#include "app/breakmarker.h"
#include "app/commands.h"
#include "app/labelsizecache.h"
#include "app/machinechange.h"
#include "app/statemachinedoc.h"
#include "model/action.h"
#include "model/scriptholder.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"
#include "model/scriptholder.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidgetItemIterator>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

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
    const bool scripted = dynamic_cast<const cScriptHolder*>(&transition) != nullptr;
    return QStringLiteral("Transition To ") + (target ? Text(target->GetName()) : QString()) +
           (scripted ? QStringLiteral(" using ") : QStringLiteral(" when Value ")) + Text(transition.GetDescription());
}

bool IsFolderLabel(const QString& label)
{
    return label == CStateTreeView::kOnEnter || label == CStateTreeView::kIterate || label == CStateTreeView::kOnExit;
}

// How many rows the label column's width is taken from (around the ones in
// view): enough for what the pane shows, few enough that a machine of
// thousands of states is shown at once.
constexpr int kWidthRows = 200;

// How many states' items a new tree has before its first paint: their rows
// fill any pane, even with every state closed.
constexpr std::size_t kStatesBuiltFirst = 100;

// The three folders come first under a state, in list order; its
// transitions follow them.
constexpr int kFolderCount = 3;

int FolderIndex(ActionListKind list)
{
    return static_cast<int>(list);
}

const QString& FolderLabel(int index)
{
    static const QString* const labels[] = {&CStateTreeView::kOnEnter, &CStateTreeView::kIterate,
                                            &CStateTreeView::kOnExit};
    return *labels[index];
}

// An item of the tree: what it shows is read from its referent whenever it
// is drawn, so that building the tree makes no texts, and an edit that
// changes a text only says so.
class CMachineItem : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;
    enum class eShows
    {
        Machine,
        State,
        Folder,
        Action,
        Transition
    };

    // folder: which of the three, for a folder.
    CMachineItem(eShows shows, const cObject* referent, int folder = 0)
        : QTreeWidgetItem(kType), mShows(shows), mReferent(referent), mFolder(folder)
    {
    }

    const cObject* Referent() const { return mReferent; }
    // The entry shows another object now (a replacement).
    void SetReferent(const cObject* referent)
    {
        mReferent = referent;
        Relabel();
    }
    // The text changed (a rename).
    void Relabel() { emitDataChanged(); }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == Qt::DisplayRole)
            return Label();
        // Reset starts in the first state: it stands out.
        if (column == 0 && role == Qt::FontRole && mShows == eShows::State && parent() && parent()->child(0) == this)
        {
            QFont bold = treeWidget() ? treeWidget()->font() : QFont();
            bold.setBold(true);
            return bold;
        }
        // A scripted item's label does not name its script; the tooltip does.
        if (column == 0 && role == Qt::ToolTipRole && (mShows == eShows::Action || mShows == eShows::Transition))
            if (const auto* script = dynamic_cast<const cScriptHolder*>(mReferent))
                return Text(script->GetScriptName());
        return QTreeWidgetItem::data(column, role);
    }

private:
    QString Label() const
    {
        switch (mShows)
        {
        case eShows::Machine:
            return QStringLiteral("Machine");
        case eShows::State:
            return Text(static_cast<const cState*>(mReferent)->GetName());
        case eShows::Folder:
            return FolderLabel(mFolder);
        case eShows::Action:
            return Text(static_cast<const cAction*>(mReferent)->GetDescription());
        case eShows::Transition:
            return TransitionLabel(*static_cast<const cTransition*>(mReferent));
        }
        return QString();
    }

    eShows mShows;
    const cObject* mReferent;
    int mFolder;
};

using eShows = CMachineItem::eShows;

// Owned by its parent item, or by the tree, as soon as it is inserted.
QTreeWidgetItem* NewItem(eShows shows, const cObject* referent, int folder = 0)
{
    return std::make_unique<CMachineItem>(shows, referent, folder).release();
}

QTreeWidgetItem* NewActionItem(const cAction& action)
{
    return NewItem(eShows::Action, &action);
}

QTreeWidgetItem* NewTransitionItem(const cTransition& transition)
{
    return NewItem(eShows::Transition, &transition);
}

CMachineItem* MachineItem(QTreeWidgetItem* item)
{
    return item && item->type() == CMachineItem::kType ? static_cast<CMachineItem*>(item) : nullptr;
}

bool InRange(int position, int count)
{
    return position >= 0 && position < count;
}

const ActionList& ActionsOf(const cState& state, int folder)
{
    switch (folder)
    {
    case 0:
        return state.GetEnterActions();
    case 1:
        return state.GetIterateActions();
    default:
        return state.GetExitActions();
    }
}
} // namespace

CStateTreeView::CStateTreeView(CTreeCommands commands, QWidget* parent)
    : QTreeWidget(parent), mCommands(std::move(commands))
{
    setObjectName("treeview");
    setHeaderHidden(true);
    setColumnCount(1);
    // The header is never shown: the column is as wide as its rows, and
    // the header's title is not measured (in bold, a font of its own).
    headerItem()->setData(0, Qt::SizeHintRole, QSize(0, 0));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setRootIsDecorated(true);
    setFrameShape(QFrame::StyledPanel);
    // Long labels scroll sideways instead of being cut short.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setResizeContentsPrecision(kWidthRows);
    setItemDelegate(new CLabelSizeCache(*this));
    header()->setStretchLastSection(false);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        mSelectionSeen = true;
        OnSelectionChanged(current);
    });
}

CStateMachineDoc* CStateTreeView::GetDocument() const
{
    // The cast is unchecked: this view must be attached to a CStateMachineDoc. A null document
    // stays null.
    return static_cast<CStateMachineDoc*>(CView::GetDocument());
}

void CStateTreeView::Follow(CStateMachineDoc& document)
{
    connect(&document, &CStateMachineDoc::StructureEdited, this, &CStateTreeView::OnStructureEdited);
    // The old items point at the machine that has just gone.
    connect(&document, &CStateMachineDoc::MachineReplaced, this, [this] {
        mExpanded.clear();
        Rebuild();
        mShowsNewMachine = true;
    });
}

void CStateTreeView::OnInitialUpdate()
{
    // A new or opened machine starts with every folder closed; the tree has
    // been built for it when the document replaced the machine.
    if (!std::exchange(mShowsNewMachine, false))
    {
        mExpanded.clear();
        Rebuild();
    }
    setRootIsDecorated(true);
    setItemsExpandable(true);
}

void CStateTreeView::OnUpdate(CView*, eUpdateHint hint)
{
    if (hint == eUpdateHint::Any)
    {
        RememberAllExpansion();
        Rebuild();
        return;
    }
    // The commands the Edit menu offers may have changed with the machine
    // (the first state is another one).
    if (mSelectionSeen)
        OnSelectionChanged(currentItem());
}

void CStateTreeView::Rebuild()
{
    ++mBuildCount;
    mBuiltStates = 0;
    mWhole = true;
    cStateMachine* machine = GetDocument() ? GetDocument()->GetStateMachine() : nullptr;
    // The old items may point at objects already gone (Open replaces the
    // whole machine first): no selection handler may run until the tree
    // holds only new items.
    {
        const QSignalBlocker blockTree(this);
        const QSignalBlocker blockSelection(selectionModel());
        setCurrentItem(nullptr);
        clear();
        if (!machine)
            return;

        // Made whole before the tree sees it, so the tree takes it in once.
        // A machine of many states gets the items of its first states here,
        // enough to fill any pane; the rest follow once the tree has been
        // painted with them, or as soon as anything looks for an item.
        QTreeWidgetItem* root = NewItem(eShows::Machine, machine);
        const auto& states = machine->GetStates();
        const std::size_t first = std::min(states.size(), kStatesBuiltFirst);
        for (std::size_t i = 0; i < first; ++i)
            root->addChild(MakeStateItem(*states[i]));
        addTopLevelItem(root);
        root->setExpanded(true);
        for (int i = 0; i < root->childCount(); ++i)
            RestoreExpansion(root->child(i));
        mBuiltStates = first;
        mWhole = first == states.size();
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

void CStateTreeView::BuildWhole()
{
    if (mWhole)
        return;
    mWhole = true;
    cStateMachine* machine = GetDocument() ? GetDocument()->GetStateMachine() : nullptr;
    QTreeWidgetItem* root = ShownRoot();
    if (!machine || !root)
        return;
    // The items made so far show the machine's first states, unless the
    // machine changed meanwhile: then it is shown afresh, whole.
    const auto& states = machine->GetStates();
    bool same = states.size() >= mBuiltStates && root->childCount() == static_cast<int>(mBuiltStates);
    for (std::size_t i = 0; same && i < mBuiltStates; ++i)
        same = GetReferent(root->child(static_cast<int>(i))) == states[i].get();
    if (!same)
    {
        RememberAllExpansion();
        Rebuild();
        BuildWhole();
        return;
    }
    QList<QTreeWidgetItem*> rest;
    rest.reserve(static_cast<qsizetype>(states.size() - mBuiltStates));
    for (std::size_t i = mBuiltStates; i < states.size(); ++i)
        rest.append(MakeStateItem(*states[i]));
    {
        const QSignalBlocker blockTree(this);
        root->addChildren(rest);
        for (QTreeWidgetItem* item : rest)
            RestoreExpansion(item);
    }
    mBuiltStates = states.size();
    ShowBreakMarkers();
}

void CStateTreeView::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (mWhole || mWholeDue)
        return;
    // Once this paint is on screen.
    mWholeDue = true;
    QTimer::singleShot(0, this, [this] {
        mWholeDue = false;
        BuildWhole();
    });
}

QTreeWidgetItem* CStateTreeView::MakeStateItem(const cState& state)
{
    QTreeWidgetItem* stateItem = NewItem(eShows::State, &state);
    for (int folder = 0; folder < kFolderCount; ++folder)
    {
        QTreeWidgetItem* folderItem = NewItem(eShows::Folder, nullptr, folder);
        stateItem->addChild(folderItem);
        for (const std::shared_ptr<cAction>& action : ActionsOf(state, folder))
            folderItem->addChild(NewActionItem(*action));
    }
    for (const std::shared_ptr<cTransition>& transition : state.GetTransitions())
        stateItem->addChild(NewTransitionItem(*transition));
    return stateItem;
}

void CStateTreeView::RememberExpansion(const QTreeWidgetItem* stateItem)
{
    const auto* state = static_cast<const cState*>(GetReferent(stateItem));
    mExpanded[{state, -1}] = stateItem->isExpanded();
    for (int folder = 0; folder < kFolderCount && folder < stateItem->childCount(); ++folder)
        mExpanded[{state, folder}] = stateItem->child(folder)->isExpanded();
}

void CStateTreeView::RememberAllExpansion()
{
    if (QTreeWidgetItem* root = ShownRoot())
        for (int i = 0; i < root->childCount(); ++i)
            RememberExpansion(root->child(i));
}

void CStateTreeView::RestoreExpansion(QTreeWidgetItem* stateItem)
{
    const auto* state = static_cast<const cState*>(GetReferent(stateItem));
    const auto wasExpanded = [this, state](int which, bool otherwise) {
        const auto found = mExpanded.find({state, which});
        return found == mExpanded.end() ? otherwise : found->second;
    };
    for (int folder = 0; folder < kFolderCount && folder < stateItem->childCount(); ++folder)
        if (wasExpanded(folder, false))
            stateItem->child(folder)->setExpanded(true);
    stateItem->setExpanded(wasExpanded(-1, true));
}

void CStateTreeView::OnStructureEdited(const CMachineChange& change)
{
    // Items still to be made would be made from the machine as it is now,
    // after the change: it is shown afresh instead.
    if (!mWhole || !Apply(change))
    {
        // The tree missed a change: show the machine as it is.
        RememberAllExpansion();
        Rebuild();
    }
}

bool CStateTreeView::Apply(const CMachineChange& change)
{
    using eKind = CMachineChange::eKind;
    if (change.object == CMachineChange::eObject::State)
        return ApplyToState(change);

    QTreeWidgetItem* stateItem = StateItem(change.state);
    if (!stateItem || stateItem->childCount() < kFolderCount)
        return false;
    const bool isAction = change.object == CMachineChange::eObject::Action;
    QTreeWidgetItem* parent = isAction ? stateItem->child(FolderIndex(change.list)) : stateItem;
    const int first = isAction ? 0 : kFolderCount;
    const int position = first + static_cast<int>(change.position);
    const auto* action = isAction ? dynamic_cast<const cAction*>(change.item) : nullptr;
    const auto* transition = isAction ? nullptr : dynamic_cast<const cTransition*>(change.item);
    switch (change.kind)
    {
    case eKind::Inserted:
        if (position > parent->childCount() || (!action && !transition))
            return false;
        parent->insertChild(position, action ? NewActionItem(*action) : NewTransitionItem(*transition));
        return true;
    case eKind::Removed:
        if (!InRange(position, parent->childCount()))
            return false;
        delete parent->takeChild(position);
        return true;
    case eKind::Changed:
    {
        if (!InRange(position, parent->childCount()) || (!action && !transition))
            return false;
        CMachineItem* shown = MachineItem(parent->child(position));
        if (!shown)
            return false;
        shown->SetReferent(change.item);
        return true;
    }
    case eKind::Moved:
    {
        const int from = first + static_cast<int>(change.from);
        if (!InRange(from, parent->childCount()) || !InRange(position, parent->childCount()))
            return false;
        MoveChild(*parent, from, position);
        return true;
    }
    }
    return false;
}

bool CStateTreeView::ApplyToState(const CMachineChange& change)
{
    using eKind = CMachineChange::eKind;
    QTreeWidgetItem* root = Root();
    const auto* state = dynamic_cast<const cState*>(change.item);
    if (!root || !state)
        return false;
    const auto position = static_cast<int>(change.position);
    switch (change.kind)
    {
    case eKind::Inserted:
    {
        if (position > root->childCount())
            return false;
        QTreeWidgetItem* item = MakeStateItem(*state);
        root->insertChild(position, item);
        RestoreExpansion(item);
        ShowBreakMarkers();
        return true;
    }
    case eKind::Removed:
        if (!InRange(position, root->childCount()) || GetReferent(root->child(position)) != state)
            return false;
        RememberExpansion(root->child(position));
        delete root->takeChild(position);
        return true;
    case eKind::Changed:
        if (!InRange(position, root->childCount()) || GetReferent(root->child(position)) != state)
            return false;
        MachineItem(root->child(position))->Relabel();
        RelabelTransitionsTo(*state);
        ShowBreakMarkers();
        return true;
    case eKind::Moved:
    {
        const auto from = static_cast<int>(change.from);
        if (!InRange(from, root->childCount()) || !InRange(position, root->childCount()) ||
            GetReferent(root->child(from)) != state)
            return false;
        RememberExpansion(root->child(from));
        RestoreExpansion(MoveChild(*root, from, position));
        return true;
    }
    }
    return false;
}

QTreeWidgetItem* CStateTreeView::MoveChild(QTreeWidgetItem& parent, int from, int to)
{
    // The selection stays where it was, without announcing a change that is
    // none: taking the item out would move it elsewhere for a moment.
    QTreeWidgetItem* current = currentItem();
    const QSignalBlocker blockTree(this);
    const QSignalBlocker blockSelection(selectionModel());
    QTreeWidgetItem* moved = parent.takeChild(from);
    parent.insertChild(to, moved);
    setCurrentItem(current);
    return moved;
}

void CStateTreeView::RelabelTransitionsTo(const cState& target)
{
    QTreeWidgetItem* root = Root();
    for (int i = 0; root && i < root->childCount(); ++i)
    {
        QTreeWidgetItem* stateItem = root->child(i);
        for (int j = kFolderCount; j < stateItem->childCount(); ++j)
        {
            const auto* transition = dynamic_cast<const cTransition*>(GetReferent(stateItem->child(j)));
            if (transition && transition->LockTargetState().get() == &target)
                MachineItem(stateItem->child(j))->Relabel();
        }
    }
}

QTreeWidgetItem* CStateTreeView::Root() const
{
    // Making the items still to come changes nothing of what the tree
    // shows: the same machine, in full.
    const_cast<CStateTreeView*>(this)->BuildWhole();
    return ShownRoot();
}

QTreeWidgetItem* CStateTreeView::ShownRoot() const
{
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

QTreeWidgetItem* CStateTreeView::StateItem(const cState* state) const
{
    QTreeWidgetItem* root = Root();
    for (int i = 0; root && state && i < root->childCount(); ++i)
        if (GetReferent(root->child(i)) == state)
            return root->child(i);
    return nullptr;
}

void CStateTreeView::ShowBreakMarkers()
{
    QTreeWidgetItem* root = ShownRoot();
    if (!mCommands.breaksOnEnter || !root)
        return;
    const auto marker = [] {
        static const QIcon icon = [] {
            QPixmap dot(12, 12);
            dot.fill(Qt::transparent);
            QPainter painter(&dot);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(BreakMarkerColor());
            painter.drawEllipse(QRectF(1, 1, 10, 10));
            return QIcon(dot);
        }();
        return icon;
    };
    for (int i = 0; i < root->childCount(); ++i)
    {
        QTreeWidgetItem* item = root->child(i);
        const auto* state = static_cast<const cState*>(GetReferent(item));
        const bool marked = state && mCommands.breaksOnEnter(state->GetName());
        // Each change repaints the item: only the marks that change are set.
        if (marked == !item->toolTip(0).isEmpty())
            continue;
        item->setIcon(0, marked ? marker() : QIcon());
        item->setToolTip(0, marked ? tr("Break on Enter") : QString());
    }
}

QTreeWidgetItem* CStateTreeView::FindReferent(const cObject* referent) const
{
    if (!referent || !Root())
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<CStateTreeView*>(this)); *it; ++it)
        if (GetReferent(*it) == referent)
            return *it;
    return nullptr;
}

// Searches the items as they are now: for an object just added to the model, the tree must have
// been rebuilt first.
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
        // Transitions sit beside the folders but have a referent, so they are passed over whatever
        // their label says.
        if (GetReferent(folder) || folder->text(0) != label)
            continue;
        stateItem->setExpanded(true);
        folder->setExpanded(true);
        setCurrentItem(folder);
        // The folder stays selected even when shown is found; shown only decides how far to
        // scroll. A null or unknown shown falls back to the folder.
        if (QTreeWidgetItem* item = FindReferent(shown))
            scrollToItem(item);
        else
            scrollToItem(folder);
        return;
    }
}

cObject* CStateTreeView::GetReferent(const QTreeWidgetItem* item)
{
    const auto* shown = item && item->type() == CMachineItem::kType ? static_cast<const CMachineItem*>(item) : nullptr;
    return shown ? const_cast<cObject*>(shown->Referent()) : nullptr;
}

// The parent folder's label picks one of the three lists of the action's own state. The result
// refers to the list inside the state, so changes to it change the model.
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

    mCommands.action(cmd::ID_EDIT_ADDACTION)->setEnabled(isFolder);
    mCommands.action(cmd::ID_EDIT_ADDTRANSITION)->setEnabled(isState);
    mCommands.action(cmd::ID_EDIT_PROPERTIES)->setEnabled(isState || isItem);
    mCommands.action(cmd::ID_EDIT_ADDSTATE)->setEnabled(isMachine);
    const cStateMachine* machine = GetDocument() ? GetDocument()->GetStateMachine() : nullptr;
    const bool isFirst =
        isState && machine && !machine->GetStates().empty() && machine->GetStates().front().get() == referent;
    mCommands.action(cmd::ID_EDIT_CLEAR)->setEnabled(isState || isItem);
    mCommands.action(cmd::ID_EDIT_SETFIRSTSTATE)->setEnabled(isState && !isFirst);
}

CItemSpot CStateTreeView::SpotOf(const QTreeWidgetItem* item)
{
    if (!item)
        return {};
    if (const cObject* referent = GetReferent(item))
        return CItemSpot{referent};
    const auto* state = item->parent() ? dynamic_cast<const cState*>(GetReferent(item->parent())) : nullptr;
    const int folder = state ? item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item)) : -1;
    if (!InRange(folder, kFolderCount))
        return {};
    return CItemSpot::Folder(*state, ActionListKind(folder));
}

QTreeWidgetItem* CStateTreeView::ItemOf(const CItemSpot& spot) const
{
    if (spot.referent)
        return FindReferent(spot.referent);
    QTreeWidgetItem* stateItem = StateItem(spot.folderState);
    const int folder = FolderIndex(spot.folderList);
    return stateItem && folder < stateItem->childCount() ? stateItem->child(folder) : nullptr;
}

CItemSpot CStateTreeView::Selected() const
{
    return SpotOf(currentItem());
}

void CStateTreeView::Select(const CItemSpot& spot, const cObject* reveal)
{
    if (spot.IsFolder())
        SelectFolder(spot.folderState, FolderLabel(FolderIndex(spot.folderList)), reveal);
    else if (spot.referent)
        SelectReferent(spot.referent);
}

CItemSpot CStateTreeView::AfterRemoving(const CItemSpot& spot) const
{
    const QTreeWidgetItem* item = ItemOf(spot);
    const QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent)
        return {};
    const int index = parent->indexOfChild(const_cast<QTreeWidgetItem*>(item));
    if (index + 1 < parent->childCount())
        return SpotOf(parent->child(index + 1));
    return SpotOf(parent);
}

void CStateTreeView::mousePressEvent(QMouseEvent* event)
{
    // What a click selects is shown whole, like everything the user reaches.
    BuildWhole();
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
    // End, Page Down and the arrows move among every item.
    BuildWhole();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        cObject* referent = GetReferent(GetSelectedItem());
        if (dynamic_cast<cState*>(referent) || dynamic_cast<cAction*>(referent) || dynamic_cast<cTransition*>(referent))
        {
            event->accept();
            mCommands.carryOut(cmd::ID_EDIT_PROPERTIES);
            return;
        }
        // An action folder's own command is adding an action to it.
        if (!referent && GetSelectedItem() != nullptr && IsFolderLabel(GetSelectedItem()->text(0)))
        {
            event->accept();
            mCommands.carryOut(cmd::ID_EDIT_ADDACTION);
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
        if (id == cmd::ID_STATE_BREAKONENTER && mCommands.breaksOnEnter)
        {
            const auto* state = dynamic_cast<const cState*>(referent);
            action->setCheckable(true);
            action->setChecked(state && mCommands.breaksOnEnter(state->GetName()));
        }
    }
    const QAction* chosen = popup.exec(event->globalPos());
    if (chosen)
        mCommands.carryOut(chosen->data().toInt());
}
