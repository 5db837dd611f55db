#include "app/simulation/trace.h"

#include "model/numbertext.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <algorithm>

namespace
{

// Values a chunk holds at most: under glibc's default threshold for mapping
// a block of its own, so that freeing a long trace is a few hundred frees
// into the heap.
constexpr std::size_t kChunkValues = 24 * 1024;

// The current state's position in the machine's list, -1 for none.
int CurrentIndex(const cStateMachine& machine)
{
    const StateList& states = machine.GetStates();
    const cState* current = machine.GetCurrentState().get();
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].get() == current)
            return static_cast<int>(i);
    return -1;
}

} // namespace

void cTraceChunk::Keep(std::size_t count, std::size_t width)
{
    steps.resize(count);
    current.resize(count);
    fired.resize(count);
    values.resize(count * width);
}

void cTraceChunk::Reserve(std::size_t count, std::size_t width)
{
    steps.reserve(count);
    current.reserve(count);
    fired.reserve(count);
    values.reserve(count * width);
}

void cTrace::Begin(const cStateMachine& machine)
{
    ++mGeneration;
    mNames.clear();
    mDescriptions.clear();
    for (const std::shared_ptr<cState>& state : machine.GetStates())
    {
        mNames.push_back(state->GetName());
        std::vector<std::string>& descriptions = mDescriptions.emplace_back();
        for (const std::shared_ptr<cTransition>& transition : state->GetTransitions())
            descriptions.push_back(transition->GetDescription());
    }
    mWidth = mNames.size();
    const std::size_t perStep = std::max<std::size_t>(1, mWidth);
    mChunkRecords = std::max<std::size_t>(1, kChunkValues / perStep);
    // Four chunks or more within the limit, so that its oldest half is
    // whole chunks.
    if (mValueLimit > 0)
        mChunkRecords = std::max<std::size_t>(1, std::min(mChunkRecords, mValueLimit / perStep / 4));
    Retire(0, mSealed.size());
    mSealedRecords = 0;
    mOpen = cTraceChunk();
    mOpen.Reserve(mChunkRecords, mWidth);
}

void cTrace::Retire(std::size_t first, std::size_t last)
{
    const auto begin = mSealed.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = mSealed.begin() + static_cast<std::ptrdiff_t>(last);
    mRetired.insert(mRetired.end(), std::make_move_iterator(begin), std::make_move_iterator(end));
    mSealed.erase(begin, end);
}

void cTrace::Seal()
{
    mSealedRecords += mOpen.Size();
    mSealed.push_back(std::make_shared<const cTraceChunk>(std::move(mOpen)));
    mOpen = cTraceChunk();
    mOpen.Reserve(mChunkRecords, mWidth);
}

void cTrace::Record(long long step, const cStateMachine& machine)
{
    // A step's transition leads from the state current before it, most
    // often to the one current after it.
    const int previous = IsEmpty() ? -1 : Back().current;
    if (mOpen.Size() >= mChunkRecords)
        Seal();
    const int current = CurrentIndex(machine);
    mOpen.steps.push_back(step);
    mOpen.current.push_back(current);
    mOpen.fired.push_back(FiredTransitionPlace(machine, previous, current));
    const StateList& states = machine.GetStates();
    for (std::size_t i = 0; i < mWidth; ++i)
        mOpen.values.push_back(i < states.size() ? states[i]->GetValue() : 0.0f);
    const std::size_t perStep = std::max<std::size_t>(1, mWidth);
    if (mValueLimit > 0 && Size() > 1 && Size() * perStep > mValueLimit)
        ForgetOldest();
}

void cTrace::ForgetOldest()
{
    const std::size_t half = Size() / 2;
    std::size_t chunks = 0;
    while (chunks < mSealed.size() && chunks * mChunkRecords < half)
        ++chunks;
    if (chunks * mChunkRecords >= half)
    {
        Retire(0, chunks);
        mSealedRecords -= chunks * mChunkRecords;
    }
    else
    {
        // A limit set after the trace began: its records are taken apart.
        std::vector<cStepRecord> kept;
        for (std::size_t i = half; i < Size(); ++i)
            kept.push_back(At(i).Copy());
        Retire(0, mSealed.size());
        mSealedRecords = 0;
        mOpen = cTraceChunk();
        for (const cStepRecord& record : kept)
        {
            if (mOpen.Size() >= mChunkRecords)
                Seal();
            mOpen.steps.push_back(record.step);
            mOpen.current.push_back(record.current);
            mOpen.fired.push_back(record.fired);
            mOpen.values.insert(mOpen.values.end(), record.values.begin(), record.values.end());
        }
    }
    // The rows a viewer showed are not the first ones any more.
    ++mGeneration;
}

