#include "scriptingtest.h"

#include "scripting/pythonscriptedaction.h"
#include "scripting/pythonscriptedtransition.h"

#include "model/state.h"

#include <cmath>
#include <memory>

namespace bp = boost::python;
using namespace scriptingtest;

namespace
{
// Gives each test the module's names and the Python helpers raised and raises_type_error, which
// the expressions passed to Holds rely on.
class ZephranModule : public testing::Test
{
protected:
    void SetUp() override
    {
        // raised returns an empty string when nothing was raised, otherwise the error's class name
        // followed by the names of its base classes, such as 'TypeError TypeError Exception
        // BaseException object'. raises_type_error searches that list for the name between spaces,
        // so errors derived from TypeError count too.
        RunCleanly("ModuleChecks",
                   "from ZEPHRAN import *\n"
                   "def raised(call):\n"
                   "    try:\n"
                   "        call()\n"
                   "    except Exception as error:\n"
                   "        return type(error).__name__ + ' ' + ' '.join(c.__name__ for c in type(error).__mro__)\n"
                   "    return ''\n"
                   "def raises_type_error(call):\n"
                   "    return ' TypeError ' in raised(call) + ' '\n");
    }

    // An error that escapes the expression fails the test inside Evaluate, so an expected one has
    // to be caught in Python by raised or raises_type_error.
    static bool Holds(const std::string& expression) { return EvaluateAs<bool>(expression); }
};
} // namespace

TEST_F(ZephranModule, OffersItsFiveClassesUnrelatedToEachOther)
{
    EXPECT_TRUE(Holds("all(isinstance(c, type) for c in "
                      "(State, Action, PythonScriptedAction, Transition, PythonScriptedTransition))"));
    // Compares the whole list, so a name added to the module or a changed order of registration
    // fails here.
    EXPECT_TRUE(Holds("[name for name in vars(__import__('ZEPHRAN')) if not name.startswith('__')] == "
                      "['State', 'Action', 'PythonScriptedAction', 'Transition', 'PythonScriptedTransition']"));
    EXPECT_TRUE(Holds("not issubclass(PythonScriptedAction, Action)"));
    EXPECT_TRUE(Holds("not issubclass(PythonScriptedTransition, Transition)"));
    EXPECT_TRUE(Holds("not isinstance(PythonScriptedAction(State(0, 'A')), Action)"));
    EXPECT_TRUE(Holds("State.__doc__ is None and PythonScriptedAction.__doc__ is None"));
    // The bases leave these methods out, so running an item whose class lacks its own ends in an
    // AttributeError.
    EXPECT_TRUE(Holds("not hasattr(PythonScriptedAction, 'execute')"));
    EXPECT_TRUE(Holds("not hasattr(PythonScriptedTransition, 'should_transition')"));
}

TEST_F(ZephranModule, ANewStateHasItsValueAsBothValues)
{
    RunCleanly("NewState", "a = State(5.0, 'A')\n");
    EXPECT_EQ(EvaluateAs<double>("a.value"), 5.0);
    EXPECT_EQ(EvaluateAs<double>("a.initial_value"), 5.0);
}

TEST_F(ZephranModule, AssignedNumbersAreNarrowedToSinglePrecision)
{
    RunCleanly("Narrow", "n = State(0, 'N')\nn.value = 3\nn.initial_value = 0.1\n");
    EXPECT_TRUE(Holds("type(n.value) is float and n.value == 3.0"));
    // A float cannot hold 0.1 exactly, so the script reads back 0.1f widened to double, which
    // differs from Python's 0.1.
    EXPECT_EQ(EvaluateAs<double>("n.initial_value"), static_cast<double>(0.1f));
    EXPECT_EQ(EvaluateAs<double>("n.value"), 3.0) << "setting the initial value leaves the value alone";
    EXPECT_TRUE(Holds("raised(lambda: delattr(n, 'value')).startswith('AttributeError')"));
    RunCleanly("Truth", "n.value = True\n");
    EXPECT_EQ(EvaluateAs<double>("n.value"), 1.0);
    // Too large for single precision: the value becomes infinite and the assignment raises
    // nothing.
    RunCleanly("Huge", "n.value = 1e300\n");
    EXPECT_TRUE(std::isinf(EvaluateAs<double>("n.value")));
}

