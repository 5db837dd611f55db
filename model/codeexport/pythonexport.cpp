#include "model/codeexport/generators.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

namespace codeexport
{
namespace
{

const std::set<std::string>& PythonKeywords()
{
    static const std::set<std::string> words{"False",  "None",   "True",    "and",      "as",       "assert", "async",
                                             "await",  "break",  "class",   "continue", "def",      "del",    "elif",
                                             "else",   "except", "finally", "for",      "from",     "global", "if",
                                             "import", "in",     "is",      "lambda",   "nonlocal", "not",    "or",
                                             "pass",   "raise",  "return",  "try",      "while",    "with",   "yield"};
    return words;
}

std::string Hex(float value)
{
    std::array<char, 48> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::hex);
    if (result.ec != std::errc{})
        throw std::length_error("number too long to format");
    const bool negative = buffer[0] == '-';
    std::string text = negative ? "-0x" : "0x";
    text.append(buffer.data() + (negative ? 1 : 0), result.ptr);
    return text;
}

std::string Precise(float value)
{
    if (std::isnan(value))
        return "nan";
    std::array<char, 48> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                                      std::chars_format::general, 9);
    if (result.ec != std::errc{})
        throw std::length_error("number too long to format");
    return std::string(buffer.data(), result.ptr);
}

// A bytes literal: printable ASCII as it is, the rest as \xNN.
std::string BytesLiteral(const std::string& bytes)
{
    static const char* const digits = "0123456789abcdef";
    std::string text = "b\"";
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\')
            (text += '\\') += c;
        else if (byte >= 0x20 && byte < 0x7f)
            text += c;
        else
            ((text += "\\x") += digits[byte >> 4]) += digits[byte & 15];
    }
    return text + "\"";
}

// Names are bytes in the machine; the module holds them as the text
// `mallowick --run` writes, which surrogateescape gives back byte for byte.
std::string NameLiteral(const std::string& name)
{
    for (const char c : name)
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\')
            return BytesLiteral(name) + ".decode(\"utf-8\", \"surrogateescape\")";
    return '"' + name + '"';
}

} // namespace

bool IsUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t point = lead;
        if (lead >= 0xf0 && lead <= 0xf4)
            length = 4, point = lead & 0x07;
        else if (lead >= 0xe0)
            length = 3, point = lead & 0x0f;
        else if (lead >= 0xc2 && lead < 0xe0)
            length = 2, point = lead & 0x1f;
        else if (lead >= 0x80)
            return false;
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3f);
        }
        if ((length == 3 && (point < 0x800 || (point >= 0xd800 && point <= 0xdfff))) ||
            (length == 4 && (point < 0x10000 || point > 0x10ffff)))
            return false;
        i += length;
    }
    return true;
}

namespace
{

// The script as it stands, in a raw triple-quoted string, when Python reads
// it back unchanged; otherwise its bytes, escaped.
std::string ScriptLiteral(const std::string& text)
{
    bool plain = IsUtf8(text) && (text.empty() || text.back() != '\\');
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7f)
            plain = false;
    for (const std::string quote : {"'''", "\"\"\""})
        if (plain && text.find(quote) == std::string::npos && (text.empty() || text.back() != quote[0]))
            return "r" + quote + text + quote;
    return BytesLiteral(text) + ".decode(\"utf-8\", \"surrogateescape\")";
}

// The module's own code, the same for every machine: float rounding, IEEE
// division, and the scripting module the machine's scripts import.
const char* const kRuntime = R"PY(
import builtins as _builtins
import math as _math
import sys as _sys
import types as _types
from array import array as _array

__all__ = ["@CLASS@"]

_FLOAT = _array("f", [0.0])


def _f32(number):
    """number rounded to the nearest float, as C's float arithmetic rounds it
    (beyond the largest float, to infinity)."""
    _FLOAT[0] = number
    return _FLOAT[0]


def _quotient(dividend, divisor):
    """dividend / divisor in float, with IEEE results where Python raises."""
    if divisor == 0.0:
        if dividend != dividend or dividend == 0.0:
            return _math.nan
        return _math.copysign(_math.inf, dividend) * _math.copysign(1.0, divisor)
    return _f32(dividend / divisor)


def _narrow(number):
    if not isinstance(number, (float, int)):
        raise TypeError("a state's value must be a number, not %.100s" % type(number).__name__)
    return _f32(float(number))


