#pragma once

#include <string>

// Implemented by the actions and transitions whose behaviour is a user's
// script (the scripted items of the scripting library), so that the file
// writer can store their script without knowing the script language: it
// writes the type word "Python", the script name and the script text of any
// action or transition that is also a cScriptHolder.
class cScriptHolder
{
public:
    virtual ~cScriptHolder() = default;

    // The script's name, which is also the name of the class it defines.
    virtual const std::string& GetScriptName() const = 0;
    // The script's full text, line breaks as LF (a CR LF pair stored in the
    // text survives a save and load unchanged as well).
    virtual const std::string& GetScript() const = 0;
};
