#pragma once

#include <string>

// One of the six comparisons a comparator transition applies to its source
// state's value (first argument) and its threshold (second). Plain IEEE
// single-precision comparisons: -0 equals +0, and a NaN value makes only
// "!=" true.
class cComparitor
{
public:
    virtual ~cComparitor() = default;

    virtual bool Compare(float value, float threshold) const = 0;
    virtual std::string GetSymbol() const = 0;
};

class cLessThanComparitor : public cComparitor
{
public:
    bool Compare(float value, float threshold) const override { return value < threshold; }
    std::string GetSymbol() const override { return "<"; }
};

class cLessOrEqualComparitor : public cComparitor
{
public:
    bool Compare(float value, float threshold) const override { return value <= threshold; }
    std::string GetSymbol() const override { return "<="; }
};

class cEqualComparitor : public cComparitor
{
public:
    bool Compare(float value, float threshold) const override { return value == threshold; }
    std::string GetSymbol() const override { return "=="; }
};

class cNotEqualComparitor : public cComparitor
{
public:
    bool Compare(float value, float threshold) const override { return value != threshold; }
    std::string GetSymbol() const override { return "!="; }
};

class cGreaterOrEqualComparitor : public cComparitor
{
public:
    bool Compare(float value, float threshold) const override { return value >= threshold; }
    std::string GetSymbol() const override { return ">="; }
};

class cGreaterThanComparitor : public cComparitor
{
public:
    bool Compare(float value, float threshold) const override { return value > threshold; }
    std::string GetSymbol() const override { return ">"; }
};
