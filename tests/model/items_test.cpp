#include "model/comparitortransition.h"
#include "model/numbertext.h"
#include "model/state.h"
#include "model/valuebasedaction.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <limits>
#include <map>
#include <random>

namespace
{

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using ActionMaker = std::function<std::shared_ptr<cAction>(const std::shared_ptr<cState>&, float)>;

// Hides the action class behind one function type, so that actions of different classes can stand
// in the same table of cases.
template <typename Action>
ActionMaker Make()
{
    return [](const std::shared_ptr<cState>& state, float parameter) {
        return std::make_shared<Action>(state, parameter);
    };
}

// Same float, telling -0 from +0 and taking any NaN for any NaN.
bool SameFloat(float expected, float actual)
{
    // NaN is unequal even to itself, so == would reject a correct NaN result.
    if (std::isnan(expected))
        return std::isnan(actual);
    // 0 == -0 holds in IEEE arithmetic, so the sign bit is compared too. Otherwise 0 * -1 giving
    // +0 would pass for the expected -0.
    return expected == actual && std::signbit(expected) == std::signbit(actual);
}

struct ArithmeticCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest takes in names.
    const char* name;
    ActionMaker make;
    float value;
    float parameter;
    float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArithmeticCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ArithmeticCase& c, std::ostream* os)
{
    *os << c.name;
}

class Arithmetic : public ::testing::TestWithParam<ArithmeticCase>
{};

} // namespace

TEST_P(Arithmetic, ComputesInSinglePrecision)
{
    const ArithmeticCase& c = GetParam();
    auto state = std::make_shared<cState>(c.value, "S");
    c.make(state, c.parameter)->Execute();
    EXPECT_PRED2(SameFloat, c.expected, state->GetValue()) << c.name;
}

// The Inverse actions swap the operands: with value 2 and parameter 10, Subtract gives 2 - 10 = -8
// and InverseSubtract 10 - 2 = 8. AddOverflows expects infinity because 6e38 is above the largest
// float, about 3.4e38. The zero divisors come with both signs, since the sign of the zero decides
// the sign of the infinity.
INSTANTIATE_TEST_SUITE_P(
    Actions, Arithmetic,
    ::testing::Values(ArithmeticCase{"Add", Make<cAddAction>(), 2, 1.5f, 3.5f},
                      ArithmeticCase{"AddSinglePrecision", Make<cAddAction>(), 0.1f, 0.2f, 0.1f + 0.2f},
                      ArithmeticCase{"AddOverflows", Make<cAddAction>(), 3e38f, 3e38f, kInf},
                      ArithmeticCase{"Subtract", Make<cSubtractAction>(), 2, 10, -8},
                      ArithmeticCase{"InverseSubtract", Make<cInverseSubtractAction>(), 2, 10, 8},
                      ArithmeticCase{"Multiply", Make<cMultiplyAction>(), 2, -3, -6},
                      ArithmeticCase{"MultiplyZeroByMinusOne", Make<cMultiplyAction>(), 0, -1, -0.0f},
                      ArithmeticCase{"MultiplyInfinityByZero", Make<cMultiplyAction>(), kInf, 0, kNaN},
                      ArithmeticCase{"Divide", Make<cDivideAction>(), 1, 4, 0.25f},
                      ArithmeticCase{"DivideByPlusZero", Make<cDivideAction>(), 1, 0.0f, kInf},
                      ArithmeticCase{"DivideByMinusZero", Make<cDivideAction>(), 1, -0.0f, -kInf},
                      ArithmeticCase{"DivideNegativeByPlusZero", Make<cDivideAction>(), -1, 0.0f, -kInf},
                      ArithmeticCase{"DivideZeroByZero", Make<cDivideAction>(), 0, 0, kNaN},
                      ArithmeticCase{"InverseDivide", Make<cInverseDivideAction>(), 4, 10, 2.5f},
                      ArithmeticCase{"InverseDivideByPlusZeroValue", Make<cInverseDivideAction>(), 0.0f, 1, kInf},
                      ArithmeticCase{"InverseDivideByMinusZeroValue", Make<cInverseDivideAction>(), -0.0f, 1, -kInf},
                      ArithmeticCase{"InverseDivideZeroByZero", Make<cInverseDivideAction>(), 0, 0, kNaN},
                      ArithmeticCase{"NaNPropagatesThroughAdd", Make<cAddAction>(), kNaN, 1, kNaN},
                      ArithmeticCase{"NaNPropagatesThroughMultiplyByZero", Make<cMultiplyAction>(), kNaN, 0, kNaN},
                      ArithmeticCase{"InfinityPropagatesThroughSubtract", Make<cSubtractAction>(), kInf, 1e30f, kInf},
                      ArithmeticCase{"InfinityMinusInfinity", Make<cSubtractAction>(), kInf, kInf, kNaN},
                      ArithmeticCase{"InverseSubtractFromInfinity", Make<cInverseSubtractAction>(), 5, -kInf, -kInf}),
    [](const ::testing::TestParamInfo<ArithmeticCase>& info) { return std::string(info.param.name); });

