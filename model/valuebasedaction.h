#pragma once

#include "model/action.h"

// An action that combines its state's value with a fixed parameter. The base
// itself changes nothing; the six arithmetic kinds below do the work, in IEEE
// single precision with no checks (a zero divisor gives an infinity or NaN).
class cValueBasedAction : public cAction
{
public:
    cValueBasedAction(const std::shared_ptr<cState>& state, float parameter);

    void Execute() override;
    std::string GetDescription() const override;
    // A kind that overrides Execute with more than arithmetic says false.
    bool RunsOnlyItself() const override;

    float GetParameter() const { return mParameter; }

protected:
    // Reads the state's value, applies the operation and stores the result;
    // does nothing when the state no longer exists.
    template <typename Operation>
    void Apply(Operation operation);

private:
    float mParameter;
};

// v := v + p
class cAddAction : public cValueBasedAction
{
public:
    using cValueBasedAction::cValueBasedAction;
    void Execute() override;
    std::string GetDescription() const override;
};

// v := v - p
class cSubtractAction : public cValueBasedAction
{
public:
    using cValueBasedAction::cValueBasedAction;
    void Execute() override;
    std::string GetDescription() const override;
};

// v := p - v
class cInverseSubtractAction : public cValueBasedAction
{
public:
    using cValueBasedAction::cValueBasedAction;
    void Execute() override;
    std::string GetDescription() const override;
};

// v := v * p
class cMultiplyAction : public cValueBasedAction
{
public:
    using cValueBasedAction::cValueBasedAction;
    void Execute() override;
    std::string GetDescription() const override;
};

// v := v / p
class cDivideAction : public cValueBasedAction
{
public:
    using cValueBasedAction::cValueBasedAction;
    void Execute() override;
    std::string GetDescription() const override;
};

// v := p / v
class cInverseDivideAction : public cValueBasedAction
{
public:
    using cValueBasedAction::cValueBasedAction;
    void Execute() override;
    std::string GetDescription() const override;
};
