#include "scriptingtest.h"

#include "scripting/pythonscriptedaction.h"
#include "scripting/pythonscriptedtransition.h"

#include "model/comparitor.h"
#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/valuebasedaction.h"

#include <memory>
#include <sstream>

namespace bp = boost::python;
using namespace scriptingtest;

namespace
{
const char* const kIncrement = "from ZEPHRAN import *\n"
                               "class Increment(PythonScriptedAction):\n"
                               "    def execute(self):\n"
                               "        self.state().value = self.state().value + 1.0\n";

// The count lives in the Python instance and is only copied to the state's value, so the tests can
// tell what belongs to the instance from what belongs to the state.
const char* const kCounter = "from ZEPHRAN import *\n"
                             "class Counter(PythonScriptedAction):\n"
                             "    def __init__(self, state):\n"
                             "        PythonScriptedAction.__init__(self, state)\n"
                             "        self.calls = 0\n"
                             "    def execute(self):\n"
                             "        self.calls += 1\n"
                             "        self.state().value = self.calls\n";

const char* const kFailing = "from ZEPHRAN import *\n"
                             "class Failing(PythonScriptedAction):\n"
                             "    def execute(self):\n"
                             "        self.helper()\n"
                             "    def helper(self):\n"
                             "        raise RuntimeError('no')\n";

// A scripted transition that answers what the global `answer` holds.
const char* const kOracle = "from ZEPHRAN import *\n"
                            "class Oracle(PythonScriptedTransition):\n"
                            "    def should_transition(self):\n"
                            "        global asked\n"
                            "        asked += 1\n"
                            "        return answer\n"
                            "asked = 0\n"
                            "answer = False\n";

// Two states A and B: A is current.
struct TwoStates
{
    cStateMachine machine;
    std::shared_ptr<cState> a = std::make_shared<cState>(0.f, "A");
    std::shared_ptr<cState> b = std::make_shared<cState>(0.f, "B");

    TwoStates()
    {
        machine.AddState(a);
        machine.AddState(b);
    }

    // Runs the script on each call, which binds the class name to a new class; items made earlier
    // keep instances of the old one.
    std::shared_ptr<cAction> Scripted(const std::shared_ptr<cState>& state, const char* name, const char* script)
    {
        RunCleanly(name, script);
        return std::make_shared<cPythonScriptedAction>(state, name, script);
    }

    // Running the Oracle script also sets `asked` to 0 and `answer` to False, so a test must
    // choose its answer after this call, not before.
    std::shared_ptr<cTransition> Scripted(const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target,
                                          const char* name, const char* script)
    {
        RunCleanly(name, script);
        return std::make_shared<cPythonScriptedTransition>(source, target, name, script);
    }
};
} // namespace

TEST(ScriptedItems, DescribeThemselvesWhateverTheScript)
{
    TwoStates m;
    EXPECT_EQ(m.Scripted(m.a, "Increment", kIncrement)->GetDescription(), "Python Scripted Action");
    EXPECT_EQ(m.Scripted(m.a, m.b, "Oracle", kOracle)->GetDescription(), "Python Scripted Transition");
}

TEST(ScriptedItems, KeepTheirScriptNameAndText)
{
    TwoStates m;
    const auto action = m.Scripted(m.a, "Increment", kIncrement);
    // The script's name and text are reached through a separate base class; the reference cast
    // throws std::bad_cast if the item lacks it.
    const auto& holder = dynamic_cast<const cScriptHolder&>(*action);
    EXPECT_EQ(holder.GetScriptName(), "Increment");
    EXPECT_EQ(holder.GetScript(), kIncrement);
}

