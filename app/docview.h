#pragma once

#include "app/updatehints.h"

#include <QObject>
#include <QString>

#include <vector>

class CView;
class QWidget;

// What a document type is called and how its files are found: the window
// title after the document's title, the file dialogs' filter, the default
// extension and the name desktops register the type under.
struct CDocTemplate
{
    QString windowTitle;
    QString untitledName;
    QString filterName;
    QString filterExtension;
    QString fileTypeId;
};

// The part of a document that every document has: its views, its file name
// and title, and whether it holds changes not yet saved. The standard file
// commands (save, save as, asking to save) live here; the derived document
// reads and writes its own data.
class CDocument : public QObject
{
    Q_OBJECT

public:
    explicit CDocument(const CDocTemplate& docTemplate);
    ~CDocument() override;

    const CDocTemplate& GetDocTemplate() const { return mTemplate; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return mViews; }
    // Every view except sender refreshes from the document; hint says why.
    void UpdateAllViews(CView* sender, eUpdateHint hint = eUpdateHint::Any);
    // After New or Open: every view builds itself afresh.
    void SendInitialUpdate();

    const QString& GetPathName() const { return mPathName; }
    // Also makes the file's name the document's title.
    void SetPathName(const QString& path);
    const QString& GetTitle() const { return mTitle; }
    void SetTitle(const QString& title);
    // The file Save As offers while the document has no path of its own;
    // cleared when the path is set.
    void SetSuggestedPath(const QString& path) { mSuggestedPath = path; }

    bool IsModified() const { return mModified; }
    void SetModifiedFlag(bool modified = true);

    // The base empties the path and the modified flag and names the
    // document after the template's untitled name.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path) = 0;
    // On false, GetSaveError() says why: a sentence for the user that names
    // the file and the reason.
    virtual bool OnSaveDocument(const QString& path) = 0;
    // True when path is the document's file and another program wrote it
    // since the document read or saved it: Save then asks before it
    // overwrites. The base knows of no file.
    virtual bool ChangedOnDisk(const QString& path) const;

    // Asks whether to save changes; false means the user cancelled, or the
    // save they asked for failed.
    bool SaveModified(QWidget* owner);
    // Save: to the document's file, or as a new file when it has none.
    bool DoFileSave(QWidget* owner);
    // Save As when path is empty. After a failure the document keeps its
    // old path and modified state and the user has been told why.
    bool DoSave(QWidget* owner, const QString& path);

    const QString& GetSaveError() const { return mSaveError; }

Q_SIGNALS:
    // The title, the path or the modified flag changed.
    void TitleChanged();

protected:
    void SetSaveError(const QString& reason) { mSaveError = reason; }

private:
    QString AskSavePath(QWidget* owner) const;

    const CDocTemplate& mTemplate;
    std::vector<CView*> mViews;
    QString mPathName;
    QString mTitle;
    QString mSuggestedPath;
    QString mSaveError;
    bool mModified = false;
};

// A window showing a document. The document tells its views to update;
// a view never changes what it is shown without the document saying so.
class CView
{
public:
    CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    virtual ~CView();

    CDocument* GetDocument() const { return mDocument; }
    // Registers the view with document (and leaves the previous one).
    void SetDocument(CDocument* document);

    // The first update after New or Open; the base runs OnUpdate.
    virtual void OnInitialUpdate();
    // sender is the view that caused the update, or none; hint says what
    // changed.
    virtual void OnUpdate(CView* sender, eUpdateHint hint) = 0;

private:
    friend class CDocument;
    CDocument* mDocument = nullptr;
};
