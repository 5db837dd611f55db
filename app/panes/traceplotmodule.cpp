#include "app/panes/traceplotmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace
{
QString& PlotModuleFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void SetPlotModuleFolder(const QString& folder)
{
    PlotModuleFolder() = folder;
}

const cTracePlotModule& LoadTracePlotModule()
{
    static const cTracePlotModule module = [] {
        cTracePlotModule loaded;
        // The executable's own folder, as the system reports it: never the
        // current folder or a path the environment could change.
        const QString folder = PlotModuleFolder().isEmpty()
                                   ? QDir(QCoreApplication::applicationDirPath()).filePath("../lib/mallowick")
                                   : PlotModuleFolder();
        QLibrary library(QDir(folder).filePath("libmallowick_traceplot.so"));
        if (!library.load())
        {
            loaded.error = library.errorString();
            return loaded;
        }
        loaded.make = reinterpret_cast<MakeTracePlotFunction>(library.resolve(kMakeTracePlotName));
        loaded.draw = reinterpret_cast<DrawTracePlotFunction>(library.resolve(kDrawTracePlotName));
        if (loaded.make == nullptr || loaded.draw == nullptr)
        {
            loaded.error = library.errorString();
            loaded.make = nullptr;
            loaded.draw = nullptr;
            library.unload();
        }
        return loaded;
    }();
    return module;
}