TEST(ScriptedItems, AnExecuteChangesTheValueForLaterActionsAndTransitionsOfTheStep)
{
    TwoStates m;
    // The order matters: (0 + 1) * 10 gives the 10 that the comparator waits for, while
    // multiplying first would give 0 * 10 + 1 = 1 and leave the machine in A.
    auto& iterate = m.a->GetIterateActions();
    iterate.push_back(m.Scripted(m.a, "Increment", kIncrement));
    iterate.push_back(std::make_shared<cMultiplyAction>(m.a, 10.f));
    m.a->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(m.a, m.b, 10.f, std::make_unique<cEqualComparitor>()));
    m.machine.Advance();
    EXPECT_EQ(m.a->GetValue(), 10.f);
    EXPECT_EQ(m.machine.GetCurrentState(), m.b);
}

TEST(ScriptedItems, ShouldTransitionTrueFiresAndFalseTriesTheNext)
{
    TwoStates m;
    // The scripted transition leads back to A and the comparator behind it leads to B, so the
    // state after a step tells which of the two fired.
    m.a->GetTransitions().push_back(m.Scripted(m.a, m.a, "Oracle", kOracle));
    m.a->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(m.a, m.b, 0.f, std::make_unique<cEqualComparitor>()));
    m.b->GetEnterActions().push_back(m.Scripted(m.b, "Increment", kIncrement));

    m.machine.Advance();
    EXPECT_EQ(m.machine.GetCurrentState(), m.b) << "False lets the comparator behind it fire";
    EXPECT_EQ(m.b->GetValue(), 1.f);

    // Reset makes A current again and puts its value back to 0, so the comparator would match once
    // more if the scripted transition let it.
    m.machine.Reset();
    RunCleanly("Yes", "answer = True\nasked = 0\n");
    m.machine.Advance();
    EXPECT_EQ(m.machine.GetCurrentState(), m.a) << "True fires like a matching comparator";
    EXPECT_EQ(EvaluateAs<int>("asked"), 1);
}

struct AnswerCase
{
    const char* answer;
    bool fires;
};

class ScriptedTransitionAnswer : public testing::TestWithParam<AnswerCase>
{};

// The answer is set after the item is made, because the Oracle script itself ends by setting it to
// False.
TEST_P(ScriptedTransitionAnswer, IsTakenAsATruthValue)
{
    TwoStates m;
    m.a->GetTransitions().push_back(m.Scripted(m.a, m.b, "Oracle", kOracle));
    RunCleanly("Answer", std::string("answer = ") + GetParam().answer + "\n");
    m.machine.Advance();
    EXPECT_EQ(m.machine.GetCurrentState(), GetParam().fires ? m.b : m.a);
}

INSTANTIATE_TEST_SUITE_P(Answers, ScriptedTransitionAnswer,
                         testing::Values(AnswerCase{"True", true}, AnswerCase{"False", false}, AnswerCase{"1", true},
                                         AnswerCase{"0", false}, AnswerCase{"None", false}),
                         [](const testing::TestParamInfo<AnswerCase>& info) {
                             const std::string answer = info.param.answer;
                             return answer == "1" ? std::string("One") : answer == "0" ? std::string("Zero") : answer;
                         });

TEST(ScriptedItems, AnAnswerThatIsNoTruthValueIsAScriptError)
{
    TwoStates m;
    m.a->GetTransitions().push_back(m.Scripted(m.a, m.b, "Oracle", kOracle));
    // Python's own truth test would accept these three values; the conversion to a C++ bool takes
    // None, booleans and integers but none of these.
    for (const char* answer : {"'yes'", "2.5", "[True]"})
    {
        RunCleanly("Answer", std::string("answer = ") + answer + "\n");
        EXPECT_THROW(m.machine.Advance(), bp::error_already_set) << answer;
        // The type has to be checked before GetErrorText, which clears the pending error. That
        // clearing also lets the next round start without one.
        EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_TypeError)) << answer;
        EXPECT_EQ(Engine().GetErrorText(), "") << "raised by the conversion, outside any frame";
        EXPECT_EQ(m.machine.GetCurrentState(), m.a);
    }
}

