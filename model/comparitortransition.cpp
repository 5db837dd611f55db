#include "model/comparitortransition.h"

#include "model/numbertext.h"
#include "model/state.h"

cComparitorTransition::cComparitorTransition(const std::shared_ptr<cState>& source,
                                             const std::shared_ptr<cState>& target, float threshold,
                                             std::unique_ptr<cComparitor> comparitor)
    : cTransition(source, target), mThreshold(threshold), mComparitor(std::move(comparitor))
{
}

bool cComparitorTransition::ShouldTransition()
{
    const cState* const source = SourceIfAlive();
    return source && mComparitor->Compare(source->GetValue(), mThreshold);
}

// The comparators are the program's own, and compare two numbers.
bool cComparitorTransition::RunsOnlyItself() const
{
    return true;
}

std::string cComparitorTransition::GetDescription() const
{
    return mComparitor->GetSymbol() + " " + FormatFixed3(mThreshold);
}