TEST_F(ZephranModule, ValueIsWhatTheClassSaysEvenAfterAScriptChangedIt)
{
    // Doubled overrides value with a property, giving 2 * 3.0 = 6.0. The second half replaces the
    // property on State itself, and plain must show 42.0 while that lasts. The finally clause puts
    // the original back even on an error, because later scripts use the same State class.
    RunCleanly("Reclassed", "class Doubled(State):\n"
                            "    @property\n"
                            "    def value(self):\n"
                            "        return 2 * self.initial_value\n"
                            "doubled = Doubled(3.0, 'D')\n"
                            "plain = State(1.0, 'P')\n"
                            "plain.note = 'kept'\n"
                            "original = State.__dict__['value']\n"
                            "try:\n"
                            "    State.value = property(lambda self: 42.0)\n"
                            "    patched = plain.value\n"
                            "finally:\n"
                            "    State.value = original\n");
    EXPECT_EQ(EvaluateAs<double>("doubled.value"), 6.0);
    EXPECT_EQ(EvaluateAs<double>("patched"), 42.0);
    EXPECT_EQ(EvaluateAs<double>("plain.value"), 1.0);
    EXPECT_TRUE(Holds("plain.note == 'kept' and not hasattr(plain, 'missing')"));
    // With the original property back in place, writing works again and deleting is still refused.
    RunCleanly("Write", "plain.value = 5\n");
    EXPECT_EQ(EvaluateAs<double>("plain.value"), 5.0);
    EXPECT_TRUE(Holds("raised(lambda: delattr(plain, 'value')).startswith('AttributeError')"));
}

TEST_F(ZephranModule, UnconvertibleArgumentsRaiseTypeError)
{
    RunCleanly("Typed", "t = State(2.5, 'T')\n");
    EXPECT_TRUE(Holds("raises_type_error(lambda: setattr(t, 'value', 'seven'))"));
    // The refused assignment must leave the old value as it was.
    EXPECT_EQ(EvaluateAs<double>("t.value"), 2.5);
    EXPECT_TRUE(Holds("raises_type_error(lambda: State('five', 'A'))"));
    EXPECT_TRUE(Holds("raises_type_error(lambda: State(5.0))"));
    EXPECT_TRUE(Holds("raises_type_error(lambda: PythonScriptedAction(42))"));
    EXPECT_TRUE(Holds("raises_type_error(lambda: PythonScriptedAction(t, t))"));
    EXPECT_TRUE(Holds("raises_type_error(lambda: PythonScriptedTransition(t, 'target'))"));
    EXPECT_TRUE(Holds("raises_type_error(lambda: Action(object()))"));
}

TEST_F(ZephranModule, AConstructorRunOnAnObjectOfAnotherKindRaisesTypeError)
{
    RunCleanly("Misused", "misused = State(1, 'M')\n");
    // Each call runs an unbound __init__ with a missing self or one of the wrong kind, which must
    // end in a Python error before anything is built in that object.
    for (const char* call :
         {"State.__init__(None, 1.0, 'X')", "State.__init__(5, 1.0, 'X')", "State.__init__()",
          "Action.__init__(misused, misused)", "PythonScriptedAction.__init__(None, misused)",
          "PythonScriptedAction.__init__(misused, misused)", "Transition.__init__(object(), misused, misused)",
          "PythonScriptedTransition.__init__(misused, misused, misused)"})
        EXPECT_TRUE(Holds(std::string("raises_type_error(lambda: ") + call + ")")) << call;
    // misused served as a wrong self and as an argument above, and its own state must have come
    // through unchanged.
    EXPECT_EQ(EvaluateAs<double>("misused.value"), 1.0);

    // The check on self must still let a script's subclass through when it calls its base in the
    // usual way.
    RunCleanly("Polite", "class Polite(PythonScriptedAction):\n"
                         "    def __init__(self, state):\n"
                         "        super().__init__(state)\n"
                         "polite = Polite(misused)\n");
    EXPECT_EQ(EvaluateAs<double>("polite.state().value"), 1.0);
}

