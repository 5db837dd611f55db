/*
 * Drives the engine directly: runs scripts, calls what they define and compares the texts made
 * from their errors. A failing RunScript returns false and leaves the error pending, while a
 * failing lookup or call through Boost.Python throws error_already_set. GetErrorText turns the
 * pending error into traceback lines, or into message and source line for a syntax error;
 * GetErrorMessage adds the exception's type and message. Either one clears the error, so a second
 * fetch gives an empty text. Names defined by one test stay bound for later tests in the same
 * process.
 */
#include "scriptingtest.h"

#include <string>

namespace bp = boost::python;
using namespace std::string_literals;
using namespace scriptingtest;

namespace
{
// The error text of calling a function that the script defined.
std::string ErrorTextOfCalling(const std::string& function)
{
    // Lookup and call both happen inside the lambda, so an error from either is caught.
    return ScriptErrorOf([&] { Engine().GetGlobal(function)(); });
}
} // namespace

TEST(ScriptEngine, RunsTheInterpreterOfTheSystemWhateverTheEnvironmentSays)
{
    EXPECT_EQ(bp::extract<std::string>(Evaluate("__import__('sys').executable"))(), "/usr/bin/python3.11");
    // The test program points PYTHONHOME and PYTHONPATH at directories with "nonexistent" in their
    // names; one such entry in sys.path would mean that the interpreter had read them.
    EXPECT_FALSE(bp::extract<bool>(Evaluate("any('nonexistent' in p for p in __import__('sys').path)"))());
}

TEST(ScriptEngine, ScriptsShareOneNamespace)
{
    ASSERT_TRUE(Engine().RunScript("First", "shared_number = 41\n"));
    ASSERT_TRUE(Engine().RunScript("Second", "shared_number += 1\n"));
    EXPECT_EQ(bp::extract<int>(Engine().GetGlobal("shared_number"))(), 42);
    // The shared namespace is that of the `__main__` module, so scripts can also reach it by
    // import.
    EXPECT_EQ(bp::extract<int>(Evaluate("__import__('__main__').shared_number"))(), 42);
}

TEST(ScriptEngine, ALaterDefinitionReplacesAnEarlierOne)
{
    ASSERT_TRUE(Engine().RunScript("Counter", "class Counter:\n    def kind(self):\n        return 'first'\n"));
    // Made before the redefinition: an instance holds on to its class object, so it still answers
    // 'first' after the name is bound to the second class.
    const bp::object first = Engine().GetGlobal("Counter")();
    ASSERT_TRUE(Engine().RunScript("Counter", "class Counter:\n    def kind(self):\n        return 'second'\n"));

    EXPECT_EQ(bp::extract<std::string>(Engine().GetGlobal("Counter")().attr("kind")())(), "second");
    EXPECT_EQ(bp::extract<std::string>(first.attr("kind")())(), "first");
}

TEST(ScriptEngine, AScriptThatDefinesNothingRunsCleanly)
{
    EXPECT_TRUE(Engine().RunScript("Empty", ""));
    EXPECT_TRUE(Engine().RunScript("Comment", "# nothing here\r\n"));
    EXPECT_EQ(Engine().GetErrorText(), "");
}

TEST(ScriptEngine, CodeOfAScriptCarriesTheScriptNameAsItsFileName)
{
    ASSERT_TRUE(Engine().RunScript("Namer", "def where():\n    return where.__code__.co_filename\n"));
    // Traceback lines take their script names from this file name.
    EXPECT_EQ(bp::extract<std::string>(Engine().GetGlobal("where")())(), "Namer");
}

struct SyntaxErrorCase
{
    const char* name;
    const char* script;
    // The whole expected text, compared exactly, including its final line break.
    const char* text;
};

class ScriptEngineSyntaxError : public testing::TestWithParam<SyntaxErrorCase>
{};

TEST_P(ScriptEngineSyntaxError, IsTheMessageFollowedDirectlyByTheLine)
{
    EXPECT_FALSE(Engine().RunScript("Broken", GetParam().script));
    EXPECT_EQ(Engine().GetErrorText(), GetParam().text);
    EXPECT_EQ(Engine().GetErrorText(), "");
}

