#include "app/modulelibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

QString ModuleLibraryFolder(const QString& chosen)
{
    return chosen.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath("../lib/mallowick") : chosen;
}

CModuleEntries LoadModuleEntries(const QString& folder, const QString& fileName,
                                 std::initializer_list<const char*> names)
{
    CModuleEntries loaded;
    QLibrary library(QDir(folder).filePath(fileName));
    if (!library.load())
    {
        loaded.error = library.errorString();
        return loaded;
    }
    for (const char* name : names)
    {
        void* const entry = reinterpret_cast<void*>(library.resolve(name));
        if (entry == nullptr)
        {
            loaded.error = library.errorString();
            loaded.entries.clear();
            library.unload();
            return loaded;
        }
        loaded.entries.push_back(entry);
    }
    return loaded;
}