TEST(ScriptedItems, AnAnswerWhoseTruthRaisesIsAScriptError)
{
    TwoStates m;
    m.a->GetTransitions().push_back(m.Scripted(m.a, m.b, "Oracle", kOracle));
    // As a subclass of int the value passes the type check of the conversion, which then calls
    // __bool__. The error is thus raised inside a Python frame and has a traceback line, named
    // after the script that defined the class.
    RunCleanly("Answer", "class Unsure(int):\n"
                         "    def __bool__(self):\n"
                         "        raise ValueError('cannot say')\n"
                         "answer = Unsure(1)\n");
    EXPECT_EQ(ScriptErrorOf([&] { m.machine.Advance(); }), "\nAnswer: line 3 (__bool__)");
    EXPECT_EQ(m.machine.GetCurrentState(), m.a);
}

TEST(ScriptedItems, ARaisingShouldTransitionEndsTheStepBeforeLaterTransitions)
{
    const char* const raising = "from ZEPHRAN import *\n"
                                "class Refuser(PythonScriptedTransition):\n"
                                "    def should_transition(self):\n"
                                "        raise ValueError('refused')\n";
    TwoStates m;
    m.a->GetTransitions().push_back(m.Scripted(m.a, m.b, "Refuser", raising));
    m.a->GetTransitions().push_back(m.Scripted(m.a, m.b, "Oracle", kOracle));
    // The second transition would fire if it were tried, so `asked` staying 0 shows that the step
    // ended at the first.
    RunCleanly("Answer", "answer = True\nasked = 0\n");
    EXPECT_EQ(ScriptErrorOf([&] { m.machine.Advance(); }), "\nRefuser: line 4 (should_transition)");
    EXPECT_EQ(m.machine.GetCurrentState(), m.a);
    EXPECT_EQ(EvaluateAs<int>("asked"), 0);
}

TEST(ScriptedItems, AnErrorInTheSecondOfThreeActionsKeepsTheFirstAndSkipsTheThird)
{
    TwoStates m;
    auto& iterate = m.a->GetIterateActions();
    iterate.push_back(m.Scripted(m.a, "Increment", kIncrement));
    iterate.push_back(m.Scripted(m.a, "Failing", kFailing));
    // Had this action run, the value would be 101 instead of the 1 left by the first. The
    // transition is set to answer True, so a step that went on after the error would end in B.
    iterate.push_back(std::make_shared<cAddAction>(m.a, 100.f));
    m.a->GetTransitions().push_back(m.Scripted(m.a, m.b, "Oracle", kOracle));
    RunCleanly("Answer", "answer = True\nasked = 0\n");

    EXPECT_EQ(ScriptErrorOf([&] { m.machine.Advance(); }), "\nFailing: line 4 (execute)\nFailing: line 6 (helper)");
    EXPECT_EQ(m.a->GetValue(), 1.f);
    EXPECT_EQ(EvaluateAs<int>("asked"), 0);
    EXPECT_EQ(m.machine.GetCurrentState(), m.a);
}

TEST(ScriptedItems, AnErrorNobodyFetchedDoesNotSpoilTheNextCall)
{
    TwoStates m;
    m.a->GetIterateActions().push_back(m.Scripted(m.a, "Increment", kIncrement));
    m.a->GetTransitions().push_back(m.Scripted(m.a, m.b, "Oracle", kOracle));
    RunCleanly("Answer", "answer = True\nasked = 0\n");

    // What a caller leaves behind when it drops a script error unread.
    PyErr_SetString(PyExc_RuntimeError, "never shown");
    // The step has to discard the stale error before it calls Python; otherwise the old error
    // could be taken for a failure of the new call.
    EXPECT_NO_THROW(m.machine.Advance());
    EXPECT_EQ(m.a->GetValue(), 1.f);
    EXPECT_EQ(m.machine.GetCurrentState(), m.b);

    // The same again for an item made and executed directly, without a machine: its constructor is
    // then the first to meet the stale error.
    PyErr_SetString(PyExc_RuntimeError, "never shown");
    EXPECT_NO_THROW(cPythonScriptedAction(m.b, "Increment", kIncrement).Execute());
    EXPECT_EQ(m.b->GetValue(), 1.f);
    EXPECT_FALSE(PyErr_Occurred());
}

