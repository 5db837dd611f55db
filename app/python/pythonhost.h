#pragma once

#include "app/python/pythonscripts.h"

// The Python scripting itself, over the scripting library: what the module
// library hands out, and what programs that link the scripting use.
cPythonScripts& LinkedPythonScripts();
