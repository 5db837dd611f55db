/*
 * Fires or holds back a transition by giving the source state's value and the threshold to the
 * owned comparator.
 */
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
    // The lock keeps the source alive during the comparison. The value goes first: with "<" and 5,
    // a value of 4 fires.
    const std::shared_ptr<cState> source = LockSourceState();
    return source && mComparitor->Compare(source->GetValue(), mThreshold);
}

std::string cComparitorTransition::GetDescription() const
{
    return mComparitor->GetSymbol() + " " + FormatFixed3(mThreshold);
}