TEST(Arithmetic, InverseDivideOfZeroThenMultiplyByZeroGivesNaN)
{
    auto state = std::make_shared<cState>(0, "S");
    // 1 / 0 leaves +infinity in the state, and the next action works on that: infinity * 0 is NaN,
    // not 0. An action that cleaned up infinities or took a shortcut for a zero factor would fail
    // here.
    cInverseDivideAction(state, 1).Execute();
    EXPECT_EQ(state->GetValue(), kInf);
    cMultiplyAction(state, 0).Execute();
    EXPECT_TRUE(std::isnan(state->GetValue()));
}

TEST(Arithmetic, AnActionWhoseStateIsGoneDoesNothing)
{
    auto state = std::make_shared<cState>(1, "S");
    cAddAction action(state, 1);
    // Drops the test's own reference. LockState coming back empty shows that the action does not
    // keep its state alive, so Execute has to cope with a state that is gone.
    state.reset();
    action.Execute();
    EXPECT_FALSE(action.LockState());
}

namespace
{

struct ComparisonCase
{
    std::shared_ptr<cComparitor> comparitor;
    float value;
    float threshold;
    bool expected;
};

// Names a float for case labels. NaN, the infinities and -0 are spelled here by hand, so the
// labels for these do not rest on the formatter that other tests in this program check.
std::string Spell(float f)
{
    if (std::isnan(f))
        return "nan";
    if (std::isinf(f))
        return f > 0 ? "inf" : "-inf";
    return (std::signbit(f) && f == 0) ? "-0" : FormatGeneral(f);
}

std::vector<ComparisonCase> ComparisonCases()
{
    // The order must match the columns of answers below, because the loop pairs all[i] with
    // answers[i]. The comparators are shared by the rows rather than made anew for each case.
    const std::vector<std::shared_ptr<cComparitor>> all = {
        std::make_shared<cLessThanComparitor>(),       std::make_shared<cLessOrEqualComparitor>(),
        std::make_shared<cEqualComparitor>(),          std::make_shared<cNotEqualComparitor>(),
        std::make_shared<cGreaterOrEqualComparitor>(), std::make_shared<cGreaterThanComparitor>()};
    // Expected answers in the order <, <=, ==, !=, >=, >.
    const struct
    {
        float value;
        float threshold;
        // A row with a NaN on either side is true for != alone. Rows with 0 and -0 count as equal,
        // and infinity equals itself but exceeds the finite 3.4e38.
        bool answers[6];
    } rows[] = {
        {5, 5, {false, true, true, false, true, false}},
        {4.9999f, 5, {true, true, false, true, false, false}},
        {5.0001f, 5, {false, false, false, true, true, true}},
        {kNaN, 5, {false, false, false, true, false, false}},
        {kNaN, kNaN, {false, false, false, true, false, false}},
        {5, kNaN, {false, false, false, true, false, false}},
        {-0.0f, 0, {false, true, true, false, true, false}},
        {0, -0.0f, {false, true, true, false, true, false}},
        {kInf, 3.4e38f, {false, false, false, true, true, true}},
        {kInf, kInf, {false, true, true, false, true, false}},
        {-kInf, -3.4e38f, {true, true, false, true, false, false}},
    };
    std::vector<ComparisonCase> cases;
    for (const auto& row : rows)
        for (std::size_t i = 0; i < all.size(); ++i)
            cases.push_back({all[i], row.value, row.threshold, row.answers[i]});
    return cases;
}

void PrintTo(const ComparisonCase& c, std::ostream* os)
{
    *os << Spell(c.value) << " " << c.comparitor->GetSymbol() << " " << Spell(c.threshold);
}

class Comparison : public ::testing::TestWithParam<ComparisonCase>
{};

} // namespace

