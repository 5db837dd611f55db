// Mallowick's Advance of a machine whose Iterate action is a Python script,
// with the real interpreter: load, Reset, then timed batches of steps. With
// --versus-capi, each round also times the same method called from a plain
// C-API loop (capicounter.h), in the same process and interpreter.
// usage: probe_scripted_advance MACHINE.stm [--steps N] [--repeat R] [--versus-capi]
#include "probeoptions.h"

#include "capicounter.h"
#include "model/statemachine.h"
#include "scripting/pythonscripting.h"

#include <memory>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MACHINE.stm [--steps N] [--repeat R] [--versus-capi]\n", argv[0]);
        return 2;
    }
    const long steps = probe::Option(argc, argv, "--steps", 300'000);
    const long repeat = probe::Option(argc, argv, "--repeat", 7);
    const bool versus = probe::Flag(argc, argv, "--versus-capi");
    if (!RegisterPythonScripting())
    {
        std::fprintf(stderr, "the Python interpreter does not start\n");
        return 2;
    }
    {
        std::istringstream in(probe::ReadFile(argv[1]));
        auto machine = std::make_unique<cStateMachine>();
        if (!machine->Load(in))
        {
            std::fprintf(stderr, "%s: %s\n", argv[1], machine->GetLoadError().reason.c_str());
            return 2;
        }
        PyObject* counter = versus ? capicounter::MakeCounter() : nullptr;
        if (versus && (!counter || capicounter::CallBatch(counter, steps / 10) < 0))
        {
            PyErr_Print();
            return 2;
        }
        machine->Reset();
        for (long i = 0; i < steps / 10; ++i)
            machine->Advance();
        for (long r = 0; r < repeat; ++r)
        {
            const auto start = probe::Clock::now();
            for (long i = 0; i < steps; ++i)
                machine->Advance();
            const double ours = probe::NanosecondsSince(start, steps);
            if (!versus)
            {
                std::printf("%.2f\n", ours);
                continue;
            }
            const double theirs = capicounter::CallBatch(counter, steps);
            if (theirs < 0)
            {
                PyErr_Print();
                return 2;
            }
            std::printf("%.2f %.2f\n", ours, theirs);
        }
        Py_XDECREF(counter);
    }
    UnregisterPythonScripting();
}
