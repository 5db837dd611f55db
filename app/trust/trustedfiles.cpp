#include "app/trust/trustedfiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QList>
#include <QSettings>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace
{
// These three names are the stored format: with any of them changed, entries saved earlier are no
// longer found.
constexpr const char* kGroup = "TrustedFiles";
constexpr const char* kPath = "path";
constexpr const char* kFingerprint = "sha256";
// The list keeps the files trusted last; one trusted long before that asks
// again, which costs the user one answer.
constexpr qsizetype kMostFiles = 1000;

// SHA-256 of each bundled example as the build found it.
constexpr std::array<std::string_view, MALLOWICK_BUNDLED_EXAMPLE_COUNT> kBundledExamples{
#include "app/trust/bundledexamples.inc"
};

struct cEntry
{
    QString path;
    QByteArray fingerprint;
};

QString& Problem()
{
    static QString problem;
    return problem;
}

QList<cEntry> ReadEntries(QSettings& settings)
{
    QList<cEntry> entries;
    const int size = settings.beginReadArray(kGroup);
    // A damaged list is ignored; trusting a file again writes a sound one.
    if (size < 0 || size > kMostFiles)
    {
        settings.endArray();
        Problem() = QCoreApplication::translate("TrustedFiles",
                                                "The list of trusted files in the settings is damaged and is ignored: "
                                                "files with scripts ask again before they run.");
        return entries;
    }
    for (int i = 0; i < size; ++i)
    {
        settings.setArrayIndex(i);
        entries.append({settings.value(kPath).toString(), settings.value(kFingerprint).toByteArray()});
    }
    settings.endArray();
    return entries;
}

void WriteEntries(QSettings& settings, const QList<cEntry>& entries)
{
    // Removes the old keys first, so that none beyond the new size linger.
    settings.remove(kGroup);
    settings.beginWriteArray(kGroup, static_cast<int>(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
    {
        settings.setArrayIndex(i);
        settings.setValue(kPath, entries[i].path);
        settings.setValue(kFingerprint, entries[i].fingerprint);
    }
    settings.endArray();
}

// Compares the text exactly, so the fingerprint must be in the form Fingerprint returns.
bool IsBundledExample(const QByteArray& fingerprint)
{
    const std::string_view wanted(fingerprint.constData(), static_cast<std::size_t>(fingerprint.size()));
    return std::find(kBundledExamples.begin(), kBundledExamples.end(), wanted) != kBundledExamples.end();
}
} // namespace

QByteArray CTrustedFiles::Fingerprint(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool CTrustedFiles::IsTrusted(const QString& canonicalPath, const QByteArray& fingerprint)
{
    // Comes before the path check, so a bundled example passes even with an empty path.
    if (IsBundledExample(fingerprint))
        return true;
    if (canonicalPath.isEmpty())
        return false;
    QSettings settings;
    const QList<cEntry> entries = ReadEntries(settings);
    return std::any_of(entries.begin(), entries.end(), [&](const cEntry& entry) {
        return entry.path == canonicalPath && entry.fingerprint == fingerprint;
    });
}

void CTrustedFiles::Trust(const QString& canonicalPath, const QByteArray& fingerprint)
{
    if (canonicalPath.isEmpty())
        return;
    QSettings settings;
    QList<cEntry> entries = ReadEntries(settings);
    // Dropping the path's old entry and appending a new one keeps one entry per path and makes it
    // the newest.
    entries.removeIf([&](const cEntry& entry) { return entry.path == canonicalPath; });
    entries.append({canonicalPath, fingerprint});
    // With 1001 entries, one is removed from the front, the oldest.
    if (entries.size() > kMostFiles)
        entries.remove(0, entries.size() - kMostFiles);
    WriteEntries(settings, entries);
}

void CTrustedFiles::ForgetAll()
{
    QSettings settings;
    settings.remove(kGroup);
}

QString CTrustedFiles::TakeProblem()
{
    return std::exchange(Problem(), QString());
}

int CTrustedFiles::Count()
{
    QSettings settings;
    return static_cast<int>(ReadEntries(settings).size());
}
