/*
 * Counts the Python scripts in a machine file before it is loaded, so that a file holding one can
 * be refused without running it.
 */
#include "app/cli/noscripts.h"

#include "model/scriptcount.h"

#include <fstream>
#include <ios>
#include <ostream>

bool FileRunsNoScripts(const std::string& path, std::ostream& err)
{
    // With no file named, as when the editor opens empty, there is nothing to count.
    if (path.empty())
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true;
    cScriptCount count;
    try
    {
        count = CountScripts(in);
    }
    catch (const std::ios_base::failure&)
    {
        // The load that follows fails on the same read and reports it.
        return true;
    }
    if (count.scripts == 0)
        return true;
    err << "mallowick: " << path << ": not opened: it holds " << count.scripts << " Python script"
        << (count.scripts == 1 ? "" : "s") << ", the first in " << DescribeScriptedEntry(count.first)
        << ", and --no-scripts runs none\n";
    return false;
}
