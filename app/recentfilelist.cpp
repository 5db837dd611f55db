#include "app/recentfilelist.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace
{
const QString kGroup = QStringLiteral("Recent File List");
constexpr int kLongestMenuPath = 60;
constexpr qsizetype kLongestPath = 4096;
} // namespace

CRecentFileList::CRecentFileList(int size) : mSize(size) {}

QString CRecentFileList::Normalised(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void CRecentFileList::Load(QSettings& settings)
{
    mFiles.clear();
    mIgnored = 0;
    settings.beginGroup(kGroup);
    for (int i = 1; i <= mSize; ++i)
    {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        // A damaged entry longer than any path is ignored.
        if (path.size() > kLongestPath)
        {
            ++mIgnored;
            continue;
        }
        if (!path.isEmpty() && !mFiles.contains(Normalised(path)))
            mFiles.append(Normalised(path));
    }
    settings.endGroup();
}

void CRecentFileList::Save(QSettings& settings) const
{
    settings.beginGroup(kGroup);
    for (int i = 1; i <= mSize; ++i)
    {
        // Keys past the list's end are removed, or dropped entries would come back at the next
        // Load.
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= mFiles.size())
            settings.setValue(key, mFiles.at(i - 1));
        else
            settings.remove(key);
    }
    settings.endGroup();
}

void CRecentFileList::Add(const QString& path)
{
    const QString file = Normalised(path);
    mFiles.removeAll(file);
    mFiles.prepend(file);
    while (mFiles.size() > mSize)
        mFiles.removeLast();
}

void CRecentFileList::Remove(const QString& path)
{
    mFiles.removeAll(Normalised(path));
}

QString CRecentFileList::MenuText(int index, const QString& path)
{
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kLongestMenuPath)
    {
        // Two halves of 28 and the dots make 59 characters, within the limit of 60.
        const int keep = (kLongestMenuPath - 3) / 2;
        shown = shown.left(keep) + QStringLiteral("...") + shown.right(keep);
    }
    // Doubled so that the menu shows it rather than taking an access key; done after shortening,
    // which could cut a pair in two.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}