void cTrace::Truncate(std::size_t count)
{
    if (count >= Size())
        return;
    if (count >= mSealedRecords)
    {
        mOpen.Keep(count - mSealedRecords, mWidth);
        return;
    }
    // Into a sealed chunk, which followers may share: its records kept are
    // copied into the open chunk.
    const std::size_t chunk = count / mChunkRecords;
    const std::size_t within = count % mChunkRecords;
    cTraceChunk open;
    open.Reserve(mChunkRecords, mWidth);
    if (within > 0)
    {
        const cTraceChunk& sealed = *mSealed[chunk];
        open.steps.assign(sealed.steps.begin(), sealed.steps.begin() + static_cast<std::ptrdiff_t>(within));
        open.current.assign(sealed.current.begin(), sealed.current.begin() + static_cast<std::ptrdiff_t>(within));
        open.fired.assign(sealed.fired.begin(), sealed.fired.begin() + static_cast<std::ptrdiff_t>(within));
        open.values.assign(sealed.values.begin(), sealed.values.begin() + static_cast<std::ptrdiff_t>(within * mWidth));
    }
    Retire(chunk, mSealed.size());
    mSealedRecords = chunk * mChunkRecords;
    mOpen = std::move(open);
}

void cTrace::Follow(const cTrace& source)
{
    if (this == &source)
        return;
    if (mGeneration != source.mGeneration || mNames != source.mNames)
    {
        mNames = source.mNames;
        mDescriptions = source.mDescriptions;
        mGeneration = source.mGeneration;
    }
    mWidth = source.mWidth;
    mChunkRecords = source.mChunkRecords;
    mValueLimit = source.mValueLimit;
    mSealed = source.mSealed;
    mSealedRecords = source.mSealedRecords;
    // Assigned in place, so that the storage this trace has is used again.
    mOpen.steps = source.mOpen.steps;
    mOpen.current = source.mOpen.current;
    mOpen.fired = source.mOpen.fired;
    mOpen.values = source.mOpen.values;
}

cStepView cTrace::At(std::size_t position) const
{
    const cTraceChunk* chunk = &mOpen;
    std::size_t i = position - mSealedRecords;
    if (position < mSealedRecords)
    {
        chunk = mSealed[position / mChunkRecords].get();
        i = position % mChunkRecords;
    }
    return cStepView(chunk->steps[i], chunk->current[i], cValueSpan(chunk->values.data() + i * mWidth, mWidth),
                     chunk->fired[i]);
}

std::string cTrace::CurrentName(const cStepView& record) const
{
    if (record.current < 0 || static_cast<std::size_t>(record.current) >= mNames.size())
        return std::string();
    return mNames[static_cast<std::size_t>(record.current)];
}

std::string cTrace::FiredName(const cStepView& record) const
{
    const auto name = [this](int position) {
        return position < 0 || static_cast<std::size_t>(position) >= mNames.size()
                   ? std::string()
                   : mNames[static_cast<std::size_t>(position)];
    };
    if (!record.fired.IsListed())
        return std::string();
    return TransitionName(name(record.fired.state), name(record.fired.target), record.fired.index);
}

std::string cTrace::FiredCaption(const cStepView& record) const
{
    const cTransitionPlace& fired = record.fired;
    if (!fired.IsListed() || static_cast<std::size_t>(fired.state) >= mDescriptions.size() || fired.target < 0 ||
        static_cast<std::size_t>(fired.target) >= mNames.size())
        return std::string();
    const std::vector<std::string>& descriptions = mDescriptions[static_cast<std::size_t>(fired.state)];
    if (static_cast<std::size_t>(fired.index) >= descriptions.size())
        return std::string();
    return mNames[static_cast<std::size_t>(fired.state)] + " \u2192 " + mNames[static_cast<std::size_t>(fired.target)] +
           " (" + descriptions[static_cast<std::size_t>(fired.index)] + ')';
}

std::string cTrace::RunLine(const cStepView& record) const
{
    std::string line = std::to_string(record.step);
    line += '\t';
    line += record.current < 0 ? std::string("-") : CurrentName(record);
    for (std::size_t i = 0; i < record.values.size() && i < mNames.size(); ++i)
    {
        line += '\t';
        line += mNames[i];
        line += '=';
        line += FormatPrecise(record.values[i]);
    }
    return line;
}

std::string cTrace::Csv() const
{
    std::string text = "step,current,fired";
    for (const std::string& name : mNames)
    {
        text += ',';
        text += CsvField(name);
    }
    text += "\r\n";
    for (std::size_t i = 0; i < Size(); ++i)
    {
        const cStepView record = At(i);
        text += std::to_string(record.step);
        text += ',';
        text += CsvField(CurrentName(record));
        text += ',';
        text += CsvField(FiredName(record));
        for (const float value : record.values)
        {
            text += ',';
            text += FormatPrecise(value);
        }
        text += "\r\n";
    }
    return text;
}

std::string CsvField(const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (const char c : field)
    {
        // The field a"b comes out as "a""b", and a,b as "a,b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}
