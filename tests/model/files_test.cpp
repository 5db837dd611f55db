/*
 * Checks that a state machine written as text reads back as the same machine, and that unreadable
 * text is refused with a reason, a line and a word. Two helpers turn a machine into a string and a
 * string into a machine; the tests then compare bytes, fields or the recorded load error. Reading
 * a script also runs it, so tests that load scripts use a fixture that supplies a script engine,
 * and one test goes without it to see the load fail. A failed load leaves the states and entries
 * read so far in the machine, which the damaged-input tests inspect. Subclasses of the state and
 * the machine then add entries of their own through two virtual methods.
 */
#include "machinetext.h"
#include "scriptstubs.h"

#include "model/comparitortransition.h"
#include "model/numbertext.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/valuebasedaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

namespace
{

constexpr float kInf = std::numeric_limits<float>::infinity();
// NaN compares unequal even to itself, so results that may be NaN are tested with std::isnan or
// through their text, not with EXPECT_EQ on the float.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A failed Save is recorded without ending the test, and whatever was written so far is still
// returned, so the caller's comparison shows how far it got.
std::string Saved(const cStateMachine& machine)
{
    std::ostringstream out;
    EXPECT_TRUE(machine.Save(out));
    return out.str();
}

// The stream lives only for this call. The outcome beyond true or false stays in the machine,
// where GetLoadError and GetLoadNotes give it.
bool Load(cStateMachine& machine, const std::string& text)
{
    std::istringstream in(text);
    return machine.Load(in);
}

// States are listed in the order of these calls, and tests rely on that when they index
// GetStates(). The returned pointer lets the caller attach actions and transitions after the state
// is in the machine.
std::shared_ptr<cState> Add(cStateMachine& machine, const std::string& name, float initialValue = 0)
{
    auto state = std::make_shared<cState>(initialValue, name);
    machine.AddState(state);
    return state;
}

// Both states are made before any item, because each one's transition needs the other as its
// target: Idle to Busy with threshold 3, Busy back to Idle with 0.25.
void BuildWorkedExample(cStateMachine& machine)
{
    auto idle = Add(machine, "Idle", 0);
    auto busy = Add(machine, "Busy", 1.5f);
    idle->GetEnterActions().push_back(std::make_shared<cAddAction>(idle, 1.0f));
    idle->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(idle, busy, 3.0f, std::make_unique<cGreaterThanComparitor>()));
    busy->GetIterateActions().push_back(std::make_shared<cKeptScriptAction>(busy, "Decay", kDecayScript));
    busy->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(busy, idle, 0.25f, std::make_unique<cLessOrEqualComparitor>()));
}

// GoogleTest makes a new fixture object for each test, so the engine's log of runs starts afresh
// every time. The member also outlives the machines, which are locals of the test body.
class Files : public ::testing::Test
{
protected:
    cQuietScriptSupport scripts;
};

} // namespace

// The comparison covers line endings and number formatting too, so a change in either breaks it
// even if the text would still load.
TEST_F(Files, TheWorkedExampleIsWrittenByteForByte)
{
    cStateMachine machine;
    BuildWorkedExample(machine);
    EXPECT_EQ(Saved(machine), kWorkedExample);
}

TEST_F(Files, TheWorkedExampleReadsBackIntoTheSameMachine)
{
    cStateMachine machine;
    ASSERT_TRUE(Load(machine, kWorkedExample)) << machine.GetLoadError().reason;
    EXPECT_FALSE(machine.GetLoadError().IsSet());
    // Loading selects no state; there is no current one until the machine is reset.
    EXPECT_FALSE(machine.GetCurrentState());
    ASSERT_EQ(machine.GetStates().size(), 2u);
    const auto& idle = machine.GetStates()[0];
    const auto& busy = machine.GetStates()[1];
    EXPECT_EQ(idle->GetName(), "Idle");
    EXPECT_FLOAT_EQ(busy->GetInitialValue(), 1.5f);
    // The 1.5 from the text goes into the initial value only. The running value stays 0 after a
    // load.
    EXPECT_FLOAT_EQ(busy->GetValue(), 0);
    ASSERT_EQ(busy->GetIterateActions().size(), 1u);
    const auto* script = dynamic_cast<const cKeptScriptAction*>(busy->GetIterateActions()[0].get());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetScriptName(), "Decay");
    EXPECT_EQ(script->GetScript(), kDecayScript);
    // These compare pointers, not names: the loaded items must refer to the very state objects in
    // the machine's list, not to copies with equal names.
    EXPECT_EQ(script->LockState(), busy);
    EXPECT_EQ(busy->GetTransitions()[0]->LockTargetState(), idle);
    EXPECT_EQ(busy->GetTransitions()[0]->LockSourceState(), busy);
    // Comparing the whole log shows that the load ran the script exactly once, with its name and
    // its unchanged text.
    EXPECT_EQ(scripts.engine.runs, (std::vector<std::pair<std::string, std::string>>{{"Decay", kDecayScript}}));

    EXPECT_EQ(Saved(machine), kWorkedExample);
    // Reset enters the first state, so Idle's enter action has raised its value from 0 to 1 before
    // the graph is written.
    machine.Reset();
    std::string dot;
    EXPECT_EQ(machine.WriteDot(dot), kWorkedExampleDot);
}

