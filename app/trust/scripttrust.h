#pragma once

class QMainWindow;
class QString;
class QWidget;

// Opening a machine file runs every script in it. Before the window loads a
// file into its document (File > Open, the command line's file, a recent
// file, a dropped file, a revert), it calls ConfirmTrustBeforeOpening: a file
// that holds Python scripts and is not trusted is loaded only once the user
// says so in a warning box. The command-line tasks do not ask.

// True when path may be loaded now: it holds no Python script (the reader's
// words are scanned without running any), it is trusted, or the user chose
// "Open and Run Scripts", which trusts it from then on. False when the user
// cancelled: nothing was loaded or run, and the current document must stay.
// A file that cannot be read is for the document to report: true.
bool ConfirmTrustBeforeOpening(QWidget* owner, const QString& path);

// After the window saved path: the file as written is trusted.
void TrustSavedFile(const QString& path);

// Edit > Forget Trusted Files: every file the user trusted asks again before
// its scripts run; the status bar of frame says so.
void OnForgetTrustedFiles(QMainWindow& frame);