// Message and source line are joined with nothing between them: "x = = 1" gives "invalid syntaxx =
// = 1" and a line break, which is supplied when the script has none. Indentation of the line is
// kept, as for the method. A SyntaxError raised by hand carries no source line, so its message
// stands alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptEngineSyntaxError,
    testing::Values(SyntaxErrorCase{"DoubledEquals", "x = = 1\n",
                                    "invalid syntax"
                                    "x = = 1\n"},
                    SyntaxErrorCase{"NoFinalLineBreak", "x = = 1",
                                    "invalid syntax"
                                    "x = = 1\n"},
                    SyntaxErrorCase{"InAMethod", "class A:\n    def f(:\n        pass\n",
                                    "invalid syntax"
                                    "    def f(:\n"},
                    SyntaxErrorCase{"MissingIndent", "if True:\nprint(1)\n",
                                    "expected an indented block after 'if' statement on line 1"
                                    "print(1)\n"},
                    SyntaxErrorCase{"UnclosedBracket", "print('a'\n",
                                    "'(' was never closed"
                                    "print('a'\n"},
                    // Raised while the script runs: still the message and the
                    // line, never traceback lines.
                    SyntaxErrorCase{"RaisedByExec", "exec('y = = 2')\n",
                                    "invalid syntax"
                                    "y = = 2\n"},
                    SyntaxErrorCase{"RaisedByTheScript", "raise SyntaxError('made up')\n", "made up"}),
    [](const testing::TestParamInfo<SyntaxErrorCase>& info) { return std::string(info.param.name); });

TEST(ScriptEngine, AScriptWithANulCharacterIsRefusedWhole)
{
    ASSERT_TRUE(Engine().RunScript("Before", "nul_marker = 'before'\n"));
    // The s suffix makes a std::string that keeps what follows the NUL. A plain literal would be
    // cut there, and its first line would run and rebind nul_marker.
    EXPECT_FALSE(Engine().RunScript("Nul", "nul_marker = 'after'\n\0x = 1\n"s));
    EXPECT_EQ(Engine().GetErrorText(), "source code string cannot contain null bytes");
    EXPECT_EQ(bp::extract<std::string>(Engine().GetGlobal("nul_marker"))(), "before");
}

TEST(ScriptEngine, ARuntimeErrorOfAScriptGivesItsTracebackLines)
{
    EXPECT_FALSE(Engine().RunScript("Top", "x = 1\nfor i in range(3):\n    x += i\nraise ValueError('boom')\n"));
    // Each frame gives a line break, then script, line and function; code outside a function
    // counts as <module>. The exception's own message is not part of this text.
    EXPECT_EQ(Engine().GetErrorText(), "\nTop: line 4 (<module>)");
}

TEST(ScriptEngine, NestedCallsGiveOneLinePerFrameOutermostFirst)
{
    ASSERT_TRUE(Engine().RunScript("Nested",
                                   "def inner(n):\n"          // 1
                                   "    total = 0\n"          // 2
                                   "    for i in range(n):\n" // 3
                                   "        total += i\n"     // 4
                                   "        if i == 2:\n"     // 5
                                   "            return total / (i - 2)\n"
                                   "    return total\n"       // 7
                                   "\n"                       // 8
                                   "def outer():\n"           // 9
                                   "    for n in range(5):\n" // 10
                                   "        inner(n)\n"));    // 11
    EXPECT_EQ(ErrorTextOfCalling("outer"), "\nNested: line 11 (outer)\nNested: line 6 (inner)");
}

TEST(ScriptEngine, LineNumbersAreRightAfterLongGapsAndBackwardJumps)
{
    std::string script = "def far():\n    while True:\n        for i in range(3):\n            pass\n";
    for (int line = 5; line < 400; ++line)
        script += "\n";
    script += "        raise KeyError(i)\n"; // line 400
    ASSERT_TRUE(Engine().RunScript("Far", script));
    EXPECT_EQ(ErrorTextOfCalling("far"), "\nFar: line 400 (far)");
}

TEST(ScriptEngine, FramesOfOtherScriptsCarryTheirOwnNames)
{
    ASSERT_TRUE(Engine().RunScript("Lower", "def fail():\n    raise RuntimeError('x')\n"));
    ASSERT_TRUE(Engine().RunScript("Upper", "def call():\n    fail()\n"));
    // `call` finds `fail` through the shared namespace, but each line names the script that
    // defined the function, not the one that called it.
    EXPECT_EQ(ErrorTextOfCalling("call"), "\nUpper: line 2 (call)\nLower: line 2 (fail)");
}

TEST(ScriptEngine, AMissingNameThrowsWithAnEmptyErrorText)
{
    EXPECT_THROW(Engine().GetGlobal("NoSuchClassAnywhere"), bp::error_already_set);
    // Has to come before GetErrorText, which clears the error and leaves nothing to match.
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_KeyError));
    EXPECT_EQ(Engine().GetErrorText(), "");
    EXPECT_FALSE(PyErr_Occurred());
}

TEST(ScriptEngine, NoPendingErrorGivesAnEmptyText)
{
    EXPECT_EQ(Engine().GetErrorText(), "");
}