TEST_F(Files, AnEmptyMachineIsTwoLines)
{
    cStateMachine machine;
    EXPECT_EQ(Saved(machine), "<states>\r\n</states>\r\n");
    cStateMachine loaded;
    EXPECT_TRUE(Load(loaded, "<states>\r\n</states>\r\n"));
    EXPECT_TRUE(loaded.GetStates().empty());
}

// The name appears twice, once in the list of states and once at the head of its own block. The
// seven digits of 1234567 must be written in full, as six would give 1234570.
TEST_F(Files, AStateWithoutItemsIsFourLines)
{
    cStateMachine machine;
    Add(machine, "Lonely", 1234567);
    EXPECT_EQ(Saved(machine), CrLf({"<states>", "Lonely", "</states>", "<state>", "Lonely", "1234567", "</state>"}));
    cStateMachine loaded;
    ASSERT_TRUE(Load(loaded, Saved(machine)));
    EXPECT_EQ(loaded.GetStates()[0]->GetInitialValue(), 1234567.0f);
}

// Precision grows from six significant digits until the text reads back as the same float. 1/3
// needs eight, hence 0.33333334. Six is also the floor: the smallest float gives 1.4013e-45,
// although 1e-45 would read back as well.
TEST(FileNumbers, AreTheShortestGeneralTextThatGivesTheFloatBack)
{
    // General format turns to an exponent once the decimal exponent reaches the precision in use.
    // 1234570 is exact with six digits and has exponent 6, so it becomes 1.23457e+06; 1234567
    // needs seven digits, and 6 is below 7, so it stays plain.
    const struct
    {
        float value;
        const char* text;
    } rows[] = {
        {0, "0"},
        {1.5f, "1.5"},
        {-0.25f, "-0.25"},
        {0.1f, "0.1"},
        {1.0f / 3, "0.33333334"},
        {1234567, "1234567"},
        {1234570, "1.23457e+06"},
        {0.000123456789f, "0.00012345679"},
        {16777216, "16777216"},
        {3.14159274f, "3.1415927"},
        {1e-5f, "1e-05"},
        {-0.0f, "-0"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {kNaN, "nan"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormatFileNumber(row.value), row.text);
}

// Each value is stored in three places, as an initial value, an action's parameter and a
// transition's threshold, so all three paths of the writer and the reader are covered.
TEST_F(Files, EveryFloatSurvivesSaveAndLoad)
{
    std::vector<float> values{0.000123456789f,
                              1.0f / 3,
                              0.1f,
                              1234567,
                              -0.0f,
                              kInf,
                              -kInf,
                              kNaN,
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(),
                              std::nextafter(1.0f, 2.0f)};
    // The seed is fixed and the standard defines the sequence of mt19937, so the same values come
    // up on every run and platform and a failure can be repeated.
    std::mt19937 bits(1222);
    for (int i = 0; i < 3000; ++i)
    {
        const std::uint32_t pattern = bits();
        float value = 0;
        // Copying the bytes reinterprets the random bits as a float without breaking the aliasing
        // rules. Arbitrary patterns also yield NaNs, denormals and very large or small values,
        // which a random range of numbers would hardly reach.
        std::memcpy(&value, &pattern, sizeof value);
        values.push_back(value);
    }
    cStateMachine machine;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // The index in the name keeps names unique. That matters because a target is looked up by
        // name, and each transition here leads back to its own state.
        const auto state = Add(machine, "S" + std::to_string(i), values[i]);
        state->GetIterateActions().push_back(std::make_shared<cMultiplyAction>(state, values[i]));
        state->GetTransitions().push_back(
            std::make_shared<cComparitorTransition>(state, state, values[i], std::make_unique<cLessThanComparitor>()));
    }
    const std::string text = Saved(machine);
    cStateMachine loaded;
    ASSERT_TRUE(Load(loaded, text)) << loaded.GetLoadError().reason;
    ASSERT_EQ(loaded.GetStates().size(), values.size());
    // Plain equality would reject a NaN that came back as NaN and would accept 0 for -0, so NaN is
    // tested apart and the sign bit is compared as well. The sign and payload of a NaN are not
    // compared, since the text does not keep them.
    const auto same = [](float a, float b) {
        return std::isnan(a) ? std::isnan(b) : (a == b && std::signbit(a) == std::signbit(b));
    };
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const cState& state = *loaded.GetStates()[i];
        // The static casts rest on the loop above, which gave each state one multiply action and
        // one comparison transition. at(0) throws if an entry was lost, so the test fails instead
        // of reading past the end.
        const auto& action = static_cast<const cValueBasedAction&>(*state.GetIterateActions().at(0));
        const auto& transition = static_cast<const cComparitorTransition&>(*state.GetTransitions().at(0));
        EXPECT_TRUE(same(state.GetInitialValue(), values[i])) << FormatPrecise(values[i]);
        EXPECT_TRUE(same(action.GetParameter(), values[i])) << FormatPrecise(values[i]);
        EXPECT_TRUE(same(transition.GetThreshold(), values[i])) << FormatPrecise(values[i]);
    }
    EXPECT_EQ(Saved(loaded), text);
}