TEST_F(ZephranModule, BaseItemsMadeByScriptsBelongToNoStateAndDoNothing)
{
    // A transition accepts None as its target, and creating either item must leave the state's
    // value alone.
    RunCleanly("Bases", "b = State(1, 'B')\naction = Action(b)\ntransition = Transition(b, None)\n");
    EXPECT_EQ(EvaluateAs<double>("b.value"), 1.0);
}

TEST_F(ZephranModule, AScriptMadeStateFollowsItsItemsUntilItIsGone)
{
    RunCleanly("Owned", "owned = State(4.0, 'O')\n"
                        "item = PythonScriptedAction(owned)\n"
                        "step = PythonScriptedTransition(owned, owned)\n");
    EXPECT_EQ(EvaluateAs<double>("item.state().value"), 4.0);
    RunCleanly("Change", "owned.value = 6.0\n");
    EXPECT_EQ(EvaluateAs<double>("item.state().value"), 6.0);
    EXPECT_EQ(EvaluateAs<double>("step.target().value"), 6.0);
    // The probes above left plain numbers in probe_result, so owned was the last reference.
    // Deleting it destroys the state at once, and the items, which hold it weakly, then answer
    // None.
    RunCleanly("Drop", "del owned\n");
    EXPECT_TRUE(Holds("item.state() is None and step.source() is None and step.target() is None"));
}

TEST_F(ZephranModule, NoneBecomesAnEmptyStateAndBackAgain)
{
    // The target of nothing and the state of lonely are empty from the start, unlike those of
    // items whose state has died, but scripts see None in both cases.
    RunCleanly("Nothing",
               "nothing = PythonScriptedTransition(State(1, 'S'), None)\nlonely = PythonScriptedAction(None)\n");
    EXPECT_TRUE(Holds("nothing.target() is None and lonely.state() is None"));
}

TEST_F(ZephranModule, ScriptObjectsWhoseBaseWasNeverConstructedFailOnFirstUse)
{
    // Python allows an __init__ that skips its base, so creating these objects succeeds. They have
    // no C++ part, and the first call that needs one raises the TypeError.
    RunCleanly("Unbased", "class Unbased(PythonScriptedAction):\n"
                          "    def __init__(self, state):\n"
                          "        pass\n"
                          "unbased = Unbased(State(1, 'U'))\n"
                          "class UnbasedStep(PythonScriptedTransition):\n"
                          "    def __init__(self, source, target):\n"
                          "        pass\n"
                          "unbased_step = UnbasedStep(State(1, 'U'), State(2, 'V'))\n");
    EXPECT_TRUE(Holds("raises_type_error(lambda: unbased.state())"));
    EXPECT_TRUE(Holds("raises_type_error(lambda: unbased_step.source())"));
    EXPECT_TRUE(Holds("raises_type_error(lambda: unbased_step.target())"));
}

TEST_F(ZephranModule, TheModelPartOfAScriptObjectRunsTheObjectsOwnMethods)
{
    RunCleanly("Wrapped", "class Bump(PythonScriptedAction):\n"
                          "    def execute(self):\n"
                          "        self.state().value += 1\n"
                          "class Ask(PythonScriptedTransition):\n"
                          "    def should_transition(self):\n"
                          "        return self.source().value > 1\n"
                          "wrapped_state = State(1, 'W')\n"
                          "bump = Bump(wrapped_state)\n"
                          "ask = Ask(wrapped_state, None)\n"
                          "bare = PythonScriptedAction(wrapped_state)\n");
    const bp::object bump = Engine().GetGlobal("bump");
    const bp::object ask = Engine().GetGlobal("ask");
    const bp::object bare = Engine().GetGlobal("bare");
    // The reference points into the C++ part of the Python object, so bump must outlive action.
    // The same goes for ask and bare.
    cScriptedAction& action = bp::extract<cScriptedAction&>(bump);
    cScriptedTransition& transition = bp::extract<cScriptedTransition&>(ask);

    // The state starts at 1, and 1 > 1 is false. Execute raises it to 2, after which the same
    // transition answers true.
    EXPECT_FALSE(transition.ShouldTransition());
    action.Execute();
    EXPECT_EQ(EvaluateAs<double>("wrapped_state.value"), 2.0);
    EXPECT_TRUE(transition.ShouldTransition());
    EXPECT_EQ(action.GetDescription(), "Python Scripted Action");
    EXPECT_EQ(transition.GetDescription(), "Python Scripted Transition");

    cScriptedAction& bareAction = bp::extract<cScriptedAction&>(bare);
    EXPECT_THROW(bareAction.Execute(), bp::error_already_set);
    // The C++ exception leaves the Python error pending, so its type can still be asked for here.
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_AttributeError));
    EXPECT_EQ(Engine().GetErrorText(), "");
}

