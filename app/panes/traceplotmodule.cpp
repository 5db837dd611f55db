#include "app/panes/traceplotmodule.h"

#include "app/modulelibrary.h"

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
        const CModuleEntries found =
            LoadModuleEntries(ModuleLibraryFolder(PlotModuleFolder()), "libmallowick_traceplot.so",
                              {kMakeTracePlotName, kDrawTracePlotName});
        loaded.error = found.error;
        if (!found.entries.empty())
        {
            loaded.make = reinterpret_cast<MakeTracePlotFunction>(found.entries[0]);
            loaded.draw = reinterpret_cast<DrawTracePlotFunction>(found.entries[1]);
        }
        return loaded;
    }();
    return module;
}