// Words may be parted by blanks, tabs or either kind of line break. The transition to B stands
// before B's block, which works because targets are resolved against the list of states read
// first. The block headed NotA still fills state A, as blocks match the list by position.
TEST_F(Files, TheReaderTakesEntriesInAnyOrderAndOnAnyLines)
{
    // Exponents with three digits, as other writers put them, read the same.
    const std::string text = "<states> A B </states>\n"
                             "<state> NotA 1.23457e+006 <trans> == B 2 <exit_action> Divide 4 "
                             "<enter_action> Multiply -2 </state>\r\n"
                             "<state>\tB\t-0.25\n\n</state>";
    cStateMachine machine;
    ASSERT_TRUE(Load(machine, text)) << machine.GetLoadError().reason;
    const auto& a = machine.GetStates()[0];
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_EQ(a->GetInitialValue(), 1234570.0f);
    EXPECT_EQ(a->GetExitActions()[0]->GetDescription(), "Divide Value by 4.000");
    EXPECT_EQ(a->GetEnterActions()[0]->GetDescription(), "Multiply Value by -2.000");
    EXPECT_EQ(a->GetTransitions()[0]->GetDescription(), "== 2.000");
    // Saving brings the text into its fixed form: enter actions come before exit actions and
    // transitions whatever order was read, each word gets its own line, the listed name A replaces
    // NotA, and the exponent shrinks to two digits.
    EXPECT_EQ(Saved(machine), CrLf({"<states>",
                                    "A",
                                    "B",
                                    "</states>",
                                    "<state>",
                                    "A",
                                    "1.23457e+06",
                                    "<enter_action>",
                                    "Multiply",
                                    "-2",
                                    "<exit_action>",
                                    "Divide",
                                    "4",
                                    "<trans>",
                                    "==",
                                    "B",
                                    "2",
                                    "</state>",
                                    "<state>",
                                    "B",
                                    "-0.25",
                                    "</state>"}));
}

// Two states may share a name, and each still gets its own block by position. A lookup by name,
// however, can only reach the first of them.
TEST_F(Files, ATransitionToANameTwiceListedPointsToTheFirst)
{
    cStateMachine machine;
    ASSERT_TRUE(Load(machine, "<states> T T </states> <state> T 0 <trans> < T 1 </state> <state> T 0 </state>"));
    EXPECT_EQ(machine.GetStates()[0]->GetTransitions()[0]->LockTargetState(), machine.GetStates()[0]);
}

TEST_F(Files, AfterLoadAndResetOnlyTheFirstStateHasItsInitialValue)
{
    cStateMachine machine;
    ASSERT_TRUE(Load(machine, "<states> A B </states> <state> A 2 <enter_action> Add 3 </state> <state> B 7 </state>"));
    machine.Reset();
    // Reset gives the first state its initial value 2 and then runs its enter action, which adds
    // 3.
    EXPECT_FLOAT_EQ(machine.GetStates()[0]->GetValue(), 5);
    // The second state has not been entered, so its value stays 0 although its initial value is 7.
    EXPECT_FLOAT_EQ(machine.GetStates()[1]->GetValue(), 0);
    EXPECT_FLOAT_EQ(machine.GetStates()[1]->GetInitialValue(), 7);
}

