#pragma once

#include <string>

// What pressing OK in a script dialog made of the script.
struct cScriptRunResult
{
    enum class Outcome
    {
        // The script ran and bound its name to a new object: the item can be
        // made from it.
        Ran,
        // Parsing, compiling or running it raised; errorText says what.
        Failed,
        // It ran, but left the name unbound or bound to what it was before,
        // so that an item made now would run an older class or none.
        NameNotDefined,
    };

    Outcome outcome = Outcome::Failed;
    std::string errorText;
};

// Runs an edited script in the shared namespace, bounded by the same time
// limit as the scripts of a file being opened.
cScriptRunResult RunEditedScript(const std::string& scriptName, const std::string& scriptText);
