#pragma once

class QString;
class QWidget;

// What the user chose when Save found that another program had changed the
// file.
enum class eOverwrite
{
    Overwrite,
    SaveAs,
    Cancel,
};

// "The file NAME has been changed by another program since it was opened.
// Overwrite it?" with Overwrite, Save As... and Cancel, Cancel the default.
eOverwrite AskOverwriteChangedFile(QWidget* owner, const QString& path);