TEST_F(Files, SaveLoadSaveGivesTheSameBytesForEveryItemKind)
{
    // A script is stored as its name, a length and then that much text, so line breaks and blank
    // lines inside it need no escaping. These texts vary what stands at the start, at the end and
    // between lines, where a reader working by words or lines would lose something.
    const std::vector<std::pair<const char*, std::string>> scriptTexts = {
        {"EndsWithLineBreak", "class EndsWithLineBreak:\n    pass\n"},
        {"NoFinalLineBreak", "class NoFinalLineBreak:\n    pass"},
        {"CrLfInside", "class CrLfInside:\r\n    pass\r\n"},
        {"LoneCarriageReturn", "x = 1\r\ny = 2\rz = 3"},
        {"BlankLinesAround", "\n\nclass BlankLinesAround:\n    pass\n\n"},
        {"OneCharacter", "#"},
    };
    cStateMachine machine;
    auto a = Add(machine, "A", 0.333333f);
    auto b = Add(machine, "B", -1e-5f);
    auto c = Add(machine, "C", 1e30f);
    // The value rises by one before each use, so every item gets its own number, 1.5 to 18.5 for
    // the actions and 19.5 to 24.5 for the comparisons. Items that changed places would therefore
    // show.
    float parameter = 0.5f;
    // Each kind of list belongs to a different state here. All these actions are built for state
    // A, which does not affect the text, since an action entry holds its type and parameter but no
    // state name.
    for (auto* list : {&a->GetEnterActions(), &b->GetIterateActions(), &c->GetExitActions()})
    {
        list->push_back(std::make_shared<cAddAction>(a, parameter += 1));
        list->push_back(std::make_shared<cSubtractAction>(a, parameter += 1));
        list->push_back(std::make_shared<cInverseSubtractAction>(a, parameter += 1));
        list->push_back(std::make_shared<cMultiplyAction>(a, parameter += 1));
        list->push_back(std::make_shared<cDivideAction>(a, parameter += 1));
        list->push_back(std::make_shared<cInverseDivideAction>(a, parameter += 1));
    }
    for (const auto& [name, text] : scriptTexts)
    {
        // Scripts go only into lists that hold nothing else, A's iterate actions and B's
        // transitions, so the position in the list equals the position in scriptTexts when they
        // are checked below.
        a->GetIterateActions().push_back(std::make_shared<cKeptScriptAction>(a, name, text));
        b->GetTransitions().push_back(std::make_shared<cKeptScriptTransition>(b, c, name, text));
    }
    // An array is used because the elements are move-only: a vector built from a braced list would
    // have to copy them. The loop below moves each one out, leaving the array with null pointers.
    std::unique_ptr<cComparitor> comparitors[] = {
        std::make_unique<cLessThanComparitor>(),       std::make_unique<cLessOrEqualComparitor>(),
        std::make_unique<cEqualComparitor>(),          std::make_unique<cNotEqualComparitor>(),
        std::make_unique<cGreaterOrEqualComparitor>(), std::make_unique<cGreaterThanComparitor>()};
    for (auto& comparitor : comparitors)
        c->GetTransitions().push_back(
            std::make_shared<cComparitorTransition>(c, a, parameter += 1, std::move(comparitor)));

    const std::string first = Saved(machine);
    cStateMachine loaded;
    ASSERT_TRUE(Load(loaded, first)) << loaded.GetLoadError().reason << " line " << loaded.GetLoadError().line;
    EXPECT_EQ(Saved(loaded), first);

    for (std::size_t i = 0; i < scriptTexts.size(); ++i)
    {
        // Equal bytes from two saves would not reveal a script altered the same way on both sides,
        // so the loaded texts are also compared with the originals.
        const auto* action = dynamic_cast<const cScriptHolder*>(loaded.GetStates()[0]->GetIterateActions()[i].get());
        const auto* transition = dynamic_cast<const cScriptHolder*>(loaded.GetStates()[1]->GetTransitions()[i].get());
        ASSERT_TRUE(action && transition);
        EXPECT_EQ(action->GetScript(), scriptTexts[i].second);
        EXPECT_EQ(transition->GetScript(), scriptTexts[i].second);
    }
}

TEST_F(Files, InfinitiesAndNaNsSurviveASaveAndLoad)
{
    cStateMachine machine;
    auto a = Add(machine, "A", kInf);
    auto b = Add(machine, "B", -kInf);
    // The sign of a NaN is dropped in writing: the expected text for this state is "nan", not
    // "-nan".
    auto c = Add(machine, "C", -kNaN);
    a->GetIterateActions().push_back(std::make_shared<cAddAction>(a, kNaN));
    a->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(a, b, -kInf, std::make_unique<cLessThanComparitor>()));
    const std::string text = Saved(machine);
    EXPECT_EQ(text, CrLf({"<states>",         "A",   "B",    "C",        "</states>", "<state>", "A",    "inf",
                          "<iterate_action>", "Add", "nan",  "<trans>",  "<",         "B",       "-inf", "</state>",
                          "<state>",          "B",   "-inf", "</state>", "<state>",   "C",       "nan",  "</state>"}));
    cStateMachine loaded;
    ASSERT_TRUE(Load(loaded, text));
    EXPECT_EQ(loaded.GetStates()[0]->GetInitialValue(), kInf);
    EXPECT_EQ(loaded.GetStates()[1]->GetInitialValue(), -kInf);
    EXPECT_TRUE(std::isnan(loaded.GetStates()[2]->GetInitialValue()));
    EXPECT_EQ(Saved(loaded), text);
}