TEST(ScriptedItems, AMissingExecuteIsAScriptError)
{
    const char* const script = "from ZEPHRAN import *\nclass Idle(PythonScriptedAction):\n    pass\n";
    TwoStates m;
    m.a->GetIterateActions().push_back(m.Scripted(m.a, "Idle", script));
    // The lookup of execute on the instance fails before any Python code runs, so there is an
    // AttributeError but no frame to list.
    EXPECT_THROW(m.machine.Advance(), bp::error_already_set);
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_AttributeError));
    EXPECT_EQ(Engine().GetErrorText(), "");
}

TEST(ScriptedItems, TwoItemsOfOneScriptHaveTheirOwnInstances)
{
    TwoStates m;
    const auto first = m.Scripted(m.a, "Counter", kCounter);
    // This call redefines Counter between the making of the two items, yet the first goes on
    // counting in its own instance: two calls give 2, one call gives 1.
    const auto second = m.Scripted(m.b, "Counter", kCounter);
    first->Execute();
    first->Execute();
    second->Execute();
    EXPECT_EQ(m.a->GetValue(), 2.f);
    EXPECT_EQ(m.b->GetValue(), 1.f);
}

TEST(ScriptedItems, AttributesOfAnInstancePersistBetweenSteps)
{
    TwoStates m;
    m.a->GetIterateActions().push_back(m.Scripted(m.a, "Counter", kCounter));
    for (int step = 1; step <= 5; ++step)
    {
        m.machine.Advance();
        EXPECT_EQ(m.a->GetValue(), static_cast<float>(step));
    }
    // The instance belongs to the item, not to the run: after five steps its count is 5, so the
    // step after Reset writes 6 and not 1.
    m.machine.Reset();
    m.machine.Advance();
    EXPECT_EQ(m.a->GetValue(), 6.f) << "Reset restores values, not the script's own attributes";
}

TEST(ScriptedItems, AStateMethodOfTheScriptsOwnIsTheOneCalled)
{
    TwoStates m;
    const auto action = m.Scripted(m.a, "Mixed",
                                   "from ZEPHRAN import *\n"
                                   "class Mixin:\n"
                                   "    def state(self):\n"
                                   "        global asked\n"
                                   "        asked += 1\n"
                                   "        return PythonScriptedAction.state(self)\n"
                                   "class Mixed(Mixin, PythonScriptedAction):\n"
                                   "    def execute(self):\n"
                                   "        self.state().value += 1\n"
                                   "asked = 0\n");
    action->Execute();
    action->Execute();
    EXPECT_EQ(m.a->GetValue(), 2.f);
    EXPECT_EQ(EvaluateAs<int>("asked"), 2);
    EXPECT_FALSE(EvaluateAs<bool>("'state' in Mixed.__dict__"));
}

TEST(ScriptedItems, ItemsOfADerivedClassAndOfItsBaseEachReachTheirOwnStates)
{
    TwoStates m;
    const char* const script = "from ZEPHRAN import *\n"
                               "class Base(PythonScriptedAction):\n"
                               "    def execute(self):\n"
                               "        self.state().value += self.step()\n"
                               "    def step(self):\n"
                               "        return 1\n"
                               "class Derived(Base):\n"
                               "    def step(self):\n"
                               "        return 10\n"
                               "class Link(PythonScriptedTransition):\n"
                               "    def should_transition(self):\n"
                               "        return self.source().value > self.target().value\n";
    RunCleanly("Base", script);
    const auto derived = std::make_shared<cPythonScriptedAction>(m.b, "Derived", script);
    const auto base = std::make_shared<cPythonScriptedAction>(m.a, "Base", script);
    const auto link = std::make_shared<cPythonScriptedTransition>(m.a, m.b, "Link", script);
    for (int i = 0; i < 3; ++i)
    {
        derived->Execute();
        base->Execute();
    }
    EXPECT_EQ(m.a->GetValue(), 3.f);
    EXPECT_EQ(m.b->GetValue(), 30.f);
    EXPECT_FALSE(link->ShouldTransition());
    m.a->SetValue(31.f);
    EXPECT_TRUE(link->ShouldTransition());
}