def _answer(answer):
    """should_transition's answer as Mallowick reads it."""
    if answer is True or answer is False:
        return answer
    if answer is not None and not isinstance(answer, int):
        raise TypeError("should_transition must answer True or False, not %.100s" % type(answer).__name__)
    return bool(answer)


def _zephran_module():
    """The module scripts import, with the classes and methods Mallowick gives
    them: a state's value and initial_value (floats, narrowed to single
    precision when set), an action's state(), a transition's source() and
    target()."""
    module = _types.ModuleType("ZEPHRAN")

    def check(state, what):
        if state is not None and not isinstance(state, State):
            raise TypeError("%s needs a State, not %.100s" % (what, type(state).__name__))

    def base_not_called():
        return TypeError("the object's base class __init__ was not called")

    class State:
        def __init__(self, initial_value, name):
            if not isinstance(name, str):
                raise TypeError("a state's name must be a str, not %.100s" % type(name).__name__)
            self._zephran_value = self._zephran_initial_value = _narrow(initial_value)
            self._zephran_name = name

        def _get_value(self):
            return self._zephran_value

        def _set_value(self, number):
            self._zephran_value = _narrow(number)

        def _get_initial_value(self):
            return self._zephran_initial_value

        def _set_initial_value(self, number):
            self._zephran_initial_value = _narrow(number)

        def _delete(self):
            raise AttributeError("a state's values cannot be deleted")

        value = property(_get_value, _set_value, _delete)
        initial_value = property(_get_initial_value, _set_initial_value, _delete)

    class Action:
        def __init__(self, state):
            check(state, "Action")
            self._zephran_state = state

        def execute(self):
            pass

    class PythonScriptedAction:
        def __init__(self, state):
            check(state, "PythonScriptedAction")
            self._zephran_state = state

        def state(self):
            try:
                return self._zephran_state
            except AttributeError:
                raise base_not_called() from None

    class Transition:
        def __init__(self, source, target):
            check(source, "Transition")
            check(target, "Transition")
            self._zephran_source = source
            self._zephran_target = target

        def should_transition(self):
            return False

    class PythonScriptedTransition:
        def __init__(self, source, target):
            check(source, "PythonScriptedTransition")
            check(target, "PythonScriptedTransition")
            self._zephran_source = source
            self._zephran_target = target

        def source(self):
            try:
                return self._zephran_source
            except AttributeError:
                raise base_not_called() from None

        def target(self):
            try:
                return self._zephran_target
            except AttributeError:
                raise base_not_called() from None

    for made in (State, Action, PythonScriptedAction, Transition, PythonScriptedTransition):
        made.__module__ = "ZEPHRAN"
        made.__qualname__ = made.__name__
        setattr(module, made.__name__, made)
    module.__all__ = ["State", "Action", "PythonScriptedAction", "Transition", "PythonScriptedTransition"]
    return module


ZEPHRAN = _zephran_module()
_State = ZEPHRAN.State


def _run_script(namespace, name, text):
    """Runs a script as Mallowick does: compiled under its name, in the
    namespace all the machine's scripts share."""
    _sys.modules["ZEPHRAN"] = ZEPHRAN
    exec(compile(text, name, "exec"), namespace)


def _script_namespace():
    return {"__name__": "__main__", "__builtins__": _builtins}
)PY";

const char* const kMain = R"PY(

def _error_text(error):
    """A script error as `mallowick --run` reports it: the script's lines the
    error passed through, then its type and message."""
    text = ""
    if isinstance(error, SyntaxError):
        text += str(error.msg) if error.msg is not None else ""
        text += str(error.text) if error.text is not None else ""
    else:
        entry = error.__traceback__
        while entry is not None:
            if entry.tb_frame.f_globals is not globals():
                code = entry.tb_frame.f_code
                text += "\n%s: line %s (%s)" % (code.co_filename, entry.tb_lineno, code.co_name)
            entry = entry.tb_next
    kind = type(error).__qualname__
    if type(error).__module__ not in ("builtins", "__main__"):
        kind = type(error).__module__ + "." + kind
    message = str(error)
    if message:
        kind += ": " + message
    if text and not text.endswith("\n"):
        text += "\n"
    return text + kind


def _report(error):
    text = _error_text(error)
    _sys.stderr.write("Script Error!\n" + text + ("" if text.endswith("\n") else "\n"))


