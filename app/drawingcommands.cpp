#include "app/drawingcommands.h"

#include "app/commands.h"
#include "app/findstatedialog.h"
#include "app/filecommands.h"
#include "app/pipeline/graphpipeline.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>

namespace
{
const QString kPngFilter = QStringLiteral("PNG Pictures (*.png)");
// Also the value the export dialog's chosen filter is compared with to pick the suffix.
const QString kSvgFilter = QStringLiteral("SVG Pictures (*.svg)");

// The first machine file among what is dragged; empty when there is none.
QString DroppedMachineFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return QString();
    // Remote addresses and other file types are passed over: of "a.txt", "B.STM" and "c.stm",
    // B.STM is returned.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".stm"), Qt::CaseInsensitive))
            return url.toLocalFile();
    return QString();
}

const cState* StateOf(const QTreeWidgetItem* item)
{
    // The tree also has items for things other than states; the cast turns those into null, as it
    // does a null referent.
    return item ? dynamic_cast<const cState*>(CStateTreeView::GetReferent(item)) : nullptr;
}
} // namespace

CDrawingCommands::CDrawingCommands(CDrawingHost host, CFileCommands& app, CStateMachineDoc& document)
    : QObject(&host.window), mHost(std::move(host)), mFrame(mHost.window), mApp(app), mDocument(document),
      mTree(mHost.tree), mView(mHost.view), mRecentFiles(cmd::kRecentFileCount)
{
    connect(&mTree, &QTreeWidget::currentItemChanged, &mView,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnTreeSelection(current); });
    // An edit may rename the selected state while it stays selected: the
    // drawing outlines it again once it shows the edit.
    connect(&mDocument, &CStateMachineDoc::EditFinished, &mView, [this] { OnTreeSelection(mTree.currentItem()); });
    connect(&mView, &CStateMachineView::StateClicked, &mTree, [this](const QString& name) { SelectInTree(name); });
    connect(&mView, &CStateMachineView::StateActivated, &mTree, [this](const QString& name) {
        if (SelectInTree(name))
            mHost.openProperties();
    });

    QAction* follow = mHost.action(cmd::ID_VIEW_FOLLOWCURRENT);
    follow->setCheckable(true);
    connect(&mView, &CStateMachineView::FollowingChanged, this, &CDrawingCommands::UpdateFollowCheck);
    UpdateFollowCheck();
    // The key with "+" on it needs Shift on most keyboards; Ctrl+= is the
    // same key without it.
    QAction* zoomIn = mHost.action(cmd::ID_VIEW_ZOOMIN);
    zoomIn->setShortcuts({zoomIn->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Equal)});

    mSettingsWriter.setMaxThreadCount(1);
    QSettings settings;
    mRecentFiles.Load(settings);
    if (mRecentFiles.Ignored() > 0)
        mFrame.statusBar()->showMessage(
            tr("Damaged entries of the recent files in the settings were ignored (%1).").arg(mRecentFiles.Ignored()));
    UpdateRecentFileMenu();
    connect(&mDocument, &CDocument::TitleChanged, this, &CDrawingCommands::OnDocumentPathChanged);

    mFrame.setAcceptDrops(true);
    mFrame.installEventFilter(this);
}

bool CDrawingCommands::OnCommand(int id)
{
    switch (id)
    {
    case cmd::ID_VIEW_ZOOMIN:
        mView.ZoomIn();
        return true;
    case cmd::ID_VIEW_ZOOMOUT:
        mView.ZoomOut();
        return true;
    case cmd::ID_VIEW_ZOOMFIT:
        mView.ZoomToFit();
        return true;
    case cmd::ID_VIEW_ZOOM100:
        mView.ZoomToActualSize();
        return true;
    case cmd::ID_VIEW_FOLLOWCURRENT:
        mView.SetFollowing(!mView.IsFollowing());
        UpdateFollowCheck();
        return true;
    case cmd::ID_EDIT_FIND:
        OnFind();
        return true;
    case cmd::ID_FILE_EXPORTPICTURE:
        OnExportPicture();
        return true;
    case cmd::ID_MACHINE_LAYOUTAGAIN:
        mView.LayOutAgain();
        return true;
    default:
        if (id >= cmd::ID_FILE_MRU_FILE1 && id <= cmd::ID_FILE_MRU_FILE8)
        {
            OnRecentFile(id - cmd::ID_FILE_MRU_FILE1);
            return true;
        }
        return false;
    }
}

void CDrawingCommands::UpdateFollowCheck()
{
    mHost.action(cmd::ID_VIEW_FOLLOWCURRENT)->setChecked(mView.IsFollowing());
}

void CDrawingCommands::OnTreeSelection(QTreeWidgetItem* item)
{
    const cState* state = StateOf(item);
    // An item that is no state, or no item at all, passes an empty name.
    mView.SelectState(state ? state->GetName() : std::string());
}

bool CDrawingCommands::SelectInTree(const QString& name)
{
    mTree.BuildWhole();
    QTreeWidgetItem* root = mTree.topLevelItem(0);
    if (root == nullptr)
        return false;
    const std::string wanted = name.toStdString();
    for (int i = 0; i < root->childCount(); ++i)
    {
        QTreeWidgetItem* item = root->child(i);
        const cState* state = StateOf(item);
        if (state && state->GetName() == wanted)
        {
            mTree.setCurrentItem(item);
            mTree.scrollToItem(item);
            return true;
        }
    }
    return false;
}

