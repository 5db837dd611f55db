#include "app/trust/bytenames.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <memory>

bool NameIsUnicode(const std::string& name)
{
    const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

bool NameStandsForAnother(const QString& path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return false;
    const QFileInfo info(path);
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(QFile::encodeName(info.absolutePath()).constData()),
                                                     closedir);
    if (!folder)
        return false;
    const QString wanted = info.fileName();
    while (const dirent* entry = readdir(folder.get()))
    {
        const std::string name(entry->d_name);
        if (!NameIsUnicode(name) &&
            QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))) == wanted)
            return true;
    }
    return false;
}