def _main(arguments):
    if len(arguments) > 2:
        _sys.stderr.write("usage: %s [STEPS]\n" % arguments[0])
        return 2
    steps = 10
    if len(arguments) == 2:
        word = arguments[1]
        if not word or any(c not in "0123456789" for c in word):
            _sys.stderr.write("%s: the steps must be a whole number of zero or more\n" % arguments[0])
            return 2
        steps = int(word)
    out = _sys.stdout
    # Names and what scripts print come out as the bytes Mallowick writes.
    if hasattr(out, "reconfigure"):
        out.reconfigure(encoding="utf-8", errors="surrogateescape")
    try:
        machine = @CLASS@()
    except Exception as error:
        _report(error)
        return 2
    names = @CLASS@.NAMES

    def write(step):
        current = machine.current
        words = [str(step), "-" if current is None else names[current]]
        for index, name in enumerate(names):
            value = machine.value(index)
            words.append(name + "=" + ("nan" if value != value else "%.9g" % value))
        out.write("\t".join(words) + "\n")

    failure = None
    try:
        machine.reset()
    except Exception as error:
        failure = error
    write(0)
    step = 1
    while failure is None and step <= steps:
        try:
            machine.advance()
        except Exception as error:
            failure = error
        write(step)
        step += 1
    out.flush()
    if failure is not None:
        _report(failure)
        return 3
    return 0


if __name__ == "__main__":
    _sys.exit(_main(_sys.argv))
)PY";

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

class cPythonWriter
{
public:
    cPythonWriter(const cExportedMachine& machine, std::string className, const cExportOptions& options)
        : mMachine(machine), mClass(std::move(className)), mOptions(options)
    {
    }

    std::string Write()
    {
        // The class is written first so that its constants and scripts are
        // known; the module's head comes before them in the file.
        std::string body = ClassBody();
        std::string out = Head();
        out += Replaced(kRuntime, "@CLASS@", mClass);
        out += Constants();
        out += Scripts();
        out += body;
        out += Replaced(kMain, "@CLASS@", mClass);
        return out;
    }

private:
    std::size_t Count() const { return mMachine.states.size(); }

    std::string Head() const
    {
        const std::string source = CommentText(mOptions.sourceName);
        return "# " + mClass + ": the machine " + source + " as a Python module, generated by Mallowick " +
               mOptions.version +
               ".\n"
               "# Steps exactly as Mallowick steps " +
               source +
               ": after reset(), each advance() is one step\n"
               "# of `mallowick --run`, in single-precision floats (every result rounded to\n"
               "# a C float, every constant its exact float). The machine's scripts run\n"
               "# unchanged against the ZEPHRAN module defined below. Needs CPython 3.8 or\n"
               "# later and nothing else. `python3 THIS_FILE [STEPS]` prints what\n"
               "# `mallowick --run " +
               source +
               " --steps STEPS` prints. Export the machine again\n"
               "# rather than editing this file.\n";
    }

    // Every number the code compares or computes with, as its exact float.
    std::string Constant(float value)
    {
        if (std::isnan(value))
            return "_math.nan";
        if (std::isinf(value))
            return value > 0 ? "_math.inf" : "(-_math.inf)";
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const auto found = mConstants.find(bits);
        if (found != mConstants.end())
            return found->second.first;
        const std::string name = "_K" + std::to_string(mConstants.size());
        mConstants.emplace(bits, std::make_pair(name, value));
        mConstantOrder.push_back(bits);
        return name;
    }

    std::string Constants() const
    {
        std::string out = "\n";
        for (const std::uint32_t bits : mConstantOrder)
        {
            const auto& [name, value] = mConstants.at(bits);
            out += name + " = float.fromhex(\"" + Hex(value) + "\")  # " + Precise(value) + "\n";
        }
        return out;
    }

    std::string Scripts() const
    {
        std::string out;
        for (std::size_t i = 0; i < mScripts.size(); ++i)
            out += "\n# " + CommentText(mScripts[i].name) + "\n_SCRIPT_" + std::to_string(i) + " = " +
                   ScriptLiteral(mScripts[i].text) + "\n";
        return out;
    }

