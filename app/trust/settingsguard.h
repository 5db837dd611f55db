#pragma once

#include <QString>

// The settings file holds lists that grow (recent files, trusted files) and
// is read whole by the toolkit. Before anything reads it, a file that is not
// a regular file (a pipe would block the start, a device never ends) or is
// larger than any settings file this program writes is set aside for the
// run: the program starts with empty settings and says so.

// The largest settings file the program reads.
constexpr qint64 kLargestSettingsFile = qint64(4) << 20;

// Why the settings file at path cannot be used ("it is not a regular file",
// "it is larger than 4 MiB"); empty when it can, or when there is none.
QString SettingsFileProblem(const QString& path);

// Checks this user's settings file. When it cannot be used, this run keeps
// its settings in an empty folder of its own, and the result is a sentence
// for the status bar; empty when all is well. Also a file the toolkit finds
// damaged is named.
QString GuardSettingsFile();
