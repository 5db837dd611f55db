#include "model/codeexport/codeexport.h"

#include "model/codeexport/generators.h"

#include <cctype>

namespace codeexport
{

std::string CommentText(const std::string& text)
{
    static const char* const digits = "0123456789abcdef";
    const bool utf8 = IsUtf8(text);
    std::string shown;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\' || (byte >= 0x80 && !utf8))
            ((shown += "\\x") += digits[byte >> 4]) += digits[byte & 15];
        else
            shown += c;
    }
    return shown;
}

std::string ClassNameFor(const std::string& fileName)
{
    std::string base = fileName;
    if (const std::size_t slash = base.find_last_of('/'); slash != std::string::npos)
        base.erase(0, slash + 1);
    if (const std::size_t dot = base.find('.'); dot != std::string::npos && dot > 0)
        base.erase(dot);
    std::string name;
    bool wordStarts = true;
    for (const char c : base)
    {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit)
        {
            wordStarts = true;
            continue;
        }
        name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStarts = false;
    }
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        name = "Machine" + name;
    // "none.stm" and the like: names either language keeps for itself.
    if (!IsCppClassName(name) || !IsPythonName(name))
        name += "Machine";
    return name;
}

std::string CppRefusal(const cStateMachine& machine)
{
    cExportedMachine exported;
    std::string error;
    if (!DescribeMachine(machine, exported, error))
        return {};
    const std::string item = FirstScriptedItem(exported);
    if (item.empty())
        return {};
    return "cannot export " + item + " to C++: scripted items need Python (try --export-python)";
}

bool ExportMachine(const cStateMachine& machine, eLanguage language, const cExportOptions& options, std::string& code,
                   std::string& error)
{
    const bool cpp = language == eLanguage::Cpp;
    const std::string className = options.className.empty() ? ClassNameFor(options.sourceName) : options.className;
    if (cpp ? !IsCppClassName(className) : !IsPythonName(className))
    {
        error = "cannot export to " + std::string(cpp ? "C++" : "Python") + ": \"" + className + "\" is not a " +
                (cpp ? "C++" : "Python") + " class name the code can use";
        return false;
    }
    cExportedMachine exported;
    if (!DescribeMachine(machine, exported, error))
        return false;
    if (cpp)
    {
        const std::string item = FirstScriptedItem(exported);
        if (!item.empty())
        {
            error = "cannot export " + item + " to C++: scripted items need Python (try --export-python)";
            return false;
        }
    }
    code = cpp ? WriteCpp(exported, className, options) : WritePython(exported, className, options);
    return true;
}

} // namespace codeexport