// Each script's first execute adds 1 and then changes which execute the next
// call finds; that one adds 100.
class ScriptedActionMethod : public testing::TestWithParam<const char*>
{};

TEST_P(ScriptedActionMethod, TheMethodFoundNowIsTheOneCalled)
{
    TwoStates m;
    const std::string script = std::string("from ZEPHRAN import *\n"
                                           "def later(self=None):\n"
                                           "    item.state().value += 100\n"
                                           "class Changing(PythonScriptedAction):\n"
                                           "    def execute(self):\n"
                                           "        global item\n"
                                           "        item = self\n"
                                           "        self.state().value += 1\n") +
                               GetParam();
    const auto action = m.Scripted(m.a, "Changing", script.c_str());
    for (int i = 0; i < 3; ++i)
        action->Execute();
    EXPECT_EQ(m.a->GetValue(), 201.f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ScriptedActionMethod,
    testing::Values("        Changing.execute = later\n", "        self.execute = later\n",
                    "        Changing.__getattribute__ = lambda self, name: later if name == 'execute' else "
                    "object.__getattribute__(self, name)\n"));

TEST(ScriptedItems, AClassNamedUnlikeItsScriptCannotBeMade)
{
    const char* const script = "from ZEPHRAN import *\nclass Other(PythonScriptedAction):\n"
                               "    def execute(self):\n        pass\n";
    RunCleanly("Misnamed", script);
    const auto state = std::make_shared<cState>(0.f, "A");
    // The script itself runs without error; the failure comes when the item looks for a global
    // called Misnamed. No frame is involved, hence the empty text.
    EXPECT_EQ(ScriptErrorOf([&] { cPythonScriptedAction(state, "Misnamed", script); }), "");
}

TEST(ScriptedItems, ARaisingConstructorReachesTheCallerWithItsTraceback)
{
    const char* const action = "from ZEPHRAN import *\n"
                               "class Picky(PythonScriptedAction):\n"
                               "    def __init__(self, state):\n"
                               "        raise ValueError('not this state')\n";
    // Choosy raises after its base constructor has taken the states, so its instance is already
    // partly built when the error comes.
    const char* const transition = "from ZEPHRAN import *\n"
                                   "class Choosy(PythonScriptedTransition):\n"
                                   "    def __init__(self, source, target):\n"
                                   "        PythonScriptedTransition.__init__(self, source, target)\n"
                                   "        self.check()\n"
                                   "    def check(self):\n"
                                   "        raise ValueError('not these states')\n";
    RunCleanly("Picky", action);
    RunCleanly("Choosy", transition);
    const auto state = std::make_shared<cState>(0.f, "A");
    const std::weak_ptr<cState> watch = state;
    EXPECT_EQ(ScriptErrorOf([&] { cPythonScriptedAction(state, "Picky", action); }), "\nPicky: line 4 (__init__)");
    EXPECT_EQ(ScriptErrorOf([&] { cPythonScriptedTransition(state, state, "Choosy", transition); }),
              "\nChoosy: line 5 (__init__)\nChoosy: line 7 (check)");
    // Only the local variable may still hold the state. The count is read after the error texts
    // were fetched, since a pending traceback keeps its frames and their arguments alive.
    EXPECT_EQ(state.use_count(), 1) << "a failed item leaves no share of its state behind";
}

TEST(ScriptedItems, AClassThatTakesNoStateCannotBeMade)
{
    const char* const script = "class Stateless:\n    def __init__(self):\n        pass\n";
    RunCleanly("Stateless", script);
    // The item passes its state as an argument that this __init__ does not accept. Python rejects
    // the call before entering the function, so the TypeError has no traceback lines.
    EXPECT_THROW(cPythonScriptedAction(std::make_shared<cState>(0.f, "A"), "Stateless", script), bp::error_already_set);
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_TypeError));
    EXPECT_EQ(Engine().GetErrorText(), "");
}

