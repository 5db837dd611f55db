#pragma once

#include "model/machinefile.h"

#include <QByteArray>
#include <QString>

#include <string>

// The version of its file that a document holds: the identity (device,
// inode, size, modification time) and the SHA-256 of the bytes it read from
// the file or last wrote there. Telling whether another program has written
// the file since looks at the identity first and reads the file only when
// that differs, so that a file rewritten with the same bytes is not taken
// for a change.
class CDiskVersion
{
public:
    // fingerprint: the SHA-256 of bytes if already known; empty, it is computed.
    void Remember(const QString& path, const cFileIdentity& identity, const std::string& bytes,
                  const QByteArray& fingerprint = {});
    void Forget();
    const QString& GetPath() const { return mPath; }

    // True when the file at path is the remembered file and no longer holds
    // the remembered bytes. A file that is gone is no change (saving makes
    // it anew), nor is any path other than the remembered one.
    bool ChangedOnDisk(const QString& path) const;
    // The identity of what is at the remembered path now.
    cFileIdentity CurrentIdentity() const;

private:
    QString mPath;
    cFileIdentity mIdentity;
    QByteArray mFingerprint;
};