namespace
{

// The value counts only for accepted words; refused ones carry an unused 0.
struct NumberWordCase
{
    const char* word;
    bool accepted;
    float value;
};

// GoogleTest finds this overload through the namespace of the argument type, so it must stay
// beside the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const NumberWordCase& c, std::ostream* os)
{
    *os << '"' << c.word << '"';
}

class NumberWord : public ::testing::TestWithParam<NumberWordCase>
{};

} // namespace

// The whole word has to be a number; a valid beginning such as the 1.5 in "1.5abc" is not enough.
TEST_P(NumberWord, IsReadOnlyWhenItIsWhollyADecimalNumberOrAnInfinityOrNaN)
{
    const NumberWordCase& c = GetParam();
    // No row expects 12345, so finding it afterwards proves that a refused word left the output
    // variable untouched.
    float value = 12345;
    EXPECT_EQ(ParseNumberWord(c.word, value), c.accepted) << c.word;
    if (!c.accepted)
    {
        EXPECT_EQ(value, 12345) << c.word;
    }
    else if (std::isnan(c.value))
        EXPECT_TRUE(std::isnan(value)) << c.word;
    else
        EXPECT_EQ(value, c.value) << c.word;
}

// Out-of-range numbers are accepted, not refused: 1e39 lies above the largest float and becomes
// infinity, and 1e-50 becomes 0. Hexadecimal and "nan(1)", which strtof would take, are refused,
// as are a decimal comma and a trailing blank. Cases are named by index because most words hold
// characters that a test name may not contain.
INSTANTIATE_TEST_SUITE_P(
    Words, NumberWord,
    ::testing::Values(
        NumberWordCase{"0", true, 0}, NumberWordCase{"1.5", true, 1.5f}, NumberWordCase{"-0.25", true, -0.25f},
        NumberWordCase{"+3", true, 3}, NumberWordCase{".5", true, 0.5f}, NumberWordCase{"5.", true, 5},
        NumberWordCase{"1e3", true, 1000}, NumberWordCase{"1.23457e+006", true, 1234570},
        NumberWordCase{"2E-1", true, 0.2f}, NumberWordCase{"0.333333", true, 0.333333f},
        NumberWordCase{"inf", true, kInf}, NumberWordCase{"-INF", true, -kInf}, NumberWordCase{"+Infinity", true, kInf},
        NumberWordCase{"nan", true, kNaN}, NumberWordCase{"-NaN", true, kNaN}, NumberWordCase{"1e39", true, kInf},
        NumberWordCase{"-1e39", true, -kInf}, NumberWordCase{"1e-50", true, 0}, NumberWordCase{"1.5abc", false, 0},
        NumberWordCase{"0x10", false, 0}, NumberWordCase{"", false, 0}, NumberWordCase{"e5", false, 0},
        NumberWordCase{"1e", false, 0}, NumberWordCase{"1e+", false, 0}, NumberWordCase{".", false, 0},
        NumberWordCase{"-", false, 0}, NumberWordCase{"--1", false, 0}, NumberWordCase{"1,5", false, 0},
        NumberWordCase{"nan(1)", false, 0}, NumberWordCase{"infinit", false, 0}, NumberWordCase{"in", false, 0},
        NumberWordCase{"1 ", false, 0}, NumberWordCase{"\xc2\xbd", false, 0}),
    [](const ::testing::TestParamInfo<NumberWordCase>& info) { return "Word" + std::to_string(info.index); });