// Each case is checked twice: on the comparator itself, then through a transition whose source
// state holds the value. The second check would catch a transition that swapped value and
// threshold, as 4.9999 < 5 is true but 5 < 4.9999 is not.
TEST_P(Comparison, IsAPlainIEEEComparisonOfValueAndThreshold)
{
    const ComparisonCase& c = GetParam();
    EXPECT_EQ(c.comparitor->Compare(c.value, c.threshold), c.expected)
        << Spell(c.value) << " " << c.comparitor->GetSymbol() << " " << Spell(c.threshold);

    auto source = std::make_shared<cState>(c.value, "S");
    auto target = std::make_shared<cState>("T");
    // The transition takes a unique_ptr, but the case's comparator is shared with other cases and
    // cannot be given away. This wrapper can be, and it forwards to the shared one by reference,
    // which stays valid because the test parameter outlives the transition.
    struct cBorrowed : cComparitor
    {
        explicit cBorrowed(const cComparitor& c) : inner(c) {}
        bool Compare(float v, float t) const override { return inner.Compare(v, t); }
        std::string GetSymbol() const override { return inner.GetSymbol(); }
        const cComparitor& inner;
    };
    cComparitorTransition transition(source, target, c.threshold, std::make_unique<cBorrowed>(*c.comparitor));
    EXPECT_EQ(transition.ShouldTransition(), c.expected);
}

// Symbols such as <= are not allowed in test names, so they are turned into words. The index keeps
// names apart, as a comparator occurs once per row: the second row's <= case has index 6 + 1 and
// is called LessOrEqual_7. A symbol missing from the map makes at() throw.
std::string ComparisonName(const ::testing::TestParamInfo<ComparisonCase>& info)
{
    static const std::map<std::string, std::string> words = {
        {"<", "Less"},      {"<=", "LessOrEqual"},    {"==", "Equal"},
        {"!=", "NotEqual"}, {">=", "GreaterOrEqual"}, {">", "Greater"}};
    return words.at(info.param.comparitor->GetSymbol()) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Comparators, Comparison, ::testing::ValuesIn(ComparisonCases()), ComparisonName);

TEST(Comparison, SymbolsAreTheFileAndEditorVocabulary)
{
    EXPECT_EQ(cLessThanComparitor().GetSymbol(), "<");
    EXPECT_EQ(cLessOrEqualComparitor().GetSymbol(), "<=");
    EXPECT_EQ(cEqualComparitor().GetSymbol(), "==");
    EXPECT_EQ(cNotEqualComparitor().GetSymbol(), "!=");
    EXPECT_EQ(cGreaterOrEqualComparitor().GetSymbol(), ">=");
    EXPECT_EQ(cGreaterThanComparitor().GetSymbol(), ">");
}

TEST(Comparison, ATransitionWhoseSourceIsGoneNeverFires)
{
    auto source = std::make_shared<cState>(1, "S");
    // 1 < 5 would fire while the source is there, so the false below can only come from the source
    // being gone.
    cComparitorTransition transition(source, source, 5, std::make_unique<cLessThanComparitor>());
    source.reset();
    EXPECT_FALSE(transition.ShouldTransition());
}

namespace
{

struct DescriptionCase
{
    // Builds the item for the given state and returns its text at once, so no item outlives the
    // call.
    std::function<std::string(const std::shared_ptr<cState>&)> describe;
    const char* expected;
};

template <typename Kind>
DescriptionCase ActionOf(float parameter, const char* expected)
{
    // The parameter is captured by value because the lambda is called long after this function has
    // returned.
    return {[parameter](const std::shared_ptr<cState>& s) { return Kind(s, parameter).GetDescription(); }, expected};
}

template <typename Comparitor>
DescriptionCase TransitionOf(float threshold, const char* expected)
{
    return {[threshold](const std::shared_ptr<cState>& s) {
                return cComparitorTransition(s, s, threshold, std::make_unique<Comparitor>()).GetDescription();
            },
            expected};
}

void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.expected;
}