void CDrawingCommands::OnFind()
{
    QStringList names;
    for (const std::shared_ptr<cState>& state : mDocument.GetStateMachine()->GetStates())
        names.append(QString::fromStdString(state->GetName()));
    CFindStateDialog dialog(names, &mFrame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SelectInTree(dialog.GetStateName());
    // The tree signals only a change of its current item, so a state that was already current
    // there would not be selected in the graph without this call.
    mView.SelectState(dialog.GetStateName().toStdString());
    mView.CenterOnState(dialog.GetStateName().toStdString());
}

void CDrawingCommands::OnExportPicture()
{
    QFileDialog dialog(&mFrame, tr("Export Picture"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kPngFilter, kSvgFilter});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // The default suffix is added to a name typed without one, so it has to follow the filter:
    // "lift" becomes "lift.svg" once the SVG filter is chosen.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == kSvgFilter ? QStringLiteral("svg") : QStringLiteral("png"));
    });
    const QFileInfo document(mDocument.GetPathName());
    // Only the last suffix is dropped: "lift.v2.stm" suggests "lift.v2.png". A document without a
    // file suggests its title.
    const QString base = document.fileName().isEmpty() ? mDocument.GetTitle() : document.completeBaseName();
    if (!mDocument.GetPathName().isEmpty())
        dialog.setDirectory(document.absolutePath());
    dialog.selectFile(base + QStringLiteral(".png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QString error;
    if (!SaveGraphPicture(mView.GetGraph(), path, error))
        QMessageBox::warning(&mFrame, tr("Export Picture"),
                             tr("Cannot write file %1:\n%2.").arg(QDir::toNativeSeparators(path), error));
}

bool CDrawingCommands::OpenFile(const QString& path)
{
    // A step that is running owns the machine that opening replaces.
    if (!mHost.finishStep([this, path] { OpenFile(path); }))
        return false;
    if (!mDocument.SaveModified(&mFrame))
        return false;
    return mApp.OpenDocumentFile(path);
}

void CDrawingCommands::OnRecentFile(int index)
{
    // A number in the menu's range can still lie past the end of the list: with three files, index
    // 3 is refused.
    if (index < 0 || index >= mRecentFiles.GetFiles().size())
        return;
    // A copy, because both Remove below and a successful opening can change the list while the
    // path is still in use.
    const QString path = mRecentFiles.GetFiles().at(index);
    if (!QFileInfo::exists(path))
    {
        mRecentFiles.Remove(path);
        // Saved and redrawn before the message box, so the menu is already right while the box is
        // open.
        SaveRecentFiles();
        UpdateRecentFileMenu();
        QMessageBox::warning(&mFrame, tr("Recent Files"),
                             tr("The file %1 no longer exists. It has been removed from the recent files.")
                                 .arg(QDir::toNativeSeparators(path)));
        return;
    }
    OpenFile(path);
}

void CDrawingCommands::OnDocumentPathChanged()
{
    const QString path = mDocument.GetPathName();
    // Changes of title or modified flag leave the path as it was and stop here, which spares a
    // settings write for each. An empty path does not reset mLastPath.
    if (path.isEmpty() || path == mLastPath)
        return;
    mLastPath = path;
    mRecentFiles.Add(path);
    SaveRecentFiles();
    UpdateRecentFileMenu();
}

void CDrawingCommands::SaveRecentFiles()
{
    // The task gets its own copy of the list, since this thread may change the member while the
    // task runs. With a single worker thread the writes keep their order, so the newest list is
    // written last.
    mSettingsWriter.start([files = mRecentFiles] {
        QSettings settings;
        files.Save(settings);
    });
}

void CDrawingCommands::UpdateRecentFileMenu()
{
    const QStringList& files = mRecentFiles.GetFiles();
    for (int i = 0; i < cmd::kRecentFileCount; ++i)
    {
        QAction* action = mHost.action(cmd::ID_FILE_MRU_FILE1 + i);
        if (i < files.size())
        {
            action->setText(CRecentFileList::MenuText(i, files.at(i)));
            action->setEnabled(true);
            action->setVisible(true);
        }
        else
        {
            // With no recent files the first entry stays, greyed.
            action->setText(tr("Recent File"));
            action->setEnabled(false);
            action->setVisible(i == 0 && files.isEmpty());
        }
    }
}

bool CDrawingCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &mFrame)
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
        {
            // QDragEnterEvent derives from QDragMoveEvent, so the cast holds for both event types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!DroppedMachineFile(drag->mimeData()).isEmpty())
            {
                drag->acceptProposedAction();
                return true;
            }
        }
        else if (event->type() == QEvent::Drop)
        {
            auto* drop = static_cast<QDropEvent*>(event);
            // Taken out as a string now, because the event and its data do not outlast the drop
            // but the queued call does.
            const QString path = DroppedMachineFile(drop->mimeData());
            if (!path.isEmpty())
            {
                drop->acceptProposedAction();
                // Opening may ask to save first: not from inside the drop,
                // which the source of the drag waits for.
                QMetaObject::invokeMethod(
                    this, [this, path] { OpenFile(path); }, Qt::QueuedConnection);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
