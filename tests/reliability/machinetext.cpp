/*
 * Builds the text of machine files for the tests, in memory. The builders share one layout: a list
 * of state names, then a block per state with its name, a number and its items, where transitions
 * name their target state. Each builder composes with plain LF and calls WithCrLf last, so the
 * character counts in front of scripts are taken before carriage returns are added.
 */
#include "machinetext.h"

namespace reliability
{

// Every LF gains a CR, even one that already has it, so text must come in with bare LF and be
// converted once.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string WorkedExample()
{
    // The 94 before the script is its LF length plus one: lines of 22, 35, 23 and 13 characters
    // make 93. Editing the script means recounting it by hand.
    return WithCrLf("<states>\n"
                    "Idle\n"
                    "Busy\n"
                    "</states>\n"
                    "<state>\n"
                    "Idle\n"
                    "0\n"
                    "<enter_action>\n"
                    "Add\n"
                    "1\n"
                    "<trans>\n"
                    ">\n"
                    "Busy\n"
                    "3\n"
                    "</state>\n"
                    "<state>\n"
                    "Busy\n"
                    "1.5\n"
                    "<iterate_action>\n"
                    "Python\n"
                    "Decay\n"
                    "94\n"
                    "from ZEPHRAN import *\n"
                    "class Decay(PythonScriptedAction):\n"
                    "    def execute(self):\n"
                    "        pass\n"
                    "<trans>\n"
                    "<=\n"
                    "Idle\n"
                    "0.25\n"
                    "</state>\n");
}

std::string EveryItemKind()
{
    // Counts are the script text's length in LF characters plus one.
    const std::string tick = "from ZEPHRAN import *\n"
                             "class Tick(PythonScriptedAction):\n"
                             "    def execute(self):\n"
                             "        self.state().value += 1\n";
    // Open ends without a line feed, so the next tag follows its last character on the same line,
    // while Tick ends with one.
    const std::string open = "from ZEPHRAN import *\n"
                             "class Open(PythonScriptedTransition):\n"
                             "    def should_transition(self):\n"
                             "        return self.source().value > 2";
    // The script lengths are computed here, unlike the literal in WorkedExample: Tick has 111
    // characters and is written as 112.
    return WithCrLf("<states>\n"
                    "First\n"
                    "Second\n"
                    "Third\n"
                    "</states>\n"
                    "<state>\n"
                    "First\n"
                    "1.5\n"
                    "<enter_action>\nAdd\n1\n"
                    "<enter_action>\nSubtract\n0.25\n"
                    "<iterate_action>\nInverseSubtract\n10\n"
                    "<iterate_action>\nMultiply\n-2\n"
                    "<exit_action>\nDivide\n4\n"
                    "<exit_action>\nInverseDivide\n1.23457e+06\n"
                    "<trans>\n<\nSecond\n1\n"
                    "<trans>\n<=\nThird\n-1e-05\n"
                    "<trans>\n==\nFirst\ninf\n"
                    "<trans>\n!=\nSecond\n-inf\n"
                    "<trans>\n>=\nThird\nnan\n"
                    "<trans>\n>\nFirst\n0\n"
                    "</state>\n"
                    "<state>\n"
                    "Second\n"
                    "-3\n"
                    "<iterate_action>\nPython\nTick\n" +
                    std::to_string(tick.size() + 1) + "\n" + tick + "<trans>\nPython\nThird\nOpen\n" +
                    std::to_string(open.size() + 1) + "\n" + open +
                    "<trans>\n>\nFirst\n100\n"
                    "</state>\n"
                    "<state>\n"
                    "Third\n"
                    "0\n"
                    "</state>\n");
}

} // namespace reliability

namespace reliability
{

std::string RingMachine(int count)
{
    std::string text = "<states>\n";
    for (int i = 0; i < count; ++i)
    {
        text += 'S';
        text += std::to_string(i);
        text += '\n';
    }
    text += "</states>\n";
    for (int i = 0; i < count; ++i)
    {
        text += "<state>\nS";
        text += std::to_string(i);
        text += "\n0\n<enter_action>\nAdd\n1\n<trans>\n>=\nS";
        // The remainder closes the ring: with count 3, S2 leads to S0, and a single state leads to
        // itself.
        text += std::to_string((i + 1) % count);
        text += "\n0\n</state>\n";
    }
    return WithCrLf(text);
}

// One state named name with an Iterate action adding 1; no script needed.
std::string ArithmeticMachine(const std::string& name)
{
    // The transition leads back to the same state, so name is written three times.
    return WithCrLf("<states>\n" + name + "\n</states>\n<state>\n" + name +
                    "\n0\n<iterate_action>\nAdd\n1\n<trans>\n>\n" + name + "\n2\n</state>\n");
}

std::string ScriptedMachine(const std::string& name, std::size_t scriptBytes)
{
    std::string script = "from ZEPHRAN import *\nclass Big(PythonScriptedAction):\n    \"\"\"\n";
    const std::string line(99, 'x');
    // Padding lines of 100 characters go inside a docstring, so the script grows without more code
    // to run. The header is 63 characters, so scriptBytes 1000 stops after ten lines at 1063,
    // before the tail is added.
    while (script.size() < scriptBytes)
        script += line + "\n";
    script += "    \"\"\"\n    def execute(self):\n        self.state().value += 1\n";
    return WithCrLf("<states>\n" + name + "\n</states>\n<state>\n" + name + "\n0\n<iterate_action>\nPython\nBig\n" +
                    std::to_string(script.size() + 1) + "\n" + script + "</state>\n");
}

} // namespace reliability
