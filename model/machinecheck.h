#pragma once

#include "model/machinefile.h"

#include <filesystem>
#include <string>
#include <vector>

class cState;
class cStateMachine;
class cTransition;

// One thing a machine's structure says can never work ("Idle: unreachable
// from the first state"), or, as a note, something that may be meant but is
// worth a look. Found from the machine alone: no script runs.
struct cMachineFinding
{
    // A note does not make the machine fail a check.
    bool note = false;
    // The state the finding is about, or the source of its transition.
    const cState* state = nullptr;
    // The transition it is about; null when it is about the state.
    const cTransition* transition = nullptr;
    // "STATE" or "STATE>TARGET#I".
    std::string where;
    std::string what;

    // "WHERE: WHAT", a note with "note: " before it.
    std::string Line() const;
};

// The machine's findings in machine order (a state's own, then those of its
// transitions in list order), then its notes in machine order:
// - "unreachable from the first state": no chain of transitions leads there
//   from the first state (every transition counts, whether it can fire or
//   not);
// - "never fires: its threshold is nan", for a comparator transition other
//   than "!=" with a NaN threshold;
// - "never fires: no value is beyond infinity", for "> inf" and "< -inf";
// - "never fires: an earlier transition always fires first", for a
//   comparator transition whose condition, for every float value including
//   NaN and the infinities, implies that of one earlier comparator
//   transition of the same state (scripted transitions are never compared);
// - note "a name used twice", at each later state of a name;
// - note "no transition, no action", for a state with neither.
std::vector<cMachineFinding> CheckMachine(const cStateMachine& machine);

// Reads a machine file as ReadMachineFile does, but runs none of its scripts:
// each scripted item is read as a stand-in that never fires and does
// nothing. For looking at a machine's structure.
eFileRead ReadMachineFileUnrun(cStateMachine& machine, const std::filesystem::path& path, std::string& problem);
