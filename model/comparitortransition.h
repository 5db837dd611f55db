#pragma once

#include "model/comparitor.h"
#include "model/transition.h"

#include <memory>

// Fires when the source state's value compares true against a fixed
// threshold. Describes itself as the comparator's symbol, a blank and the
// threshold with three decimals ("< 5.000"); the file writer stores the
// comparator's symbol as the transition's kind word.
class cComparitorTransition : public cTransition
{
public:
    // Takes ownership of the comparator, which must not be null.
    cComparitorTransition(const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target, float threshold,
                          std::unique_ptr<cComparitor> comparitor);

    // False when the source state no longer exists.
    bool ShouldTransition() override;
    bool RunsOnlyItself() const override;
    std::string GetDescription() const override;

    float GetThreshold() const { return mThreshold; }
    const cComparitor& GetComparitor() const { return *mComparitor; }

private:
    float mThreshold;
    std::unique_ptr<cComparitor> mComparitor;
};