TEST(ScriptEngine, TheFirstFetchClearsTheError)
{
    EXPECT_FALSE(Engine().RunScript("Raiser", "raise ValueError('once')\n"));
    EXPECT_EQ(Engine().GetErrorText(), "\nRaiser: line 1 (<module>)");
    EXPECT_EQ(Engine().GetErrorText(), "");
}

TEST(ScriptEngine, AnErrorNobodyFetchedDoesNotSpoilTheNextScript)
{
    EXPECT_FALSE(Engine().RunScript("Forgotten", "raise ValueError('never shown')\n"));
    // The error of the first script is still pending here; RunScript must neither report it as a
    // failure of this script nor leave it for the next fetch.
    EXPECT_TRUE(Engine().RunScript("Next", "next_ran = True\n"));
    EXPECT_EQ(Engine().GetErrorText(), "");
}

TEST(ScriptEngine, AnErrorWhoseMessageCannotBeShownStillGivesItsLines)
{
    ASSERT_TRUE(Engine().RunScript("Odd", "class Odd(Exception):\n"
                                          "    def __str__(self):\n"
                                          "        raise RuntimeError('no text')\n"
                                          "def odd():\n"
                                          "    raise Odd()\n"));
    // Asking this exception for its message raises a second error. That one must be swallowed: it
    // may neither replace the traceback lines nor stay pending.
    EXPECT_EQ(ErrorTextOfCalling("odd"), "\nOdd: line 5 (odd)");
    EXPECT_FALSE(PyErr_Occurred());
}

namespace
{
// Puts the builtin str back however the test ends.
struct cBuiltinStrRestorer
{
    PyObject* builtins = PyEval_GetBuiltins();
    // Takes a reference of its own, since deleting the name drops the dictionary's. Members are
    // initialised in the order of their declaration, so `builtins` has to stand before this one.
    bp::handle<> str{bp::borrowed(PyDict_GetItemString(builtins, "str"))};

    ~cBuiltinStrRestorer() { PyDict_SetItemString(builtins, "str", str.get()); }
};
} // namespace

TEST(ScriptEngine, AnErrorIsDescribedEvenAfterAScriptDeletedTheBuiltinStr)
{
    // Must exist before the script runs, while the name is still bound; its destructor then
    // repairs the builtins for later tests.
    const cBuiltinStrRestorer restorer;
    EXPECT_FALSE(Engine().RunScript("Vandal", "import builtins\ndel builtins.str\nraise ValueError('x')\n"));
    EXPECT_EQ(Engine().GetErrorText(), "\nVandal: line 3 (<module>)");
    EXPECT_FALSE(PyErr_Occurred());
}

TEST(ScriptEngine, StartsAgainAfterShutdownWithItsNamespaceIntact)
{
    ASSERT_TRUE(Engine().RunScript("Before", "kept_over_restart = 7\n"));
    EXPECT_TRUE(Engine().Shutdown());
    EXPECT_FALSE(Engine().IsRunning());
    // A stopped engine refuses a script without raising a Python error, so there is no text to
    // fetch either.
    EXPECT_FALSE(Engine().RunScript("While", "x = 1\n"));
    EXPECT_EQ(Engine().GetErrorText(), "");
    // Needed beyond this test too: later tests in the process use the same engine.
    ASSERT_TRUE(Engine().Initialize());
    // The value set before the shutdown is still there, so stopping the engine does not empty the
    // namespace.
    EXPECT_EQ(bp::extract<int>(Engine().GetGlobal("kept_over_restart"))(), 7);
}

namespace
{
// Like the helper above, but gives the longer text that ends with the exception. If nothing is
// thrown, the test fails and the returned placeholder matches no expected message.
std::string ErrorMessageOfCalling(const std::string& function)
{
    try
    {
        Engine().GetGlobal(function)();
    }
    catch (const bp::error_already_set&)
    {
        return Engine().GetErrorMessage();
    }
    ADD_FAILURE() << "no script error";
    return "(no script error)";
}
} // namespace