class Description : public ::testing::TestWithParam<DescriptionCase>
{};

} // namespace

TEST_P(Description, FormatsNumbersWithThreeDecimals)
{
    // The state is called S, yet the expected texts say Value: a description does not mention the
    // name of its state.
    EXPECT_EQ(GetParam().describe(std::make_shared<cState>("S")), GetParam().expected);
}

// 0.0005f is stored slightly above 0.0005 and so rounds up to 0.001. The 3e38f row spells out the
// float's exact value in full, and -NaN is expected without its sign.
INSTANTIATE_TEST_SUITE_P(
    Items, Description,
    ::testing::Values(
        ActionOf<cAddAction>(1.5f, "Add 1.500 to Value"), ActionOf<cInverseDivideAction>(10, "Divide 10.000 by Value"),
        ActionOf<cAddAction>(-0.25f, "Add -0.250 to Value"), ActionOf<cDivideAction>(-0.25f, "Divide Value by -0.250"),
        ActionOf<cMultiplyAction>(1234567, "Multiply Value by 1234567.000"),
        ActionOf<cSubtractAction>(2, "Subtract 2.000 from Value"),
        ActionOf<cInverseSubtractAction>(0.0005f, "Subtract Value from 0.001"),
        ActionOf<cAddAction>(0.1f + 0.2f, "Add 0.300 to Value"), ActionOf<cAddAction>(-0.0f, "Add -0.000 to Value"),
        ActionOf<cAddAction>(3e38f, "Add 300000000549775575777803994281145270272.000 to Value"),
        ActionOf<cAddAction>(kInf, "Add inf to Value"), ActionOf<cAddAction>(-kInf, "Add -inf to Value"),
        ActionOf<cAddAction>(kNaN, "Add nan to Value"), ActionOf<cAddAction>(-kNaN, "Add nan to Value"),
        TransitionOf<cLessThanComparitor>(5, "< 5.000"), TransitionOf<cNotEqualComparitor>(-1, "!= -1.000"),
        TransitionOf<cGreaterThanComparitor>(3, "> 3.000"), TransitionOf<cLessOrEqualComparitor>(0.25f, "<= 0.250"),
        TransitionOf<cEqualComparitor>(kNaN, "== nan"), TransitionOf<cGreaterOrEqualComparitor>(-kInf, ">= -inf")),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return "Case" + std::to_string(info.index); });

TEST(NumberText, FollowsPrintfConversions)
{
    const struct
    {
        float value;
        // The general form has six significant digits and the precise form nine, which is enough
        // to tell any two floats apart. 0.0001f shows the difference: six digits round it to
        // 0.0001, nine give 9.99999975e-05, whose exponent is below -4 and so calls for scientific
        // notation.
        const char* general;
        const char* precise;
    } rows[] = {
        {0, "0", "0"},
        {1, "1", "1"},
        {1.5f, "1.5", "1.5"},
        {-0.25f, "-0.25", "-0.25"},
        {1.0f / 3, "0.333333", "0.333333343"},
        {1234567, "1.23457e+06", "1234567"},
        {0.0001f, "0.0001", "9.99999975e-05"},
        {1e-5f, "1e-05", "9.99999975e-06"},
        {-0.0f, "-0", "-0"},
        {kInf, "inf", "inf"},
        {-kInf, "-inf", "-inf"},
        {kNaN, "nan", "nan"},
        {-kNaN, "nan", "nan"},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(FormatGeneral(row.value), row.general);
        EXPECT_EQ(FormatPrecise(row.value), row.precise);
    }
}

