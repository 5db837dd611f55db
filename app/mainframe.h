#pragma once

#include <QMainWindow>

#include <map>

class CDrawingCommands;
class CFileCommands;
class CInsightCommands;
class CSimulationBinding;
class CSimulationController;
class CScriptOutputPane;
class CTracePane;
class CStateMachineDoc;
class CStateMachineView;
class CStateTreeView;
class CUndoHistory;
class QLabel;
class QSplitter;
class QToolBar;
struct CEditingContext;

// The editor's main window: menu, toolbar, status bar and the splitter with
// the machine's tree on the left and its graph on the right. Every menu item,
// toolbar button, accelerator and context-menu entry is routed by its command
// number through OnCommand to one handler.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    CMainFrame(CFileCommands& app, CStateMachineDoc& document);
    ~CMainFrame() override;

    // The window's bars; false if one of them could not be made.
    bool OnCreate();
    // The splitter and both views of the document; false on failure.
    bool OnCreateClient();

    CStateTreeView* GetTreeView() const { return mTreeView; }
    CStateMachineView* GetMachineView() const { return mMachineView; }
    QSplitter* GetSplitter() const { return mSplitter; }
    QToolBar* GetToolBar() const { return mToolBar; }
    CSimulationController* GetSimulation() const { return mSimulation; }
    CTracePane* GetTracePane() const { return mTracePane; }
    CScriptOutputPane* GetScriptOutputPane() const { return mOutputPane; }
    CDrawingCommands* GetDrawingCommands() const { return mDrawingCommands; }
    CInsightCommands* GetInsightCommands() const { return mInsightCommands; }

    // The main menu's, toolbar's or accelerator's action of a command;
    // null for a number the frame does not know.
    QAction* GetCommandAction(int id) const;
    // Carries out the command with that number, as its menu item would,
    // whether or not the menu item is enabled right now.
    void OnCommand(int id);

    // The "Script Error!" box with the pending script error's text, which
    // fetching clears.
    void ShowScriptError();
    // The same box with an error text fetched earlier.
    void ShowScriptError(const QString& errorText);

    void OnReset();
    void OnAdvance();
    void OnAddState();
    void OnAddAction();
    void OnAddTransition();
    void OnProperties();
    void OnAddScriptedAction();
    void OnAddScriptedTransition();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateCommands();
    void CreateMenus();
    bool CreateToolBar();
    bool CreateStatusBar();

    void UpdateTitle();
    void UpdateLockIndicators();
    void SyncViewChecks();
    void OnNextPane();
    void Simulate(bool advance);
    void CreateSimulation();
    // What the editing commands work with: the document, the tree's
    // selection, this window.
    CEditingContext EditingContext();
    // False for a command that is not the simulation's.
    bool OnSimulationCommand(int id);

    CFileCommands& mApp;
    CStateMachineDoc& mDocument;
    std::map<int, QAction*> mCommands;
    QSplitter* mSplitter = nullptr;
    QToolBar* mToolBar = nullptr;
    QLabel* mCapsLock = nullptr;
    QLabel* mNumLock = nullptr;
    QLabel* mScrollLock = nullptr;
    CStateTreeView* mTreeView = nullptr;
    CStateMachineView* mMachineView = nullptr;
    CSimulationController* mSimulation = nullptr;
    CSimulationBinding* mSimulationBinding = nullptr;
    CTracePane* mTracePane = nullptr;
    CScriptOutputPane* mOutputPane = nullptr;
    CDrawingCommands* mDrawingCommands = nullptr;
    CInsightCommands* mInsightCommands = nullptr;
    CUndoHistory* mHistory = nullptr;
};
