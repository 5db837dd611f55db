#pragma once

#include <QByteArray>
#include <QString>

// The machine files whose scripts the user has let run, remembered in the
// settings by canonical path and the SHA-256 of their bytes: a file stays
// trusted only while it holds the very bytes it was trusted with. The
// bundled examples are trusted by their bytes wherever a copy lies.
class CTrustedFiles
{
public:
    // The file's fingerprint: SHA-256 of its bytes, in lower-case hex.
    static QByteArray Fingerprint(const QByteArray& bytes);

    // True when the file at canonicalPath, holding bytes with this
    // fingerprint, was trusted, or those bytes are a bundled example's.
    static bool IsTrusted(const QString& canonicalPath, const QByteArray& fingerprint);
    // Remembers the file with these bytes, in place of what was remembered
    // for that path before; the oldest of more than a thousand files goes.
    static void Trust(const QString& canonicalPath, const QByteArray& fingerprint);
    // Forgets every file the user trusted (the bundled examples stay).
    static void ForgetAll();
    // What was wrong with the list in the settings when it was last read
    // (it was then ignored), for the status bar; cleared. Empty when sound.
    static QString TakeProblem();
    // How many files are remembered.
    static int Count();
};
