// Machine files as users find them (written by other tools, other versions,
// cut short by a crash): any bytes. Scripts are accepted and never run. A
// machine that loads must also reset, step, describe itself, and survive a
// save and load unchanged: what the reader accepts, the writer must be able
// to give back.
#include "inertscripting.h"

#include "model/state.h"
#include "model/statemachine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{

std::string SaveText(const cStateMachine& machine)
{
    std::ostringstream out;
    machine.Save(out);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseInertScripting();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    cStateMachine machine;
    const bool loaded = machine.Load(in);
    if (loaded != !machine.GetLoadError().IsSet())
    {
        std::fprintf(stderr, "the load result and its recorded reason disagree\n");
        std::abort();
    }
    const std::string saved = loaded ? SaveText(machine) : std::string();

    machine.Reset();
    for (int step = 0; step < 3; ++step)
        machine.Advance();
    std::string dot;
    machine.WriteDot(dot);

    if (loaded)
    {
        std::istringstream again(saved);
        cStateMachine reloaded;
        if (!reloaded.Load(again))
        {
            std::fprintf(stderr, "a saved machine does not load again: %s (line %d)\n",
                         reloaded.GetLoadError().reason.c_str(), reloaded.GetLoadError().line);
            std::abort();
        }
        if (SaveText(reloaded) != saved)
        {
            std::fprintf(stderr, "a saved machine does not save the same after loading\n");
            std::abort();
        }
    }
    return 0;
}
