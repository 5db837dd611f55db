#pragma once

#include "model/loaderror.h"

#include <cstddef>
#include <iosfwd>
#include <string>

// One "Python" entry of a machine file, as the user would look for it.
struct cScriptedEntry
{
    enum class eKind
    {
        EnterAction,
        IterateAction,
        ExitAction,
        Transition,
    };

    eKind kind = eKind::EnterAction;
    std::string scriptName;
    // The listed state whose block holds the entry.
    std::string stateName;
};

// What opening a machine file would run, found without running anything.
struct cScriptCount
{
    // The "Python" entries the reader reaches: a load that stops early runs
    // none of the scripts after the place where it stops.
    std::size_t scripts = 0;
    // The first of them, in file order; meaningful when scripts > 0.
    cScriptedEntry first;
    // Why and where the reader stops, exactly as a real load reports it
    // (empty when the whole file reads). A script that would fail to compile
    // or run is not found: nothing is run to find it.
    cLoadError error;
};

// Reads a whole machine file with the machine reader's own rules, but runs no
// script and creates no scripted item: each "Python" entry is counted where
// a real load would run it. Affects the current thread only: the script
// support registered for real loads stays as it is. Throws what the stream
// throws, as a real load does.
cScriptCount CountScripts(std::istream& in);

// "the Iterate action \"Decay\" of state \"Busy\"", "the transition \"Heater\"
// from state \"Idle\"".
std::string DescribeScriptedEntry(const cScriptedEntry& entry);
