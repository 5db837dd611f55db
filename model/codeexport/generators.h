#pragma once

#include "model/codeexport/codeexport.h"
#include "model/codeexport/exportedmachine.h"

#include <string>

// The two generators behind ExportMachine, and the spelling helpers they
// share. className has been checked for the language.
namespace codeexport
{

std::string WriteCpp(const cExportedMachine& machine, const std::string& className, const cExportOptions& options);
std::string WritePython(const cExportedMachine& machine, const std::string& className, const cExportOptions& options);

// A name the language takes as a class or enumerator name: an identifier
// that is no keyword (for C++ also no reserved name and no macro of the
// standard headers the code includes).
bool IsCppName(const std::string& name);
bool IsPythonName(const std::string& name);
// A C++ name that also differs from every member the class has (a member
// named like its class would be taken for a constructor).
bool IsCppClassName(const std::string& name);

// A name for a one-line comment: control characters and backslashes (which
// would continue a C++ comment on the next line) escaped, and every byte
// beyond ASCII too unless the text is valid UTF-8.
std::string CommentText(const std::string& text);

bool IsUtf8(const std::string& text);

} // namespace codeexport
