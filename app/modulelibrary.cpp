#include "app/modulelibrary.h"

#include "app/programlibraries.h"

#include <QDir>
#include <QLibrary>

QString ModuleLibraryFolder(const QString& chosen)
{
    return chosen.isEmpty() ? QString::fromStdString(ProgramLibraryFolder().string()) : chosen;
}

CModuleEntries LoadModuleEntries(const QString& folder, const QString& fileName,
                                 std::initializer_list<const char*> names)
{
    CModuleEntries loaded;
    if (folder.isEmpty())
    {
        loaded.error = QStringLiteral("the program's own folder is not known");
        return loaded;
    }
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