namespace
{

struct DamagedCase
{
    // Becomes part of the test's name, so it must be unique and consist of letters and digits.
    const char* name;
    std::string text;
    const char* reason;
    int line;
    // Empty when the input ended before a word could be read.
    const char* word;
    // The number of states the machine holds after the failure. It is 0 if the text breaks off or
    // goes wrong before any name was listed.
    std::size_t states;
    // Entries of the last listed state's lists, as read before the failure.
    std::size_t entriesOfFirst;
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base class a second time. Through Files
// each case also has a script engine.
class Damaged : public Files, public ::testing::WithParamInterface<DamagedCase>
{};

std::size_t Entries(const cState& state)
{
    return state.GetEnterActions().size() + state.GetIterateActions().size() + state.GetExitActions().size() +
           state.GetTransitions().size();
}

} // namespace

// Besides the error itself, the state of the machine after a failure is checked: states listed and
// entries read completely are kept, while the entry that failed is not added.
TEST_P(Damaged, InputFailsCleanlyAndSaysWhyAndWhere)
{
    const DamagedCase& c = GetParam();
    cStateMachine machine;
    EXPECT_FALSE(Load(machine, c.text));
    const cLoadError& error = machine.GetLoadError();
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.word, c.word);
    ASSERT_EQ(machine.GetStates().size(), c.states);
    // Without any state, index 0 would lie outside the list.
    if (c.states > 0)
    {
        EXPECT_EQ(Entries(*machine.GetStates()[0]), c.entriesOfFirst);
    }
    // Code that walks a partly loaded machine relies on this: no list holds a null pointer, and
    // every transition that was kept has a target.
    for (const auto& state : machine.GetStates())
    {
        for (const auto* list : {&state->GetEnterActions(), &state->GetIterateActions(), &state->GetExitActions()})
            for (const auto& action : *list)
                EXPECT_TRUE(action);
        for (const auto& transition : state->GetTransitions())
            EXPECT_TRUE(transition && transition->LockTargetState());
    }
    EXPECT_FALSE(machine.GetCurrentState());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Damaged,
    ::testing::Values(
        DamagedCase{"Empty", "", "the file ends where \"<states>\" belongs", 1, "", 0, 0},
        DamagedCase{"NotAMachine", "hello\nworld", "the file does not begin with \"<states>\"", 1, "hello", 0, 0},
        DamagedCase{"EndsInTheStateList", "<states>\r\nA\r\nB", "the file ends where \"</states>\" belongs", 3, "", 2,
                    0},
        DamagedCase{"EndsBeforeABlock", CrLf({"<states>", "A", "B", "</states>", "<state>", "A", "0", "</state>"}),
                    "the file ends where \"<state>\" belongs", 9, "", 2, 0},
        DamagedCase{"BlockWithoutItsTag", "<states> A </states>\n<stat> A 0 </state>", "expected \"<state>\"", 2,
                    "<stat>", 1, 0},
        DamagedCase{"EndsInsideABlock", "<states> A </states> <state> A 0 <enter_action> Add 1\n",
                    "the file ends where \"</state>\" belongs", 2, "", 1, 1},
        DamagedCase{"EndsBeforeTheInitialValue", "<states> A </states> <state> A",
                    "the file ends where an initial value belongs", 1, "", 1, 0},
        DamagedCase{"UnreadableInitialValue", "<states> A </states>\n<state>\nA\n1.5abc\n</state>",
                    "not a number where an initial value belongs", 4, "1.5abc", 1, 0},
        DamagedCase{"HexadecimalParameter",
                    "<states> A </states>\n<state> A 0\n<iterate_action> Add 1\n<iterate_action> Add 0x10\n</state>",
                    "not a number where a parameter belongs", 4, "0x10", 1, 1},
        DamagedCase{"UnreadableThreshold", "<states> A </states>\n<state> A 0\n<trans> < A 1,5 </state>",
                    "not a number where a threshold belongs", 3, "1,5", 1, 0},
        DamagedCase{"EndsBeforeTheParameter", "<states> A </states> <state> A 0 <exit_action> Divide",
                    "the file ends where a parameter belongs", 1, "", 1, 0},
        DamagedCase{"UnknownActionType", "<states> A </states>\n<state> A 0\n<enter_action>\nSquare 2\n</state>",
                    "unknown action type", 4, "Square", 1, 0},
        DamagedCase{"ActionTypeInTheWrongCase", "<states> A </states>\n<state> A 0\n<enter_action> add 2 </state>",
                    "unknown action type", 3, "add", 1, 0},
        DamagedCase{"UnknownTransitionKind", "<states> A </states>\n<state> A 0\n<trans> =< A 2 </state>",
                    "unknown transition kind", 3, "=<", 1, 0},
        DamagedCase{"TargetNamesNoState", "<states> A </states>\n<state> A 0\n<trans> < Nowhere 2 </state>",
                    "the transition's target names no state", 3, "Nowhere", 1, 0},
        DamagedCase{"UnknownTag", "<states> A </states>\n<state> A 0\n<trans> < A 2\n<note> hi </state>",
                    "unknown entry", 4, "<note>", 1, 1},
        DamagedCase{"ZeroScriptLength", "<states> A </states>\n<state> A 0\n<enter_action> Python S\n0\n</state>",
                    "the script length is not a positive whole number", 4, "0", 1, 0},
        DamagedCase{"NegativeScriptLength", "<states> A </states>\n<state> A 0\n<trans> Python A S -5\nx</state>",
                    "the script length is not a positive whole number", 3, "-5", 1, 0},
        DamagedCase{"WordAsScriptLength", "<states> A </states>\n<state> A 0\n<enter_action> Python S many\nx",
                    "the script length is not a positive whole number", 3, "many", 1, 0},
        DamagedCase{"ScriptLengthBeyondTheFile", "<states> A </states>\n<state> A 0\n<enter_action> Python S 50\nx=1\n",
                    "the script length exceeds the rest of the file", 3, "50", 1, 0},
        DamagedCase{"HugeScriptLength",
                    "<states> A </states>\n<state> A 0\n<enter_action> Python S 99999999999999999999999\nx=1\n",
                    "the script length exceeds the rest of the file", 3, "99999999999999999999999", 1, 0},
        DamagedCase{"EndsBeforeTheScriptName", "<states> A </states> <state> A 0 <trans> Python A",
                    "the file ends where a script name belongs", 1, "", 1, 0},
        DamagedCase{"ScriptThatDoesNotRun",
                    "<states> A </states>\n<state> A 0\n<enter_action> Add 1\n<enter_action> Python\nFailsToCompile 5\n"
                    "oops\n</state>",
                    "the script does not compile or run", 5, "FailsToCompile", 1, 1}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// The scriptError flag lets a caller tell a failing script from malformed text. The transition is
// not added, although its target and its script text were read in full.
TEST_F(Files, AScriptThatDoesNotRunIsAScriptError)
{
    cStateMachine machine;
    EXPECT_FALSE(Load(machine, "<states> A </states> <state> A 0 <trans> Python A FailsToCompile 2\nx </state>"));
    EXPECT_TRUE(machine.GetLoadError().scriptError);
    EXPECT_TRUE(machine.GetStates()[0]->GetTransitions().empty());
}

// A script that does not compile makes Load return false, but one whose class raises on creation
// lets the exception through. The error must be filled in before that, as the caller can then read
// the place only from the machine.
TEST_F(Files, AScriptedItemWhoseCreationRaisesPassesTheErrorOnWithItsPlace)
{
    cStateMachine machine;
    EXPECT_THROW(Load(machine, "<states> A </states>\n<state> A 0\n<iterate_action> Python\nRaisesOnCreation 2\nx\n"
                               "</state>"),
                 ScriptedItemRaised);
    EXPECT_EQ(machine.GetLoadError().reason, "the script's class cannot be created");
    EXPECT_EQ(machine.GetLoadError().line, 4);
    EXPECT_EQ(machine.GetLoadError().word, "RaisesOnCreation");
    EXPECT_TRUE(machine.GetLoadError().scriptError);
    EXPECT_TRUE(machine.GetStates()[0]->GetIterateActions().empty());
}

// Uses TEST, not the fixture, so no script engine exists while the text is read. The error names
// the script, S.
TEST(FilesWithoutScripts, AScriptWithoutAnEngineFailsTheLoad)
{
    cStateMachine machine;
    std::istringstream in("<states> A </states> <state> A 0 <enter_action> Python S 2\nx </state>");
    EXPECT_FALSE(machine.Load(in));
    EXPECT_EQ(machine.GetLoadError().reason, "the script cannot run: no script engine is available");
    EXPECT_EQ(machine.GetLoadError().word, "S");
}

TEST_F(Files, ASuccessfulLoadClearsTheErrorOfAnEarlierOne)
{
    cStateMachine machine;
    EXPECT_FALSE(Load(machine, "junk"));
    cStateMachine other;
    EXPECT_FALSE(Load(other, "junk"));
    // Loads into the object that has just failed, so a leftover error would show. An empty list of
    // states is valid input and needs no blocks.
    EXPECT_TRUE(Load(other, "<states> </states>"));
    EXPECT_FALSE(other.GetLoadError().IsSet());
}

namespace
{

// A state kind that knows two more entries: a note read as one word, and
// "<spawn> NAME", which adds a state of that name to the machine.
class cNotedState : public cState
{
public:
    using cState::cState;
    // Handles the tags that the reader does not know itself. True means the entry has been read
    // completely and reading goes on after it; false makes the load fail. A tag that is not known
    // here either goes to the base class, which refuses it.
    bool LoadExtension(const std::string& tag, std::istream& in, cStateMachine& machine) override
    {
        if (tag == "<spawn>")
        {
            std::string name;
            if (!(in >> name))
                return false;
            // Built directly and not through CreateState, so the new state is a plain cState and
            // knows neither of the extra entries.
            auto spawned = std::make_shared<cState>(name);
            // Grows the machine's list while the reader is still inside a block, so the reader
            // must not depend on iterators or references into that list across this call.
            machine.GetStates().push_back(spawned);
            // The lookup takes a raw pointer and must give back the shared pointer that owns the
            // same object, even for a state added a moment ago.
            spawnedIsFound = machine.FindState(spawned.get()) == spawned;
            return true;
        }
        if (tag != "<note>")
            return cState::LoadExtension(tag, in, machine);
        // Reads one word. The cast is needed because a stream converts to bool only explicitly; at
        // the end of the input it gives false and the load fails.
        return static_cast<bool>(in >> note);
    }
    std::string note;
    bool spawnedIsFound = false;
};

class cNotedMachine : public cStateMachine
{
public:
    // The reader calls this for each name in the list of states, which is how a machine gets
    // states of its own kind and how their LoadExtension comes into play.
    std::unique_ptr<cState> CreateState(const std::string& name) override
    {
        return std::make_unique<cNotedState>(name);
    }
};

} // namespace

TEST_F(Files, AMachineOfItsOwnKindOfStateReadsItsOwnEntries)
{
    cNotedMachine machine;
    ASSERT_TRUE(Load(machine, "<states> A </states> <state> A 0 <note> hello <enter_action> Add 1 </state>"));
    const auto* state = dynamic_cast<const cNotedState*>(machine.GetStates()[0].get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->note, "hello");
    EXPECT_EQ(state->GetEnterActions().size(), 1u);
    // cNotedState passes the unknown tag to its base class, and the refused tag ends up as the
    // word of the error.
    EXPECT_FALSE(Load(machine, "<states> B </states> <state> B 0 <other> x </state>"));
    EXPECT_EQ(machine.GetLoadError().word, "<other>");
}

// The spawned state stands in no list of states in the text, yet a transition later in the same
// block can name it, so targets are looked up in the machine's present list.
TEST_F(Files, AStateAddedWhileReadingIsFoundByIdentityAndByName)
{
    cNotedMachine machine;
    ASSERT_TRUE(Load(machine, "<states> A </states> <state> A 0 <spawn> Extra <trans> < Extra 1 </state>"))
        << machine.GetLoadError().reason;
    const StateList& states = machine.GetStates();
    // Extra has no block of its own and the load still succeeds: only names listed in the text
    // call for a block.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(dynamic_cast<const cNotedState&>(*states[0]).spawnedIsFound);
    ASSERT_EQ(states[0]->GetTransitions().size(), 1u);
    EXPECT_EQ(states[0]->GetTransitions()[0]->LockTargetState(), states[1]);
}

// Reading stops after as many blocks as there are listed names, here one. What follows is not even
// checked for form.
TEST_F(Files, WhatFollowsTheLastListedBlockIsNeverRead)
{
    cStateMachine machine;
    ASSERT_TRUE(Load(machine, "<states> A </states> <state> A 2 </state> <state> junk <trans> ??? \x01"))
        << machine.GetLoadError().reason;
    ASSERT_EQ(machine.GetStates().size(), 1u);
    EXPECT_FLOAT_EQ(machine.GetStates()[0]->GetInitialValue(), 2);
}

// Position decides which state a block fills, so a different name is no error. The state keeps its
// listed name, takes the value 4, and a note records the line on which the block's name stands.
TEST_F(Files, ABlockWhoseNameDiffersIsReadIntoItsStateWithANote)
{
    cStateMachine machine;
    ASSERT_TRUE(Load(machine, "<states>\nIdle\nCounting\n</states>\n<state>\nIdle\n0\n</state>\n<state>\nDone\n4\n"
                              "</state>\n"));
    EXPECT_EQ(machine.GetStates()[1]->GetName(), "Counting");
    EXPECT_EQ(machine.GetStates()[1]->GetInitialValue(), 4.0f);
    EXPECT_EQ(machine.GetLoadNotes(),
              std::vector<std::string>{"line 10: the block named \"Done\" is read into state \"Counting\""});

    // Matching names give no note; escape codes in a name are shown escaped.
    cStateMachine other;
    ASSERT_TRUE(Load(other, "<states> A B </states> <state> A 0 </state> <state> \x1b[2J 0 </state>"));
    EXPECT_EQ(other.GetLoadNotes(),
              std::vector<std::string>{"line 1: the block named \"\\x1b[2J\" is read into state \"B\""});
}

// Notes are capped so that a badly mismatched text cannot produce one for every block: 20 notes
// and a closing count make 21 entries, and 1000 - 20 leaves 980 for the count.
TEST_F(Files, ManyMisnamedBlocksAreNotedByTheFirstTwentyAndACount)
{
    std::string text = "<states>";
    for (int i = 0; i < 1000; ++i)
        text += " S" + std::to_string(i);
    text += " </states>\n";
    for (int i = 0; i < 1000; ++i)
        text += "<state> X 0 </state>\n";
    cStateMachine machine;
    ASSERT_TRUE(Load(machine, text));
    ASSERT_EQ(machine.GetLoadNotes().size(), 21u);
    EXPECT_EQ(machine.GetLoadNotes()[19], "line 21: the block named \"X\" is read into state \"S19\"");
    EXPECT_EQ(machine.GetLoadNotes()[20], "and 980 more blocks whose names differ from their states");
}
