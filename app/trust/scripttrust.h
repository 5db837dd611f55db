#pragma once

#include "model/machinefile.h"

#include <QByteArray>

#include <functional>
#include <string>

class QMainWindow;
class QString;
class QWidget;

// Opening a machine file runs every script in it. Before the window loads a
// file into its document (File > Open, the command line's file, a recent
// file, a dropped file, a revert), it calls ConfirmTrustBeforeOpening: a file
// that holds Python scripts and is not trusted is loaded only once the user
// says so in a warning box. The command-line tasks do not ask.

// The file is read once (ReadFileForOpening): the bytes read are what is
// counted, hashed, trusted and then loaded, whatever path names meanwhile.

// Reads path whole through one descriptor: regular files only, never
// waiting on a pipe.
cMachineFileBytes ReadFileForOpening(const QString& path);

// True when bytes, read from path, may be loaded now: they hold no Python
// script (the reader's words are scanned without running any), they are
// trusted for that file, or the user chose "Open and Run Scripts", which
// trusts them from then on. False when the user cancelled: nothing was
// loaded or run, and the current document must stay. Bytes that could not be
// read are for the document to report: true. The SHA-256 of bytes that were
// read goes to fingerprint, if given, for the document to keep
// (CStateMachineDoc::OpenBytes): the bytes are hashed once; known, when not
// empty, is that SHA-256 taken already (StartReadAhead).
bool ConfirmTrustBeforeOpening(QWidget* owner, const QString& path, const cMachineFileBytes& bytes,
                               QByteArray* fingerprint = nullptr, const QByteArray& known = {});

// After the window saved path: written, the bytes it wrote there, are
// trusted for that file.
void TrustSavedFile(const QString& path, const std::string& written);

// For tests: runs between the trust check and the load of every file the
// window opens; empty to run nothing.
void SetAfterTrustCheck(std::function<void()> hook);
void RunAfterTrustCheck();

// Edit > Forget Trusted Files: every file the user trusted asks again before
// its scripts run; the status bar of frame says so.
void OnForgetTrustedFiles(QMainWindow& frame);