    // Scripts are run and their objects made in the order Mallowick reads
    // them from the file: state by state, On Enter, Iterate, On Exit, then
    // the transitions.
    std::string AddScript(const cScript& script, const std::string& states)
    {
        const std::string item = "self._item_" + std::to_string(mScripts.size());
        mScriptSetup += "        _run_script(namespace, " + NameLiteral(script.name) + ", _SCRIPT_" +
                        std::to_string(mScripts.size()) + ")\n";
        mScriptSetup += "        " + item + " = namespace[" + NameLiteral(script.name) + "](" + states + ")\n";
        mScripts.push_back(script);
        return item;
    }

    static std::string Value(std::size_t state) { return "states[" + std::to_string(state) + "]._zephran_value"; }

    std::string ActionLine(const cExportedAction& action)
    {
        if (action.kind == eActionKind::Script)
            return AddScript(action.script,
                             action.state == kNoState ? "None" : "states[" + std::to_string(action.state) + "]") +
                   ".execute()";
        if (action.state == kNoState || action.kind == eActionKind::Nothing)
            return "pass  # " + CommentText(action.description) + ": does nothing";
        const std::string v = Value(action.state);
        const std::string p = Constant(action.parameter);
        std::string result;
        switch (action.kind)
        {
        case eActionKind::Add:
            result = "_f32(" + v + " + " + p + ")";
            break;
        case eActionKind::Subtract:
            result = "_f32(" + v + " - " + p + ")";
            break;
        case eActionKind::InverseSubtract:
            result = "_f32(" + p + " - " + v + ")";
            break;
        case eActionKind::Multiply:
            result = "_f32(" + v + " * " + p + ")";
            break;
        case eActionKind::Divide:
            result = "_quotient(" + v + ", " + p + ")";
            break;
        case eActionKind::InverseDivide:
            result = "_quotient(" + p + ", " + v + ")";
            break;
        case eActionKind::Nothing:
        case eActionKind::Script:
            break;
        }
        return v + " = " + result + "  # " + CommentText(action.description);
    }

    void Method(std::string& out, const std::string& name, const std::vector<std::string>& lines)
    {
        out += "\n    def " + name + "(self):\n";
        out += "        states = self._states\n";
        for (const std::string& line : lines)
            out += "        " + line + "\n";
    }

    std::vector<std::string> Actions(const std::vector<cExportedAction>& actions)
    {
        std::vector<std::string> lines;
        for (const cExportedAction& action : actions)
            lines.push_back(ActionLine(action));
        return lines;
    }

    std::string Name(std::size_t state) const { return CommentText(mMachine.states[state].name); }

