#include "app/docview.h"

#include "app/trust/overwritequestion.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

CDocument::CDocument(const CDocTemplate& docTemplate) : mTemplate(docTemplate), mTitle(docTemplate.untitledName) {}

CDocument::~CDocument()
{
    for (CView* view : mViews)
        view->mDocument = nullptr;
}

void CDocument::AddView(CView* view)
{
    // A view added twice is listed once, so it gets one call per update.
    if (std::find(mViews.begin(), mViews.end(), view) == mViews.end())
        mViews.push_back(view);
    view->mDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
    // A view that already points to another document keeps that link.
    if (view->mDocument == this)
        view->mDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, eUpdateHint hint)
{
    // A view may not change the list while it updates; copy it anyway so a
    // view that closes another during its update cannot invalidate the loop.
    const std::vector<CView*> views = mViews;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint);
}

void CDocument::SendInitialUpdate()
{
    const std::vector<CView*> views = mViews;
    for (CView* view : views)
        view->OnInitialUpdate();
}

void CDocument::SetPathName(const QString& path)
{
    mPathName = path;
    mSuggestedPath.clear();
    // "/home/doors/lift.stm" gives the title "lift.stm".
    mTitle = path.isEmpty() ? mTemplate.untitledName : QFileInfo(path).fileName();
    Q_EMIT TitleChanged();
}

void CDocument::SetTitle(const QString& title)
{
    mTitle = title;
    Q_EMIT TitleChanged();
}

void CDocument::SetModifiedFlag(bool modified)
{
    if (mModified == modified)
        return;
    mModified = modified;
    Q_EMIT TitleChanged();
}

bool CDocument::OnNewDocument()
{
    // Set directly, not through SetModifiedFlag, so that TitleChanged goes out once, from
    // SetPathName, when flag, path and title are all new.
    mModified = false;
    SetPathName(QString());
    return true;
}

bool CDocument::ChangedOnDisk(const QString&) const
{
    return false;
}

bool CDocument::SaveModified(QWidget* owner)
{
    if (!mModified)
        return true;
    QMessageBox box(QMessageBox::Warning, mTemplate.windowTitle, tr("Save changes to %1?").arg(mTitle),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec())
    {
    case QMessageBox::Save:
        return DoFileSave(owner);
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool CDocument::DoFileSave(QWidget* owner)
{
    return DoSave(owner, mPathName);
}

bool CDocument::DoSave(QWidget* owner, const QString& path)
{
    QString target = path.isEmpty() ? AskSavePath(owner) : path;
    if (target.isEmpty())
        return false;
    if (!path.isEmpty() && ChangedOnDisk(target))
    {
        switch (AskOverwriteChangedFile(owner, target))
        {
        case eOverwrite::Overwrite:
            break;
        case eOverwrite::SaveAs:
            target = AskSavePath(owner);
            if (target.isEmpty())
                return false;
            break;
        case eOverwrite::Cancel:
            return false;
        }
    }
    mSaveError.clear();
    if (!OnSaveDocument(target))
    {
        const QString text =
            mSaveError.isEmpty() ? tr("Cannot save file %1.").arg(QDir::toNativeSeparators(target)) : mSaveError;
        QMessageBox::warning(owner, mTemplate.windowTitle, text);
        return false;
    }
    mModified = false;
    SetPathName(target);
    return true;
}

QString CDocument::AskSavePath(QWidget* owner) const
{
    QFileDialog dialog(owner, tr("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(mTemplate.filterName);
    // The template's extension starts with its dot, which the dialog's suffix goes without: ".stm"
    // becomes "stm".
    dialog.setDefaultSuffix(mTemplate.filterExtension.mid(1));
    if (!mPathName.isEmpty())
        dialog.selectFile(mPathName);
    else if (!mSuggestedPath.isEmpty())
        dialog.selectFile(mSuggestedPath);
    else
        dialog.selectFile(mTitle + mTemplate.filterExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

CView::~CView()
{
    if (mDocument)
        mDocument->RemoveView(this);
}

void CView::SetDocument(CDocument* document)
{
    // Without this, setting the same document again would move the view to the end of the list.
    if (mDocument == document)
        return;
    if (mDocument)
        mDocument->RemoveView(this);
    if (document)
        document->AddView(this);
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, eUpdateHint::Any);
}
