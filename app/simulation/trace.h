#pragma once

#include "app/simulation/steprecord.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class cStateMachine;

// Records kept side by side: each record's step number, current state and
// fired transition, and its values, a fixed number a record, in one array.
struct cTraceChunk
{
    std::vector<long long> steps;
    std::vector<int> current;
    std::vector<cTransitionPlace> fired;
    std::vector<float> values;

    std::size_t Size() const { return steps.size(); }
    // Keeps the first count records.
    void Keep(std::size_t count, std::size_t width);
    void Reserve(std::size_t count, std::size_t width);
};

// The steps of one run since its Reset, as the trace pane shows them and the
// command line writes them: the states' names in machine order, taken when
// the trace begins, and one record per step, the Reset being step 0.
//
// The records are kept in chunks of a fixed number of records. A full chunk
// is sealed, never changed again, and shared with every trace that follows
// this one, so a follow copies the sealed chunks' pointers and the records of
// the one chunk still open; forgetting old steps drops whole chunks.
class cTrace
{
public:
    // Starts again with the machine's states as the columns and no steps.
    void Begin(const cStateMachine& machine);
    // Appends the machine as it stands now, numbered step, with a value for
    // each of the states the trace began with. Past the limit the oldest
    // half of the steps, rounded up to whole chunks, is forgotten.
    void Record(long long step, const cStateMachine& machine);
    // At most this many values (steps times states) are kept; 0 for no
    // limit (the command line, which writes every step). Set before Begin,
    // it also makes the chunks small enough to forget by.
    void SetValueLimit(std::size_t values) { mValueLimit = values; }
    // Forgets the steps from position count on (Step Back).
    void Truncate(std::size_t count);

    // Makes this trace equal to source, sharing its sealed chunks and
    // copying the records of its open one: how the window keeps the trace it
    // shows beside the one its stepping thread writes. Neither may change
    // while it runs.
    void Follow(const cTrace& source);
    // Changes whenever the trace begins again or forgets its oldest steps,
    // so that a viewer knows its rows are not those it showed.
    unsigned long GetGeneration() const { return mGeneration; }

    const std::vector<std::string>& GetNames() const { return mNames; }
    // The number of records kept.
    std::size_t Size() const { return mSealedRecords + mOpen.Size(); }
    bool IsEmpty() const { return Size() == 0; }
    // The record at position (below Size()), good until this trace changes.
    cStepView At(std::size_t position) const;
    cStepView Front() const { return At(0); }
    cStepView Back() const { return At(Size() - 1); }
    // The chunks this trace no longer holds but may share with a follower
    // that has not followed since: kept until taken, so that the follower's
    // follow never frees them. Taken where freeing them costs nothing seen.
    std::vector<std::shared_ptr<const cTraceChunk>> TakeRetired() { return std::exchange(mRetired, {}); }

    // How many records a chunk holds.
    std::size_t GetChunkRecords() const { return mChunkRecords; }

    // The name of the record's current state; empty when there is none.
    std::string CurrentName(const cStepView& record) const;
    // The transition that fired in the record's step as "SOURCE>TARGET#I";
    // empty when none did.
    std::string FiredName(const cStepView& record) const;
    // The same as the window names it, "Idle → Busy (> 3.000)", with the
    // transition's description as the trace began.
    std::string FiredCaption(const cStepView& record) const;
    // The record as --run prints it, without the line end:
    // "k<TAB>CURRENT<TAB>NAME=VALUE...", "-" standing for no current state.
    std::string RunLine(const cStepView& record) const;
    // The whole trace as CSV (RFC 4180, CR LF line ends): "step,current,fired"
    // and the state names, then a line per record.
    std::string Csv() const;

private:
    // Moves the sealed chunks from position first on to the retired ones.
    void Retire(std::size_t first, std::size_t last);
    // Seals the open chunk and opens an empty one.
    void Seal();
    // Forgets the oldest half of the records, whole chunks where there are.
    void ForgetOldest();

    std::vector<std::string> mNames;
    // Each state's transitions' descriptions, in list order.
    std::vector<std::vector<std::string>> mDescriptions;
    // Values a record: the states the trace began with.
    std::size_t mWidth = 0;
    std::size_t mChunkRecords = 1;
    // Full chunks, oldest first, each of mChunkRecords records.
    std::vector<std::shared_ptr<const cTraceChunk>> mSealed;
    std::size_t mSealedRecords = 0;
    cTraceChunk mOpen;
    std::vector<std::shared_ptr<const cTraceChunk>> mRetired;
    unsigned long mGeneration = 0;
    std::size_t mValueLimit = 0;
};

// field as a CSV field: quoted, with its quotes doubled, when it holds a
// comma, a quote, a CR or a LF; as it is otherwise.
std::string CsvField(const std::string& field);