TEST(ScriptErrorMessage, EndsWithTheExceptionsTypeAndMessage)
{
    ASSERT_TRUE(Engine().RunScript("Act", "def execute():\n"
                                          "    x = 1\n"
                                          "    y = 2\n"
                                          "    raise ValueError('boom from the action')\n"));
    EXPECT_EQ(ErrorMessageOfCalling("execute"), "\nAct: line 4 (execute)\nValueError: boom from the action");

    ASSERT_TRUE(Engine().RunScript("Quiet", "class Silent(Exception):\n    pass\n"
                                            "def execute():\n    raise Silent()\n"));
    // An exception without a message ends in its type alone, with no colon.
    EXPECT_EQ(ErrorMessageOfCalling("execute"), "\nQuiet: line 4 (execute)\nSilent");

    ASSERT_TRUE(Engine().RunScript("Decoder", "def execute():\n    b'\\xff'.decode('utf-8')\n"));
    EXPECT_EQ(ErrorMessageOfCalling("execute"),
              "\nDecoder: line 2 (execute)\nUnicodeDecodeError: 'utf-8' codec can't decode byte 0xff in position 0: "
              "invalid start byte");
    EXPECT_EQ(Engine().GetErrorMessage(), "");
}

TEST(ScriptErrorMessage, OfASyntaxErrorNamesTheScriptAndTheLine)
{
    EXPECT_FALSE(Engine().RunScript("Heater", "class Heater:\n    pass\nx = = 1\n"));
    // The line break that ends the quoted source line also separates it from the last line. Python
    // itself adds the script name and line number to a SyntaxError's message.
    EXPECT_EQ(Engine().GetErrorMessage(), "invalid syntaxx = = 1\nSyntaxError: invalid syntax (Heater, line 3)");
}

TEST(ScriptErrorMessage, OfAMissingClassIsItsKeyError)
{
    try
    {
        Engine().GetGlobal("NoSuchClass");
        ADD_FAILURE() << "no script error";
    }
    catch (const bp::error_already_set&)
    {
        // No frame was entered, so the text starts with the exception instead of a line break. The
        // quotes come from KeyError, which shows its key as a literal.
        EXPECT_EQ(Engine().GetErrorMessage(), "KeyError: 'NoSuchClass'");
    }
}

TEST(ScriptErrorMessage, ShowsEscapeCodesOfTheMessageEscaped)
{
    // Python turns \x1b into a real escape character; the expected text has a backslash, x, 1 and
    // b in its place, so a terminal showing the message would not act on it.
    ASSERT_TRUE(Engine().RunScript("Loud", "def execute():\n    raise RuntimeError('\\x1b[2Jgone')\n"));
    EXPECT_EQ(ErrorMessageOfCalling("execute"), "\nLoud: line 2 (execute)\nRuntimeError: \\x1b[2Jgone");
}

TEST(ScriptErrorMessage, ARunawayRecursionShowsItsFirstAndLastTenLines)
{
    ASSERT_TRUE(Engine().RunScript("Deep", "import sys\n"
                                           "def down(n):\n"
                                           "    return down(n + 1)\n"
                                           "def execute():\n"
                                           "    sys.setrecursionlimit(1000)\n"
                                           "    down(0)\n"));
    const std::string message = ErrorMessageOfCalling("execute");
    // The first ten lines: one for execute and nine for the outermost calls of down.
    std::string expected = "\nDeep: line 6 (execute)";
    for (int i = 0; i < 9; ++i)
        expected += "\nDeep: line 3 (down)";
    const std::string tail = "\nRecursionError: maximum recursion depth exceeded";
    ASSERT_EQ(message.substr(0, expected.size()), expected) << message;
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    // About a thousand frames: the limit, less the frames below the script.
    const std::size_t marker = message.find("\n\u2026 ");
    ASSERT_NE(marker, std::string::npos) << message;
    // The marker is a line break, an ellipsis of three bytes in UTF-8 and a space, so the number
    // starts five bytes after it. The conversion stops at the first character that is no digit.
    const std::size_t leftOut = std::stoul(message.substr(marker + 5));
    EXPECT_GT(leftOut, 900u);
    EXPECT_LT(leftOut, 1000u);
    EXPECT_NE(message.find("\n\u2026 " + std::to_string(leftOut) + " more lines \u2026\nDeep: line 3 (down)"),
              std::string::npos);
    // Ten first lines, the line telling how many are left out, ten last lines and the exception:
    // 22 line breaks.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1 + 10 + 1 + 10);
}

TEST(ScriptErrorMessage, TwentyLinesAreShownWhole)
{
    ASSERT_TRUE(Engine().RunScript("Twenty", "def down(n):\n"
                                             "    if n == 19:\n"
                                             "        raise ValueError('deep')\n"
                                             "    down(n + 1)\n"
                                             "def execute():\n"
                                             "    down(1)\n"));
    const std::string message = ErrorMessageOfCalling("execute");
    // down runs with n from 1 to 19, which with execute makes 20 frames; the exception line is the
    // 21st. The first ten and last ten lines then cover them all, so there is nothing to leave
    // out.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 21) << message;
    EXPECT_EQ(message.find("\u2026"), std::string::npos);
}