namespace
{
// A scripted action whose execute records what it sees.
const char* const kRecorder = "from ZEPHRAN import *\n"
                              "class Recorder(PythonScriptedAction):\n"
                              "    def __init__(self, state):\n"
                              "        PythonScriptedAction.__init__(self, state)\n"
                              "        self.handed = state\n"
                              "    def execute(self):\n"
                              "        global kept, copy\n"
                              "        kept = self.state()\n"
                              "        copy = PythonScriptedAction(self.state())\n"
                              "        self.copy_inside = copy.state() is not None\n"
                              "        self.state().value = self.state().value * 2\n";
} // namespace

TEST_F(ZephranModule, TheProgramsStateIsSeenAndChangedThroughState)
{
    // Running the text by itself first reports a mistake in it together with the Python error
    // text.
    RunCleanly("Recorder", kRecorder);
    const auto state = std::make_shared<cState>(7.f, "S");
    cPythonScriptedAction recorder(state, "Recorder", kRecorder);
    // execute doubles 7 to 14 in the program's own object and leaves its reference in the global
    // kept.
    recorder.Execute();
    EXPECT_EQ(state->GetValue(), 14.f);
    state->SetValue(1.5f);
    // kept sees a change made in C++ after the run, so it refers to the state and is no snapshot.
    EXPECT_EQ(EvaluateAs<double>("kept.value"), 1.5);
}

TEST_F(ZephranModule, AValueReadAgainFollowsEveryChangeOfTheState)
{
    RunCleanly("Recorder", kRecorder);
    const auto state = std::make_shared<cState>(0.f, "S");
    cPythonScriptedAction recorder(state, "Recorder", kRecorder);
    recorder.Execute();
    RunCleanly("Read", "import math\nfirst = kept.value\n");
    state->SetValue(-0.f);
    EXPECT_EQ(EvaluateAs<double>("math.copysign(1, kept.value)"), -1.0) << "-0.0 is not 0.0";
    RunCleanly("Narrow", "kept.value = 0.1\n");
    EXPECT_EQ(EvaluateAs<double>("kept.value"), static_cast<double>(0.1f)) << "the narrowed number, not 0.1";
    RunCleanly("Assign", "kept.value = 2.5\n");
    EXPECT_EQ(EvaluateAs<double>("kept.value"), 2.5);
    state->SetValue(3.f);
    EXPECT_EQ(EvaluateAs<double>("kept.value"), 3.0);
    RunCleanly("Whole", "kept.value = 4\n");
    EXPECT_TRUE(Holds("type(kept.value) is float and kept.value == 4.0"));
}

TEST_F(ZephranModule, AReferencePassedToAConstructorExpiresWithTheCall)
{
    RunCleanly("Recorder", kRecorder);
    const auto state = std::make_shared<cState>(1.f, "S");
    cPythonScriptedAction recorder(state, "Recorder", kRecorder);
    recorder.Execute();
    // copy was built inside execute from what state() returned, which owns nothing. It has lost
    // its state although the program still holds it, while kept goes on working.
    EXPECT_TRUE(Holds("copy.state() is None"));
    EXPECT_EQ(EvaluateAs<double>("kept.value"), 2.0) << "the state itself lives on in the program";
}

