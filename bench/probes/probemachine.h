#pragma once

#include "probeoptions.h"

#include "model/statemachine.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace probe
{
// Reads the machine file at path into machine and resets it, as the editor
// opens a file; a file that does not read whole ends the probe with status 2.
inline void LoadAndReset(const char* path, cStateMachine& machine)
{
    std::istringstream in(ReadFile(path));
    if (!machine.Load(in))
    {
        std::fprintf(stderr, "%s: %s\n", path, machine.GetLoadError().reason.c_str());
        std::exit(2);
    }
    machine.Reset();
}
} // namespace probe
