#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The files opened or saved last, newest first, at most a fixed number of
// them, kept in the settings as "Recent File List/File1", "File2", ...
class CRecentFileList
{
public:
    explicit CRecentFileList(int size);

    // Entries that cannot be paths (damaged settings) are left out; Ignored
    // counts them.
    void Load(QSettings& settings);
    int Ignored() const { return mIgnored; }
    void Save(QSettings& settings) const;

    // Puts the file first (once, whatever its spelling was before), dropping
    // the oldest when the list is full.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& GetFiles() const { return mFiles; }

    // A menu entry's text: its number as the access key and the file's name,
    // shortened in the middle when it is long.
    static QString MenuText(int index, const QString& path);

private:
    static QString Normalised(const QString& path);

    int mSize;
    QStringList mFiles;
    int mIgnored = 0;
};