// The precise text is written in bulk by a formatter of its own; it must
// give the library's "%.9g" text for every float, bit for bit.
TEST(NumberText, PreciseTextIsTheLibrarysNineDigitTextForEveryKindOfFloat)
{
    const auto library = [](float value) {
        if (std::isnan(value))
            return std::string("nan");
        std::array<char, 64> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                                          std::chars_format::general, 9);
        return std::string(buffer.data(), result.ptr);
    };
    std::vector<float> values;
    // Around every power of ten, where the first digit moves and nine nines
    // round up to a one; around the ends of the normal and whole-number ranges.
    for (int power = -46; power <= 39; ++power)
    {
        const float centre = static_cast<float>(std::pow(10.0, power));
        float below = centre;
        float above = centre;
        for (int i = 0; i < 64; ++i)
        {
            values.push_back(below);
            values.push_back(above);
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, kInf);
        }
    }
    for (const float edge : {std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::denorm_min(), 16777216.0f, 1e9f, 0.5f})
    {
        float below = edge;
        float above = edge;
        for (int i = 0; i < 64; ++i)
        {
            values.push_back(below);
            values.push_back(above);
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, kInf);
        }
    }
    // Ties at the ninth digit: halves and quarters of large whole numbers.
    for (int i = 0; i < 20000; ++i)
        values.push_back(8388608.0f + static_cast<float>(i) * 0.5f);
    std::mt19937 bits(20270101);
    for (int i = 0; i < 4'000'000; ++i)
    {
        const std::uint32_t pattern = bits();
        float value = 0;
        std::memcpy(&value, &pattern, sizeof value);
        values.push_back(value);
    }
    // Values a machine's arithmetic makes: sums and products of small steps.
    std::uniform_real_distribution<float> ordinary(-1000.0f, 1000.0f);
    for (int i = 0; i < 1'000'000; ++i)
        values.push_back(ordinary(bits));

    int mismatches = 0;
    for (const float value : values)
    {
        for (const float signedValue : {value, -value})
        {
            std::array<char, kPreciseRoom> buffer{};
            const std::string written(buffer.data(), WritePrecise(buffer.data(), signedValue));
            const std::string expected = library(signedValue);
            if (written != expected || FormatPrecise(signedValue) != expected)
            {
                ADD_FAILURE() << "\"" << written << "\" instead of \"" << expected << "\"";
                if (++mismatches == 10)
                    return;
            }
        }
    }
}

TEST(NumberText, AgreesWithPrintfInTheCLocaleAcrossTheFloats)
{
    // Exact halves at the last printed digit (multiples of 1/16 under
    // "%0.3f") are where a formatter of its own would round differently.
    std::vector<float> values;
    // i / 16 is exact in a float, so 1/16 = 0.0625 is a true tie at three decimals. The multiples
    // of 1000.5 reach 4098048, past the million where %g changes to an exponent.
    for (int i = -4096; i <= 4096; ++i)
    {
        values.push_back(static_cast<float>(i) / 16);
        values.push_back(static_cast<float>(i) * 1000.5f);
    }
    // The fixed seed gives the same floats on every run, so a failure can be repeated.
    std::mt19937 bits(20261222);
    for (int i = 0; i < 100000; ++i)
    {
        const std::uint32_t pattern = bits();
        float value = 0;
        // Random bit patterns reach tiny, huge and subnormal floats alike, which evenly spread
        // values would hardly do. Copying the bytes avoids an aliasing violation.
        std::memcpy(&value, &pattern, sizeof value);
        // NaNs are left out because printf may print a sign for them, while the formatter is
        // expected to give plain nan. Infinities stay in.
        if (!std::isnan(value))
            values.push_back(value);
    }
    const auto printed = [](const char* format, float value) {
        // The longest text, the largest negative float under %0.3f, needs 44 characters and the
        // ending zero, so nothing is cut off.
        std::vector<char> buffer(400);
        std::snprintf(buffer.data(), buffer.size(), format, static_cast<double>(value));
        return std::string(buffer.data());
    };
    int mismatches = 0;
    for (const float value : values)
    {
        if (FormatFixed3(value) != printed("%0.3f", value) || FormatGeneral(value) != printed("%g", value) ||
            FormatPrecise(value) != printed("%.9g", value))
        {
            // %a is exact, so the message identifies the very float that failed.
            ADD_FAILURE() << "differs from printf for " << printed("%a", value);
            // Ten failures are enough to see a pattern; a broken formatter would otherwise report
            // up to a hundred thousand.
            if (++mismatches == 10)
                break;
        }
    }
}