TEST_F(ZephranModule, AStateHandedOverByTheProgramSharesOwnership)
{
    RunCleanly("Recorder", kRecorder);
    auto state = std::make_shared<cState>(3.f, "S");
    const std::weak_ptr<cState> watch = state;
    auto recorder = std::make_unique<cPythonScriptedAction>(state, "Recorder", kRecorder);
    state.reset();
    // The program's pointer is gone, so what keeps the state alive is the handed attribute that
    // Recorder's __init__ stored. The probes below need it alive, hence the ASSERT.
    ASSERT_FALSE(watch.expired()) << "the script kept the state it was handed";

    // The Python object was made inside the C++ constructor and the test has no name for it, so it
    // is looked up among the objects the garbage collector tracks.
    RunCleanly("Find", "import gc\nfound = [o for o in gc.get_objects() if isinstance(o, Recorder)][-1]\n");
    EXPECT_EQ(EvaluateAs<double>("found.handed.value"), 3.0);
    EXPECT_EQ(EvaluateAs<double>("found.state().value"), 3.0) << "the item's weak pointer follows the real state";
    // found would keep the Recorder, and through handed the state, alive past the reset below.
    RunCleanly("Forget", "del found\n");

    recorder.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(ZephranModule, AReferenceDoesNotKeepItsStateAlive)
{
    RunCleanly("Recorder", kRecorder);
    auto state = std::make_shared<cState>(5.f, "S");
    const std::weak_ptr<cState> watch = state;
    {
        // The inner block destroys the item, and with it the owning reference in handed, before
        // the program lets go. After that kept is the one thing left that refers to the state.
        cPythonScriptedAction recorder(state, "Recorder", kRecorder);
        recorder.Execute();
        // What Recorder's __init__ kept goes with the item.
    }
    state.reset();
    EXPECT_TRUE(watch.expired()) << "the reference kept in `kept` must not own the state";
    // Reading and writing through a reference whose state is gone both raise a TypeError.
    EXPECT_TRUE(Holds("raises_type_error(lambda: kept.value)"));
    EXPECT_TRUE(Holds("raises_type_error(lambda: setattr(kept, 'value', 1.0))"));
}

TEST_F(ZephranModule, StateOfAStateThatIsGoneIsNone)
{
    const char* const script = "from ZEPHRAN import *\n"
                               "class Asker(PythonScriptedAction):\n"
                               "    def execute(self):\n"
                               "        global asked\n"
                               "        asked = self.state()\n";
    RunCleanly("Asker", script);
    auto state = std::make_shared<cState>(5.f, "S");
    cPythonScriptedAction asker(state, "Asker", script);
    // Asker has no __init__ that stores the state, so this drops the last owner while the item
    // lives on.
    state.reset();
    asker.Execute();
    EXPECT_TRUE(Holds("asked is None"));
}

TEST_F(ZephranModule, ATransitionSeesItsSourceAndTarget)
{
    const char* const script = "from ZEPHRAN import *\n"
                               "class Between(PythonScriptedTransition):\n"
                               "    def should_transition(self):\n"
                               "        return self.source().value < self.target().value\n";
    RunCleanly("Between", script);
    const auto source = std::make_shared<cState>(1.f, "A");
    const auto target = std::make_shared<cState>(2.f, "B");
    cPythonScriptedTransition between(source, target, "Between", script);
    EXPECT_TRUE(between.ShouldTransition());
    // Both values are read again on each call: 1 < 2 held before, 3 < 2 does not.
    source->SetValue(3.f);
    EXPECT_FALSE(between.ShouldTransition());
}

TEST_F(ZephranModule, AnEmptyTargetIsNoneInTheScript)
{
    const char* const script = "from ZEPHRAN import *\n"
                               "class Aimless(PythonScriptedTransition):\n"
                               "    def should_transition(self):\n"
                               "        return self.target() is None\n";
    RunCleanly("Aimless", script);
    // The source is a temporary, which does no harm to the result because the script asks for the
    // target alone.
    cPythonScriptedTransition aimless(std::make_shared<cState>(1.f, "A"), nullptr, "Aimless", script);
    EXPECT_TRUE(aimless.ShouldTransition());
}
