#pragma once

#include "app/recentfilelist.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <string>

class CFileCommands;
class CStateMachineDoc;
class CStateMachineView;
class CStateTreeView;
class QAction;
class QMainWindow;
class QTreeWidgetItem;

// The window the drawing commands serve, and what they ask of it.
struct CDrawingHost
{
    QMainWindow& window;
    CStateTreeView& tree;
    CStateMachineView& view;
    // The window's action of a command.
    std::function<QAction*(int id)> action;
    // Opens the Properties of the tree's selection.
    std::function<void()> openProperties;
    // Stops a run; false while a step runs, and the caller must drop its
    // command: the function given is then called as the step ends, if the
    // stepper keeps it (CSimulationController::FinishStep).
    std::function<bool(std::function<void()>)> finishStep;
};

// The frame's commands for exploring and exporting the drawing and for the
// recent files, and what ties the two panes together: a state selected in
// the tree is outlined in the graph, a state clicked in the graph is selected
// in the tree, and double-clicking it opens its properties. Files dropped on
// the window open as File > Open opens them.
class CDrawingCommands : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the host's window, its parent.
    CDrawingCommands(CDrawingHost host, CFileCommands& app, CStateMachineDoc& document);

    // Carries out one of its commands; false for another number.
    bool OnCommand(int id);

    void OnFind();
    void OnExportPicture();
    // Opens a recent file by its place in the list (0 the newest).
    void OnRecentFile(int index);
    // Opens path after asking to save changes, as File > Open does.
    bool OpenFile(const QString& path);

    const CRecentFileList& GetRecentFiles() const { return mRecentFiles; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTreeSelection(QTreeWidgetItem* item);
    // Selects the state's item in the tree; false when it has none.
    bool SelectInTree(const QString& name);
    void OnDocumentPathChanged();
    void UpdateRecentFileMenu();
    void SaveRecentFiles();
    void UpdateFollowCheck();

    CDrawingHost mHost;
    QMainWindow& mFrame;
    CFileCommands& mApp;
    CStateMachineDoc& mDocument;
    CStateTreeView& mTree;
    CStateMachineView& mView;
    CRecentFileList mRecentFiles;
    QString mLastPath;
    // Writing the settings file can take longer than the window may wait:
    // it is written here, one write after another.
    QThreadPool mSettingsWriter;
};
