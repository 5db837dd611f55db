#pragma once

class QString;

// The application's commands that the main window carries out for it: New,
// Open, opening a named file, and the about box.
class CFileCommands
{
public:
    virtual ~CFileCommands() = default;

    virtual void OnFileNew() = 0;
    virtual void OnFileOpen() = 0;
    virtual void OnAppAbout() = 0;
    // Opens path into the document and tells the user what went wrong while
    // reading it; false, with the document as it was, when nothing was
    // opened. Asking to save changes is the caller's.
    virtual bool OpenDocumentFile(const QString& path) = 0;
};
