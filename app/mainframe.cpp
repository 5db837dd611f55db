#include "app/mainframe.h"

#include "app/commands.h"
#include "app/dialogs/exportcodedialog.h"
#include "app/contextmenukey.h"
#include "app/deferrediconstyle.h"
#include "app/drawingcommands.h"
#include "app/insightcommands.h"
#include "app/editing/editingcontext.h"
#include "app/editing/listediting.h"
#include "app/editing/machineediting.h"
#include "app/editing/undohistory.h"
#include "app/keyboardlocks.h"
#include "app/filecommands.h"
#include "app/layoutdirectionmenu.h"
#include "app/panes/scriptoutputpane.h"
#include "app/panes/tracepane.h"
#include "app/rastericon.h"
#include "app/simulation/simulationbinding.h"
#include "app/simulation/simulationcontroller.h"
#include "app/simulation/simulationdialogs.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "app/trust/scripttrust.h"
#include "app/viewupdateadapter.h"
#include "model/state.h"
#include "app/windowlayout.h"
#include "model/statemachine.h"
#include "app/python/pythonloader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QActionGroup>
#include <QMessageBox>
#include <QProxyStyle>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

namespace
{
QString Text(std::string_view text)
{
    // The length goes along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Puts the menus after the menu bar's separator at its right end, where the
// Help menu belongs, whatever the style otherwise does with separators.
class CMenuBarStyle : public CDeferredIconStyle
{
public:
    CMenuBarStyle() : CDeferredIconStyle(ApplicationStyleKey()) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DrawMenuBarSeparator)
            return 1;
        return CDeferredIconStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

CMainFrame::CMainFrame(CFileCommands& app, CStateMachineDoc& document) : mApp(app), mDocument(document)
{
    setObjectName("mainframe");
    CreateCommands();
    CreateSimulation();
    CreateMenus();
    connect(&mDocument, &CDocument::TitleChanged, this, &CMainFrame::UpdateTitle);
    UpdateTitle();
    qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame()
{
    // Taken off first, so that no event reaches the frame's filter while its parts are being
    // destroyed.
    qApp->removeEventFilter(this);
    // The views leave the document as they go; they go first, while the
    // frame still knows them.
    delete mSplitter;
}

// Has to run after the constructor, since the bars use its actions and the simulation controller.
// The first bar that fails ends it, and the caller then gives the window up.
bool CMainFrame::OnCreate()
{
    if (!CreateToolBar() || !CreateStatusBar())
        return false;
    SyncViewChecks();
    UpdateLockIndicators();
    return true;
}

bool CMainFrame::OnCreateClient()
{
    mSplitter = new QSplitter(Qt::Horizontal, this);
    mSplitter->setObjectName("splitter");
    mSplitter->setChildrenCollapsible(false);

    CTreeCommands treeCommands;
    treeCommands.action = [this](int id) { return GetCommandAction(id); };
    treeCommands.carryOut = [this](int id) { OnCommand(id); };
    treeCommands.breaksOnEnter = [this](const std::string& state) {
        return mSimulation->GetBreakpoints().IsBreakOnEnter(state);
    };
    mTreeView = new CStateTreeView(std::move(treeCommands), mSplitter);
    mMachineView = new CStateMachineView(mSplitter);
    mTreeView->SetDocument(&mDocument);
    mMachineView->SetDocument(&mDocument);
    // The tree takes each change in first; then the views that refresh as a
    // whole are told, with the senders the adapter keeps.
    mTreeView->Follow(mDocument);
    new CViewUpdateAdapter(mDocument, *mTreeView, this);
    mHistory->SetSelection(mTreeView);
    mSplitter->addWidget(mTreeView);
    mSplitter->addWidget(mMachineView);
    // The tree keeps its 300 pixels as the window grows; the graph takes the
    // rest.
    mSplitter->setStretchFactor(0, 0);
    mSplitter->setStretchFactor(1, 1);
    mSplitter->setSizes({300, 100});
    setCentralWidget(mSplitter);
    mTreeView->addAction(GetCommandAction(cmd::ID_EDIT_CLEAR));
    mSimulationBinding->AddPaneKeys(mMachineView);
    connect(mSimulation, &CSimulationController::BreakpointsChanged, mTreeView, &CStateTreeView::ShowBreakMarkers);
    connect(mSimulation, &CSimulationController::BreakpointsChanged, mMachineView,
            [this] { mMachineView->SetBreakOnEnterStates(mSimulation->GetBreakpoints().GetBreakOnEnter()); });
    mTreeView->setFocus();
    // Properties from the graph go through the command: not while a step
    // owns the machine.
    CDrawingHost host{*this,
                      *mTreeView,
                      *mMachineView,
                      [this](int id) { return GetCommandAction(id); },
                      [this] { OnCommand(cmd::ID_EDIT_PROPERTIES); },
                      [this](std::function<void()> later) { return mSimulation->FinishStep(std::move(later)); }};
    mDrawingCommands = new CDrawingCommands(std::move(host), mApp, mDocument);
    mInsightCommands = new CInsightCommands(*this, mDocument);
    return true;
}

QAction* CMainFrame::GetCommandAction(int id) const
{
    // Uses find rather than the index operator, which would add a null entry for an unknown
    // number. The code that builds menus and bars uses the result without a test, so every number
    // named there must be in cmd::CommandTable.
    const auto found = mCommands.find(id);
    return found == mCommands.end() ? nullptr : found->second;
}

void CMainFrame::CreateCommands()
{
    const std::map<int, const char*> icons{
        {cmd::ID_FILE_NEW, "new"},        {cmd::ID_FILE_OPEN, "open"},          {cmd::ID_FILE_SAVE, "save"},
        {cmd::ID_MACHINE_RESET, "reset"}, {cmd::ID_MACHINE_ADVANCE, "advance"}, {cmd::ID_APP_ABOUT, "about"},
        {cmd::ID_EDIT_UNDO, "undo"},      {cmd::ID_EDIT_REDO, "redo"},          {cmd::ID_MACHINE_STEPBACK, "stepback"},
    };
    for (const cmd::Command& command : cmd::CommandTable())
    {
        auto* action = new QAction(Text(cmd::MenuLabel(command)), this);
        action->setData(command.id);
        action->setObjectName(QString("command%1").arg(command.id));
        action->setStatusTip(Text(cmd::StatusPrompt(command)));
        action->setToolTip(Text(cmd::Tooltip(command)));
        if (!cmd::Accelerator(command).empty())
            action->setShortcut(QKeySequence(Text(cmd::Accelerator(command)), QKeySequence::PortableText));
        if (const auto icon = icons.find(command.id); icon != icons.end())
            action->setIcon(RasterIcon(icon->second));
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        mCommands[id] = action;
    }
    GetCommandAction(cmd::ID_FILE_MRU_FILE1)->setEnabled(false);
    GetCommandAction(cmd::ID_VIEW_TOOLBAR)->setCheckable(true);
    GetCommandAction(cmd::ID_VIEW_STATUS_BAR)->setCheckable(true);
    // The pane keys work without a menu item: they belong to the window.
    GetCommandAction(cmd::ID_NEXT_PANE)->setShortcut(QKeySequence(Qt::Key_F6));
    GetCommandAction(cmd::ID_PREV_PANE)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    addAction(GetCommandAction(cmd::ID_NEXT_PANE));
    addAction(GetCommandAction(cmd::ID_PREV_PANE));
    // Redo answers both keys editors use for it; Del works in the tree only.
    GetCommandAction(cmd::ID_EDIT_REDO)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    GetCommandAction(cmd::ID_EDIT_CLEAR)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    mHistory =
        new CUndoHistory(mDocument, *GetCommandAction(cmd::ID_EDIT_UNDO), *GetCommandAction(cmd::ID_EDIT_REDO), this);
}

void CMainFrame::CreateMenus()
{
    auto* style = new CMenuBarStyle;
    style->setParent(this);
    menuBar()->setStyle(style);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(GetCommandAction(cmd::ID_FILE_NEW));
    file->addAction(GetCommandAction(cmd::ID_FILE_OPEN));
    file->addAction(GetCommandAction(cmd::ID_FILE_SAVE));
    file->addAction(GetCommandAction(cmd::ID_FILE_SAVE_AS));
    file->addAction(GetCommandAction(cmd::ID_FILE_EXPORTTRACE));
    file->addAction(GetCommandAction(cmd::ID_FILE_EXPORTPICTURE));
    file->addAction(GetCommandAction(cmd::ID_FILE_EXPORTCODE));
    file->addSeparator();
    for (int id = cmd::ID_FILE_MRU_FILE1; id <= cmd::ID_FILE_MRU_FILE8; ++id)
        file->addAction(GetCommandAction(id));
    file->addSeparator();
    file->addAction(GetCommandAction(cmd::ID_APP_EXIT));

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(GetCommandAction(cmd::ID_EDIT_UNDO));
    edit->addAction(GetCommandAction(cmd::ID_EDIT_REDO));
    edit->addSeparator();
    edit->addAction(GetCommandAction(cmd::ID_EDIT_ADDSTATE));
    edit->addSeparator();
    edit->addAction(GetCommandAction(cmd::ID_EDIT_ADDTRANSITION));
    edit->addSeparator();
    edit->addAction(GetCommandAction(cmd::ID_EDIT_ADDACTION));
    edit->addSeparator();
    edit->addAction(GetCommandAction(cmd::ID_EDIT_PROPERTIES));
    edit->addSeparator();
    edit->addAction(GetCommandAction(cmd::ID_EDIT_CLEAR));
    edit->addAction(GetCommandAction(cmd::ID_EDIT_SETFIRSTSTATE));
    edit->addSeparator();
    edit->addAction(GetCommandAction(cmd::ID_EDIT_FIND));
    edit->addSeparator();
    edit->addAction(GetCommandAction(cmd::ID_EDIT_FORGETTRUSTED));

    QMenu* machine = menuBar()->addMenu(tr("&Machine"));
    machine->addAction(GetCommandAction(cmd::ID_MACHINE_RESET));
    machine->addAction(GetCommandAction(cmd::ID_MACHINE_ADVANCE));
    machine->addAction(GetCommandAction(cmd::ID_MACHINE_RUN));
    machine->addAction(GetCommandAction(cmd::ID_MACHINE_STEPBACK));
    QMenu* speed = machine->addMenu(tr("&Speed"));
    // One speed at a time: radio items.
    auto* speeds = new QActionGroup(speed);
    speeds->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const int id : {cmd::ID_MACHINE_SPEED1, cmd::ID_MACHINE_SPEED5, cmd::ID_MACHINE_SPEED20,
                         cmd::ID_MACHINE_SPEED100, cmd::ID_MACHINE_SPEEDFASTEST})
    {
        GetCommandAction(id)->setCheckable(true);
        speeds->addAction(GetCommandAction(id));
        speed->addAction(GetCommandAction(id));
    }
    machine->addSeparator();
    machine->addAction(GetCommandAction(cmd::ID_MACHINE_RESETALL));
    machine->addSeparator();
    machine->addAction(GetCommandAction(cmd::ID_MACHINE_BREAKPOINTS));
    machine->addAction(GetCommandAction(cmd::ID_MACHINE_TIMELIMIT));
    machine->addAction(GetCommandAction(cmd::ID_MACHINE_CHECK));
    machine->addSeparator();
    machine->addAction(GetCommandAction(cmd::ID_MACHINE_LAYOUTAGAIN));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(GetCommandAction(cmd::ID_VIEW_TOOLBAR));
    view->addAction(GetCommandAction(cmd::ID_VIEW_STATUS_BAR));
    view->addAction(GetCommandAction(cmd::ID_VIEW_SCRIPTOUTPUT));
    view->addAction(GetCommandAction(cmd::ID_VIEW_TRACE));
    view->addAction(GetCommandAction(cmd::ID_VIEW_COVERAGE));
    view->addSeparator();
    view->addAction(GetCommandAction(cmd::ID_VIEW_ZOOMIN));
    view->addAction(GetCommandAction(cmd::ID_VIEW_ZOOMOUT));
    view->addAction(GetCommandAction(cmd::ID_VIEW_ZOOMFIT));
    view->addAction(GetCommandAction(cmd::ID_VIEW_ZOOM100));
    view->addSeparator();
    view->addAction(GetCommandAction(cmd::ID_VIEW_FOLLOWCURRENT));
    new CLayoutDirectionMenu(
        *view, mDocument, [this] { return mMachineView; }, this);

    menuBar()->addSeparator();
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(GetCommandAction(cmd::ID_APP_ABOUT));
}

bool CMainFrame::CreateToolBar()
{
    mToolBar = new QToolBar(tr("Standard"), this);
    mToolBar->setObjectName("toolbar");
    mToolBar->setIconSize(QSize(16, 16));
    mToolBar->addAction(GetCommandAction(cmd::ID_FILE_NEW));
    mToolBar->addAction(GetCommandAction(cmd::ID_FILE_OPEN));
    mToolBar->addAction(GetCommandAction(cmd::ID_FILE_SAVE));
    mToolBar->addSeparator();
    mToolBar->addAction(GetCommandAction(cmd::ID_EDIT_UNDO));
    mToolBar->addAction(GetCommandAction(cmd::ID_EDIT_REDO));
    mToolBar->addSeparator();
    mToolBar->addAction(GetCommandAction(cmd::ID_MACHINE_RESET));
    mToolBar->addAction(GetCommandAction(cmd::ID_MACHINE_ADVANCE));
    mToolBar->addAction(GetCommandAction(cmd::ID_MACHINE_RUN));
    mToolBar->addSeparator();
    mToolBar->addAction(GetCommandAction(cmd::ID_APP_ABOUT));
    addToolBar(Qt::TopToolBarArea, mToolBar);
    // The bar can also be hidden by other means than the View menu, such as the main window's own
    // context menu, and the check mark has to follow then too.
    connect(mToolBar, &QToolBar::visibilityChanged, this, &CMainFrame::SyncViewChecks);
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("statusbar");
    // The message pane: command prompts cover it while a command is pointed at.
    auto* ready = new QLabel(tr("Ready"), bar);
    ready->setObjectName("messagepane");
    bar->addWidget(ready, 1);
    // One text at a time in the message area: "Ready" gives way to every
    // message, also to one shown before the window is (the status bar hides
    // only the panes it sees shown).
    connect(bar, &QStatusBar::messageChanged, ready,
            [ready](const QString& text) { ready->setVisible(text.isEmpty()); });

    // The step and rate panes come before the keyboard indicators, which
    // keep the bar's right end.
    mSimulationBinding->AttachStatusBar(bar);
    const auto indicator = [bar](const QString& text) {
        auto* label = new QLabel(text, bar);
        label->setObjectName(text);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 12);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(label);
        return label;
    };
    mCapsLock = indicator(tr("CAP"));
    mNumLock = indicator(tr("NUM"));
    mScrollLock = indicator(tr("SCRL"));
    return true;
}

void CMainFrame::OnCommand(int id)
{
    // While a step runs its thread owns the machine: a command that may touch
    // the machine is refused, or, given during a run, stops the run and is
    // carried out as the step ends.
    if (mSimulation->IsBusy() && !CSimulationController::RunsWhileStepping(id) &&
        !(mSimulation->DoesNotAnswer() && CSimulationController::RunsWhileUnanswered(id)) &&
        !mSimulation->FinishStep([this, id] { OnCommand(id); }))
        return;
    switch (id)
    {
    case cmd::ID_FILE_NEW:
        mSimulation->Pause();
        mApp.OnFileNew();
        break;
    case cmd::ID_FILE_OPEN:
        mSimulation->Pause();
        mApp.OnFileOpen();
        break;
    case cmd::ID_FILE_SAVE:
        mDocument.DoFileSave(this);
        break;
    case cmd::ID_FILE_SAVE_AS:
        mDocument.DoSave(this, QString());
        break;
    case cmd::ID_APP_EXIT:
        close();
        break;
    case cmd::ID_APP_ABOUT:
        mApp.OnAppAbout();
        break;
    case cmd::ID_EDIT_ADDSTATE:
        OnAddState();
        break;
    case cmd::ID_EDIT_ADDTRANSITION:
        OnAddTransition();
        break;
    case cmd::ID_EDIT_ADDACTION:
        OnAddAction();
        break;
    case cmd::ID_EDIT_PROPERTIES:
        OnProperties();
        break;
    case cmd::ID_EDIT_ADDSCRIPTEDACTION:
        OnAddScriptedAction();
        break;
    case cmd::ID_EDIT_ADDSCRIPTEDTRANSITION:
        OnAddScriptedTransition();
        break;
    case cmd::ID_MACHINE_RESET:
        OnReset();
        break;
    case cmd::ID_MACHINE_ADVANCE:
        OnAdvance();
        break;
    case cmd::ID_VIEW_TOOLBAR:
        if (mToolBar)
            mToolBar->setHidden(!mToolBar->isHidden());
        SyncViewChecks();
        break;
    case cmd::ID_VIEW_STATUS_BAR:
        statusBar()->setHidden(!statusBar()->isHidden());
        SyncViewChecks();
        break;
    case cmd::ID_NEXT_PANE:
    case cmd::ID_PREV_PANE:
        OnNextPane();
        break;
    case cmd::ID_EDIT_FORGETTRUSTED:
        OnForgetTrustedFiles(*this);
        break;
    case cmd::ID_EDIT_UNDO:
        mHistory->OnUndo();
        break;
    case cmd::ID_EDIT_REDO:
        mHistory->OnRedo();
        break;
    case cmd::ID_EDIT_CLEAR:
        CListEditing(EditingContext()).OnDelete();
        break;
    case cmd::ID_EDIT_SETFIRSTSTATE:
        CListEditing(EditingContext()).OnSetFirstState();
        break;
    default:
        if (!OnSimulationCommand(id) && mDrawingCommands && !mDrawingCommands->OnCommand(id) && mInsightCommands)
            mInsightCommands->OnCommand(id);
        break;
    }
}

void CMainFrame::SyncViewChecks()
{
    // Asks isHidden and not isVisible: OnCreate calls this before the window is shown, when its
    // bars are not visible yet although nobody has hidden them.
    GetCommandAction(cmd::ID_VIEW_TOOLBAR)->setChecked(mToolBar && !mToolBar->isHidden());
    GetCommandAction(cmd::ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
}

void CMainFrame::OnNextPane()
{
    // With two panes the next one and the previous one are the same: the
    // pane that does not hold the focus.
    QWidget* focus = QApplication::focusWidget();
    // The focus may be on a child of the tree, which counts as the tree. With no focus at all, or
    // focus in a docked pane such as the trace, the tree gets it.
    const bool inTree = focus && (focus == mTreeView || mTreeView->isAncestorOf(focus));
    if (inTree)
        mMachineView->setFocus(Qt::TabFocusReason);
    else
        mTreeView->setFocus(Qt::TabFocusReason);
}

void CMainFrame::ShowScriptError()
{
    ShowScriptError(QString::fromStdString(TakeScriptErrorMessage()));
}

void CMainFrame::ShowScriptError(const QString& errorText)
{
    QMessageBox box(QMessageBox::Warning, tr("Script Error!"), tr("Script Error!\n") + errorText, QMessageBox::Ok,
                    this);
    box.exec();
}

void CMainFrame::Simulate(bool advance)
{
    if (advance)
        mSimulation->Advance();
    else
        mSimulation->Reset();
}

// Stepping lives in the simulation controller, which tells the document of
// each step. Values are not saved, so stepping leaves the document
// unmodified, and the tree shows nothing that stepping changes.
void CMainFrame::CreateSimulation()
{
    mSimulation = new CSimulationController(mDocument, this);
    mSimulationBinding = new CSimulationBinding(*mSimulation, this);
    connect(mSimulation, &CSimulationController::ScriptFailed, this,
            [this](const QString& errorText) { ShowScriptError(errorText); });
    connect(mSimulation, &CSimulationController::ScriptDoesNotAnswer, this, [this](const QString& text) {
        QMessageBox box(QMessageBox::Warning, tr("Script Error!"), text, QMessageBox::Ok, this);
        box.exec();
    });
    mSimulationBinding->BindActions(GetCommandAction(cmd::ID_MACHINE_RUN), GetCommandAction(cmd::ID_MACHINE_STEPBACK),
                                    {{1, GetCommandAction(cmd::ID_MACHINE_SPEED1)},
                                     {5, GetCommandAction(cmd::ID_MACHINE_SPEED5)},
                                     {20, GetCommandAction(cmd::ID_MACHINE_SPEED20)},
                                     {100, GetCommandAction(cmd::ID_MACHINE_SPEED100)},
                                     {0, GetCommandAction(cmd::ID_MACHINE_SPEEDFASTEST)}});
    mSimulationBinding->AddStopKey(this);
    AddContextMenuKey(*this);

    mTracePane = new CTracePane(*mSimulation, this);
    mOutputPane = new CScriptOutputPane(*mSimulation, this);
    for (const auto& [pane, id] : {std::pair<QDockWidget*, int>{mOutputPane, cmd::ID_VIEW_SCRIPTOUTPUT},
                                   std::pair<QDockWidget*, int>{mTracePane, cmd::ID_VIEW_TRACE}})
    {
        addDockWidget(Qt::BottomDockWidgetArea, pane);
        pane->hide();
        QAction* toggle = GetCommandAction(id);
        toggle->setCheckable(true);
        connect(pane, &QDockWidget::visibilityChanged, toggle,
                [toggle, dock = pane] { toggle->setChecked(dock->isVisible()); });
    }
}

bool CMainFrame::OnSimulationCommand(int id)
{
    switch (id)
    {
    case cmd::ID_MACHINE_RUN:
        mSimulation->ToggleRun();
        return true;
    case cmd::ID_MACHINE_STEPBACK:
        mSimulation->StepBack();
        return true;
    case cmd::ID_MACHINE_RESETALL:
        mSimulation->ResetAllValues();
        return true;
    case cmd::ID_MACHINE_SPEED1:
    case cmd::ID_MACHINE_SPEED5:
    case cmd::ID_MACHINE_SPEED20:
    case cmd::ID_MACHINE_SPEED100:
    case cmd::ID_MACHINE_SPEEDFASTEST:
        mSimulation->SetSpeed(CSimulationController::kSpeeds[id - cmd::ID_MACHINE_SPEED1]);
        return true;
    case cmd::ID_MACHINE_BREAKPOINTS:
    {
        CBreakpointsDialog dialog(*mSimulation, this);
        dialog.exec();
        return true;
    }
    case cmd::ID_MACHINE_TIMELIMIT:
        AskScriptTimeLimit(*mSimulation, this);
        return true;
    case cmd::ID_VIEW_TRACE:
        mTracePane->setVisible(!mTracePane->isVisible());
        return true;
    case cmd::ID_VIEW_SCRIPTOUTPUT:
        mOutputPane->setVisible(!mOutputPane->isVisible());
        return true;
    case cmd::ID_FILE_EXPORTTRACE:
        ExportTrace(mSimulation->GetShownTrace(), this);
        return true;
    case cmd::ID_FILE_EXPORTCODE:
        ExportCode(*mDocument.GetStateMachine(), mDocument.GetPathName(), mDocument.GetTitle(), this);
        return true;
    case cmd::ID_STATE_BREAKONENTER:
        if (const auto* state = dynamic_cast<const cState*>(CStateTreeView::GetReferent(mTreeView->GetSelectedItem())))
            mSimulation->SetBreakOnEnter(state->GetName(),
                                         !mSimulation->GetBreakpoints().IsBreakOnEnter(state->GetName()));
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnReset()
{
    Simulate(false);
}

void CMainFrame::OnAdvance()
{
    Simulate(true);
}

CEditingContext CMainFrame::EditingContext()
{
    return CEditingContext{mDocument, *mTreeView, this, [this] { ShowScriptError(); }};
}

void CMainFrame::OnAddState()
{
    CMachineEditing(EditingContext()).OnAddState();
}

void CMainFrame::OnAddAction()
{
    CMachineEditing(EditingContext()).OnAddAction();
}

void CMainFrame::OnAddTransition()
{
    CMachineEditing(EditingContext()).OnAddTransition();
}

void CMainFrame::OnProperties()
{
    CMachineEditing(EditingContext()).OnProperties();
}

void CMainFrame::OnAddScriptedAction()
{
    CMachineEditing(EditingContext()).OnAddScriptedAction();
}

void CMainFrame::OnAddScriptedTransition()
{
    CMachineEditing(EditingContext()).OnAddScriptedTransition();
}

void CMainFrame::UpdateTitle()
{
    // Qt replaces [*] by an asterisk while the window is marked modified and by nothing otherwise:
    // "Untitled - Mallowick" becomes "Untitled* - Mallowick". Both texts go into one arg call, so
    // a "%2" within a file name is not taken for a placeholder.
    setWindowTitle(QString("%1[*] - %2").arg(mDocument.GetTitle(), mDocument.GetDocTemplate().windowTitle));
    setWindowModified(mDocument.IsModified());
}

void CMainFrame::UpdateLockIndicators()
{
    // The event filter and window activation can bring control here before CreateStatusBar has
    // run. The three labels are made together, so testing one is enough.
    if (!mCapsLock)
        return;
    const KeyboardLocks locks = QueryKeyboardLocks();
    // An indicator shows its lock by being enabled and is greyed when the lock is off, which is
    // also how all three look where the state is unknown.
    mCapsLock->setEnabled(locks.capsLock);
    mNumLock->setEnabled(locks.numLock);
    mScrollLock->setEnabled(locks.scrollLock);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    mSimulation->StopAndWait();
    if (mDocument.SaveModified(this))
    {
        SaveWindowLayout(*this);
        event->accept();
    }
    else
        event->ignore();
}

void CMainFrame::changeEvent(QEvent* event)
{
    // The filter sees only this application's key events, so a lock switched while another program
    // was active is picked up when the window becomes active again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateLockIndicators();
    QMainWindow::changeEvent(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Both press and release are watched, since a lock may change at either. The event is only
    // observed and goes on to its receiver.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
            UpdateLockIndicators();
    }
    return QMainWindow::eventFilter(watched, event);
}