    std::string ClassBody()
    {
        std::string methods;
        // Enter and exit actions are methods of their own, the steps one
        // method per state, so that a step costs no search for its state.
        std::vector<std::vector<std::string>> enter(Count());
        std::vector<std::vector<std::string>> exit(Count());
        std::vector<std::vector<std::string>> iterate(Count());
        std::vector<std::vector<std::string>> transitions(Count());
        for (std::size_t i = 0; i < Count(); ++i)
        {
            const cExportedState& state = mMachine.states[i];
            enter[i] = Actions(state.enter);
            iterate[i] = Actions(state.iterate);
            exit[i] = Actions(state.exit);
            for (const cExportedTransition& transition : state.transitions)
            {
                const std::string to =
                    transition.target == kNoState ? std::string() : ", to " + Name(transition.target);
                std::string condition;
                if (transition.kind == eTransitionKind::Script)
                    condition =
                        "_answer(" +
                        AddScript(transition.script, (transition.source == kNoState
                                                          ? std::string("None")
                                                          : "states[" + std::to_string(transition.source) + "]") +
                                                         ", states[" + std::to_string(transition.target) + "]") +
                        ".should_transition())";
                else if (transition.kind == eTransitionKind::Compare && transition.source != kNoState)
                    condition =
                        Value(transition.source) + " " + transition.symbol + " " + Constant(transition.threshold);
                if (condition.empty())
                {
                    transitions[i].push_back("# " + CommentText(transition.description) + to + ": never fires");
                    continue;
                }
                transitions[i].push_back("if " + condition + ":  # " + CommentText(transition.description) + to);
                if (!state.exit.empty())
                    transitions[i].push_back("    self._exit_" + std::to_string(i) + "()");
                transitions[i].push_back("    self._current = " + std::to_string(transition.target));
                if (!mMachine.states[transition.target].enter.empty())
                    transitions[i].push_back("    self._enter_" + std::to_string(transition.target) + "()");
                transitions[i].push_back("    return");
            }
        }
        for (std::size_t i = 0; i < Count(); ++i)
        {
            std::vector<std::string> step = iterate[i];
            step.insert(step.end(), transitions[i].begin(), transitions[i].end());
            methods += "\n    # " + Name(i) + "\n";
            methods.pop_back();
            Method(methods, "_step_" + std::to_string(i), step);
            if (!enter[i].empty())
                Method(methods, "_enter_" + std::to_string(i), enter[i]);
            if (!exit[i].empty())
                Method(methods, "_exit_" + std::to_string(i), exit[i]);
        }

        std::string names;
        std::string initials;
        std::string states;
        std::string steps;
        for (std::size_t i = 0; i < Count(); ++i)
        {
            names += "        " + NameLiteral(mMachine.states[i].name) + ",\n";
            initials += Constant(mMachine.states[i].initialValue) + ", ";
            steps += "self._step_" + std::to_string(i) + ", ";
        }

        std::string out = "\n\nclass " + mClass + ":\n";
        out += "    \"\"\"The machine. reset() makes the first state current, resets its\n"
               "    value and runs its On Enter actions; advance() runs one step. current\n"
               "    is the current state's index (None before the first reset()),\n"
               "    value(i) and initial_value(i) a state's values, NAMES the states'\n"
               "    names.\"\"\"\n\n";
        out += "    NAMES = (\n" + names + "    )\n";
        out += "    INITIAL_VALUES = (" + initials + ")\n\n";
        out += "    def __init__(self):\n";
        out += "        # As when the file has just been read: no current state, every value 0.\n";
        out += "        self._current = None\n";
        out += "        self._states = tuple(_State(initial, name) for name, initial in zip(self.NAMES, "
               "self.INITIAL_VALUES))\n";
        out += "        for state in self._states:\n";
        out += "            state._zephran_value = 0.0\n";
        out += "        self._steps = (" + steps + ")\n";
        if (!mScriptSetup.empty())
        {
            out += "        states = self._states\n";
            out += "        namespace = _script_namespace()\n";
            out += mScriptSetup;
        }
        out += "\n    @property\n    def current(self):\n        return self._current\n";
        out += "\n    def value(self, index):\n        return self._states[_checked(index, len(self._states))]"
               "._zephran_value\n";
        out += "\n    def initial_value(self, index):\n        return "
               "self._states[_checked(index, len(self._states))]._zephran_initial_value\n";
        out += "\n    def reset(self):\n";
        if (Count())
        {
            out += "        states = self._states\n";
            out += "        self._current = 0\n";
            out += "        states[0]._zephran_value = states[0]._zephran_initial_value\n";
            if (!enter[0].empty())
                out += "        self._enter_0()\n";
        }
        else
        {
            out += "        pass\n";
        }
        out += "\n    def advance(self):\n";
        out += "        if self._current is not None:\n";
        out += "            self._steps[self._current]()\n";
        out += methods;
        return "\n\ndef _checked(index, count):\n"
               "    if not 0 <= index < count:\n"
               "        raise IndexError(\"no state has the index %r\" % (index,))\n"
               "    return index\n" +
               out;
    }

    const cExportedMachine& mMachine;
    const std::string mClass;
    const cExportOptions& mOptions;
    std::map<std::uint32_t, std::pair<std::string, float>> mConstants;
    std::vector<std::uint32_t> mConstantOrder;
    std::vector<cScript> mScripts;
    std::string mScriptSetup;
};

} // namespace

bool IsPythonName(const std::string& name)
{
    if (name.empty() || name[0] == '_' || (name[0] >= '0' && name[0] <= '9') || PythonKeywords().count(name))
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    // The module's own names, and the builtins its code calls: a class of
    // one of these names would take their place.
    static const std::set<std::string> taken{
        "ZEPHRAN", "AttributeError", "Exception", "IndexError", "SyntaxError", "TypeError", "any",
        "bool",    "compile",        "enumerate", "exec",       "float",       "globals",   "hasattr",
        "int",     "isinstance",     "len",       "object",     "print",       "property",  "setattr",
        "str",     "tuple",          "type",      "zip"};
    return !taken.count(name);
}

std::string WritePython(const cExportedMachine& machine, const std::string& className, const cExportOptions& options)
{
    return cPythonWriter(machine, className, options).Write();
}

} // namespace codeexport
