#include "app/cli/noscripts.h"

#include "model/messagetext.h"
#include "model/scriptcount.h"

#include <ios>
#include <ostream>
#include <sstream>

bool BytesRunNoScripts(const std::string& path, const std::string& data, std::ostream& err)
{
    // Every scripted entry carries the word "Python".
    if (data.find("Python") == std::string::npos)
        return true;
    std::istringstream in(data);
    cScriptCount count;
    try
    {
        count = CountScripts(in);
    }
    catch (const std::ios_base::failure&)
    {
        // Bytes in memory cannot fail to be read; should the count still
        // give up, nothing is loaded.
        err << "mallowick: " << EscapeForMessage(path) << ": not opened: its scripts cannot be counted\n";
        return false;
    }
    if (count.scripts == 0)
        return true;
    err << "mallowick: " << EscapeForMessage(path) << ": not opened: it holds " << count.scripts << " Python script"
        << (count.scripts == 1 ? "" : "s") << ", the first in " << DescribeScriptedEntry(count.first)
        << ", and --no-scripts runs none\n";
    return false;
}