TEST(ScriptedItems, AScriptThatDoesNotImportTheModuleStillGetsItsState)
{
    // The class has no base from the module and keeps the state in an attribute of its own; the
    // conversion of the state must not depend on the script importing anything.
    const char* const script = "class Plain:\n"
                               "    def __init__(self, state):\n"
                               "        self.kept = state\n"
                               "    def execute(self):\n"
                               "        self.kept.value = 42\n";
    RunCleanly("Plain", script);
    const auto state = std::make_shared<cState>(0.f, "A");
    {
        // The item lives in its own block because its instance shares the state through `kept`;
        // the count can fall back to 1 only once the item is gone.
        cPythonScriptedAction plain(state, "Plain", script);
        plain.Execute();
    }
    EXPECT_EQ(state->GetValue(), 42.f);
    EXPECT_EQ(state.use_count(), 1);
}

TEST(ScriptedItems, ReachTheReaderThroughTheRegisteredFactory)
{
    std::ostringstream file;
    {
        TwoStates m;
        m.a->GetIterateActions().push_back(m.Scripted(m.a, "Counter", kCounter));
        m.a->GetTransitions().push_back(m.Scripted(m.a, m.b, "Oracle", kOracle));
        ASSERT_TRUE(m.machine.Save(file));
    }
    // The classes made above are still bound in the shared namespace. Hiding them behind None
    // proves that Load runs the scripts stored in the file instead of finding leftovers.
    RunCleanly("Reset", "Counter = None\nOracle = None\n");

    cStateMachine loaded;
    std::istringstream in(file.str());
    ASSERT_TRUE(loaded.Load(in)) << loaded.GetLoadError().reason;
    loaded.Reset();
    const auto a = loaded.GetStates().at(0);
    ASSERT_EQ(a->GetIterateActions().size(), 1u);
    ASSERT_EQ(a->GetTransitions().size(), 1u);
    EXPECT_EQ(dynamic_cast<const cScriptHolder&>(*a->GetIterateActions()[0]).GetScript(), kCounter);
    // Must follow Load, which runs the Oracle script again and so sets `answer` back to False.
    RunCleanly("Answer", "answer = True\nasked = 0\n");
    loaded.Advance();
    EXPECT_EQ(a->GetValue(), 1.f);
    EXPECT_EQ(loaded.GetCurrentState(), loaded.GetStates().at(1));

    std::ostringstream again;
    ASSERT_TRUE(loaded.Save(again));
    // By now A's value is 1 and B is current, yet the text equals the first save: what a run
    // changes is not written.
    EXPECT_EQ(again.str(), file.str());
}

TEST(ScriptedItems, AFileWhoseScriptFailsStopsLoadingWithTheErrorPending)
{
    const std::string script = "class Broken(:\n";
    // The line before the script holds its size plus one: the 15 characters here give 16.
    const std::string file = "<states>\r\nA\r\n</states>\r\n<state>\r\nA\r\n0\r\n<iterate_action>\r\nPython\r\n"
                             "Broken\r\n" +
                             std::to_string(script.size() + 1) + "\r\n" + script + "</state>\r\n";
    cStateMachine machine;
    std::istringstream in(file);
    // Load reports the failure by its return value and does not throw. The scriptError flag tells
    // the caller that the details are still pending in the interpreter, where GetErrorText picks
    // them up.
    EXPECT_FALSE(machine.Load(in));
    EXPECT_TRUE(machine.GetLoadError().scriptError) << machine.GetLoadError().reason;
    EXPECT_EQ(Engine().GetErrorText(), "invalid syntax"
                                       "class Broken(:\n");
}
