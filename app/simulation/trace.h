#pragma once

#include "app/simulation/steprecord.h"

#include <string>
#include <vector>

class cStateMachine;

// The steps of one run since its Reset, as the trace pane shows them and the
// command line writes them: the states' names in machine order, taken when
// the trace begins, and one record per step, the Reset being step 0.
class cTrace
{
public:
    // Starts again with the machine's states as the columns and no steps.
    void Begin(const cStateMachine& machine);
    // Appends the machine as it stands now, numbered step. Past the limit
    // the oldest half of the steps is forgotten.
    void Record(long long step, const cStateMachine& machine);
    // At most this many values (steps times states) are kept; 0 for no
    // limit (the command line, which writes every step).
    void SetValueLimit(std::size_t values) { mValueLimit = values; }
    // Forgets the steps from position count on (Step Back).
    void Truncate(std::size_t count);

    // Makes this trace equal to source by copying only what source has
    // gained since the last follow, where it can: how the window keeps the
    // trace it shows beside the one its stepping thread writes.
    void Follow(const cTrace& source);
    // Changes whenever the trace begins again, so that a follower knows to
    // copy it whole.
    unsigned long GetGeneration() const { return mGeneration; }

    const std::vector<std::string>& GetNames() const { return mNames; }
    const std::vector<cStepRecord>& GetRecords() const { return mRecords; }
    bool IsEmpty() const { return mRecords.empty(); }

    // The name of the record's current state; empty when there is none.
    std::string CurrentName(const cStepRecord& record) const;
    // The transition that fired in the record's step as "SOURCE>TARGET#I";
    // empty when none did.
    std::string FiredName(const cStepRecord& record) const;
    // The same as the window names it, "Idle → Busy (> 3.000)", with the
    // transition's description as the trace began.
    std::string FiredCaption(const cStepRecord& record) const;
    // The record as --run prints it, without the line end:
    // "k<TAB>CURRENT<TAB>NAME=VALUE...", "-" standing for no current state.
    std::string RunLine(const cStepRecord& record) const;
    // The whole trace as CSV (RFC 4180, CR LF line ends): "step,current,fired"
    // and the state names, then a line per record.
    std::string Csv() const;

private:
    std::vector<std::string> mNames;
    // Each state's transitions' descriptions, in list order.
    std::vector<std::vector<std::string>> mDescriptions;
    std::vector<cStepRecord> mRecords;
    unsigned long mGeneration = 0;
    std::size_t mValueLimit = 0;
};

// field as a CSV field: quoted, with its quotes doubled, when it holds a
// comma, a quote, a CR or a LF; as it is otherwise.
std::string CsvField(const std::string& field);
