#pragma once

#include "model/firedtransition.h"

#include <cstddef>
#include <vector>

// The machine as one step left it: which state was current (its position in
// the machine's list, or -1 when there is none) and every state's value, in
// the machine's order, and the transition that fired in the step.
struct cStepRecord
{
    long long step = 0;
    int current = -1;
    std::vector<float> values;
    cTransitionPlace fired;
};

// A record's values, borrowed from where they are kept.
class cValueSpan
{
public:
    cValueSpan() = default;
    cValueSpan(const float* data, std::size_t size) : mData(data), mSize(size) {}

    const float* data() const { return mData; }
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    const float* begin() const { return mData; }
    const float* end() const { return mData + mSize; }
    float operator[](std::size_t i) const { return mData[i]; }

private:
    const float* mData = nullptr;
    std::size_t mSize = 0;
};

// One record as it is kept, borrowed: good until what keeps it changes.
struct cStepView
{
    long long step = 0;
    int current = -1;
    cValueSpan values;
    cTransitionPlace fired;

    cStepView() = default;
    cStepView(long long step_, int current_, cValueSpan values_, cTransitionPlace fired_)
        : step(step_), current(current_), values(values_), fired(fired_)
    {
    }
    cStepView(const cStepRecord& record)
        : step(record.step), current(record.current), values(record.values.data(), record.values.size()),
          fired(record.fired)
    {
    }

    // The record as a value of its own.
    cStepRecord Copy() const
    {
        return cStepRecord{step, current, std::vector<float>(values.begin(), values.end()), fired};
    }
};
