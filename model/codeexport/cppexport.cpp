#include "model/codeexport/generators.h"

#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>
#include <system_error>

namespace codeexport
{
namespace
{

bool IsIdentifier(const std::string& name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Keywords and alternative tokens of C++20 (so that the code also builds
// under a later standard), the names the generated code itself gives
// meaning at namespace scope, and the macros of <cstddef>, <cstdio>,
// <cstdlib>, <cfloat> and <limits> a name could meet.
const std::set<std::string>& CppTakenNames()
{
    static const std::set<std::string> names{"alignas",
                                             "alignof",
                                             "and",
                                             "and_eq",
                                             "asm",
                                             "auto",
                                             "bitand",
                                             "bitor",
                                             "bool",
                                             "break",
                                             "case",
                                             "catch",
                                             "char",
                                             "char8_t",
                                             "char16_t",
                                             "char32_t",
                                             "class",
                                             "compl",
                                             "concept",
                                             "const",
                                             "consteval",
                                             "constexpr",
                                             "constinit",
                                             "const_cast",
                                             "continue",
                                             "co_await",
                                             "co_return",
                                             "co_yield",
                                             "decltype",
                                             "default",
                                             "delete",
                                             "do",
                                             "double",
                                             "dynamic_cast",
                                             "else",
                                             "enum",
                                             "explicit",
                                             "export",
                                             "extern",
                                             "false",
                                             "float",
                                             "for",
                                             "friend",
                                             "goto",
                                             "if",
                                             "inline",
                                             "int",
                                             "long",
                                             "mutable",
                                             "namespace",
                                             "new",
                                             "noexcept",
                                             "not",
                                             "not_eq",
                                             "nullptr",
                                             "operator",
                                             "or",
                                             "or_eq",
                                             "private",
                                             "protected",
                                             "public",
                                             "register",
                                             "reinterpret_cast",
                                             "requires",
                                             "return",
                                             "short",
                                             "signed",
                                             "sizeof",
                                             "static",
                                             "static_assert",
                                             "static_cast",
                                             "struct",
                                             "switch",
                                             "template",
                                             "this",
                                             "thread_local",
                                             "throw",
                                             "true",
                                             "try",
                                             "typedef",
                                             "typeid",
                                             "typename",
                                             "union",
                                             "unsigned",
                                             "using",
                                             "virtual",
                                             "void",
                                             "volatile",
                                             "wchar_t",
                                             "while",
                                             "std",
                                             "main",
                                             "NULL",
                                             "EOF",
                                             "BUFSIZ",
                                             "FILENAME_MAX",
                                             "FOPEN_MAX",
                                             "L_tmpnam",
                                             "TMP_MAX",
                                             "SEEK_SET",
                                             "SEEK_CUR",
                                             "SEEK_END",
                                             "stdin",
                                             "stdout",
                                             "stderr",
                                             "EXIT_SUCCESS",
                                             "EXIT_FAILURE",
                                             "RAND_MAX",
                                             "MB_CUR_MAX",
                                             "offsetof",
                                             "errno",
                                             "assert",
                                             "FLT_EVAL_METHOD",
                                             "DECIMAL_DIG",
                                             "FLT_RADIX",
                                             "FLT_ROUNDS",
                                             "unix",
                                             "linux"};
    return names;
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

// The float's exact value as a float expression: a hexadecimal literal, so
// that no decimal rounding stands between the machine and the code.
std::string Literal(float value)
{
    if (std::isnan(value))
        return "std::numeric_limits<float>::quiet_NaN()";
    if (std::isinf(value))
        return value > 0 ? "std::numeric_limits<float>::infinity()" : "(-std::numeric_limits<float>::infinity())";
    const std::string hex = Hex(value) + "f";
    return value < 0 || std::signbit(value) ? "(" + hex + ")" : hex;
}

// A C++ string literal of the bytes: printable ASCII as it is, the rest as
// three-digit octal escapes (which end where they must).
std::string StringLiteral(const std::string& bytes)
{
    static const char* const digits = "01234567";
    std::string text = "\"";
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\')
            (text += '\\') += c;
        else if (byte == '?')
            text += "\\?";
        else if (byte >= 0x20 && byte < 0x7f)
            text += c;
        else
        {
            text += '\\';
            text += digits[(byte >> 6) & 7];
            text += digits[(byte >> 3) & 7];
            text += digits[byte & 7];
        }
    }
    return text + "\"";
}

std::string Value(std::size_t state)
{
    return "values_[" + std::to_string(state) + "]";
}

std::string Operation(const cExportedAction& action)
{
    const std::string v = Value(action.state);
    const std::string p = Literal(action.parameter);
    switch (action.kind)
    {
    case eActionKind::Add:
        return v + " + " + p;
    case eActionKind::Subtract:
        return v + " - " + p;
    case eActionKind::InverseSubtract:
        return p + " - " + v;
    case eActionKind::Multiply:
        return "Unfused(" + v + " * " + p + ")";
    case eActionKind::Divide:
        return v + " / " + p;
    case eActionKind::InverseDivide:
        return p + " / " + v;
    case eActionKind::Nothing:
    case eActionKind::Script:
        break;
    }
    return {};
}

class cCppWriter
{
public:
    cCppWriter(const cExportedMachine& machine, std::string className, const cExportOptions& options)
        : mMachine(machine), mClass(std::move(className)), mOptions(options)
    {
    }

    std::string Write()
    {
        Head();
        ClassBody();
        if (mOptions.withMain)
            Main();
        mOut += "\n#endif\n";
        return mOut;
    }

private:
    std::size_t Count() const { return mMachine.states.size(); }

    void Line(const std::string& text = {})
    {
        mOut += text;
        mOut += '\n';
    }

    void Head()
    {
        const std::string source = CommentText(mOptions.sourceName);
        Line("// " + mClass + ": the machine " + source + " as C++17, generated by Mallowick " + mOptions.version +
             ".");
        Line("// Steps exactly as Mallowick steps " + source + ": after Reset(), each Advance() is one");
        Line("// step of `mallowick --run`. Values are floats, computed in IEEE single");
        Line("// precision (build without -ffast-math). Until the first Reset() there is no");
        Line("// current state and every value is 0, as when the file has just been read.");
        Line("// Export the machine again rather than editing this file.");
        const std::string guard = "MALLOWICK_EXPORTED_" + Upper(mClass) + "_H";
        Line("#ifndef " + guard);
        Line("#define " + guard);
        Line();
        Line("#if defined(__FAST_MATH__)");
        Line("#error \"" + mClass + " needs IEEE float arithmetic: build it without -ffast-math\"");
        Line("#endif");
        Line();
        Line("#include <array>");
        Line("#include <cfloat>");
        Line("#include <cstddef>");
        Line("#include <limits>");
        if (mOptions.withMain)
        {
            Line("#include <cerrno>");
            Line("#include <cstdio>");
            Line("#include <cstdlib>");
        }
        Line();
        Line("#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0 && FLT_EVAL_METHOD != -1");
        Line("#error \"" + mClass + " needs float arithmetic done in float (FLT_EVAL_METHOD 0)\"");
        Line("#endif");
        Line();
    }

    static std::string Upper(const std::string& name)
    {
        std::string upper = name;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return upper;
    }

    bool NamesMakeEnum() const
    {
        std::set<std::string> seen;
        for (const cExportedState& state : mMachine.states)
            if (!IsCppName(state.name) || state.name == "State" || !seen.insert(state.name).second)
                return false;
        return true;
    }

    void ClassBody()
    {
        const std::string count = std::to_string(Count());
        Line("class " + mClass);
        Line("{");
        Line("public:");
        Line("    static constexpr std::size_t kStates = " + count + ";");
        Line("    // current() before the first Reset(), and always when there are no states.");
        Line("    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);");
        std::string names;
        std::string initials;
        for (std::size_t i = 0; i < Count(); ++i)
        {
            names += i ? ", " : "";
            names += StringLiteral(mMachine.states[i].name);
            initials += i ? ", " : "";
            initials += Literal(mMachine.states[i].initialValue);
        }
        Line("    static constexpr std::array<const char*, kStates> kNames{" +
             (Count() ? "{" + names + "}" : std::string()) + "};");
        if (NamesMakeEnum())
        {
            std::string enumerators;
            for (std::size_t i = 0; i < Count(); ++i)
            {
                enumerators += i ? ", " : "";
                enumerators += mMachine.states[i].name;
            }
            Line("    // The states' indices by name.");
            Line("    enum class State : std::size_t");
            Line("    {");
            if (Count())
                Line("        " + enumerators);
            Line("    };");
        }
        Line();
        Line("    // The first state becomes current, its value is reset and its On Enter");
        Line("    // actions run. No other state is touched.");
        Line("    void Reset()");
        Line("    {");
        if (Count())
        {
            Line("        current_ = 0;");
            Line("        " + Value(0) + " = kInitialValues[0];");
            EnterCall(0, "        ");
        }
        Line("    }");
        Line();
        Line("    // One step: the current state's Iterate actions, then its transitions in");
        Line("    // order until one fires; then that state's On Exit actions, the switch,");
        Line("    // and the new state's On Enter actions.");
        Line("    void Advance()");
        Line("    {");
        if (Count())
        {
            Line("        switch (current_)");
            Line("        {");
            for (std::size_t i = 0; i < Count(); ++i)
                Step(i);
            Line("        default:");
            Line("            return;");
            Line("        }");
        }
        Line("    }");
        Line();
        Line("    float value(std::size_t state) const { return values_.at(state); }");
        Line("    float initial_value(std::size_t state) const { return kInitialValues.at(state); }");
        Line("    std::size_t current() const { return current_; }");
        Line();
        Line("private:");
        Line("    static constexpr std::array<float, kStates> kInitialValues{" +
             (Count() ? "{" + initials + "}" : std::string()) + "};");
        Line();
        if (HasProduct())
            Unfused();
        for (std::size_t i = 0; i < Count(); ++i)
        {
            ActionFunction("Enter", i, mMachine.states[i].enter);
            ActionFunction("Exit", i, mMachine.states[i].exit);
        }
        Line("    std::size_t current_ = kNone;");
        Line("    std::array<float, kStates> values_{};");
        Line("};");
    }

    bool HasProduct() const
    {
        for (const cExportedState& state : mMachine.states)
            for (const auto* list : {&state.enter, &state.iterate, &state.exit})
                for (const cExportedAction& action : *list)
                    if (action.kind == eActionKind::Multiply)
                        return true;
        return false;
    }

    // Compilers may fuse a product and a later sum into one multiply-add
    // (GCC does so across statements wherever the target has one), which
    // rounds once where the machine rounds twice. An empty asm that takes
    // the product in a register and hands it back hides where it came from.
    void Unfused()
    {
        Line("    // A product as the machine rounds it: never fused with a later sum into one");
        Line("    // multiply-add, which would round once instead of twice.");
        Line("    static float Unfused(float product)");
        Line("    {");
        Line("#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE_MATH__)");
        Line("        __asm__(\"\" : \"+x\"(product));");
        Line("#elif defined(__GNUC__) && defined(__aarch64__)");
        Line("        __asm__(\"\" : \"+w\"(product));");
        Line("#elif defined(__GNUC__)");
        Line("        __asm__(\"\" : \"+m\"(product));");
        Line("#endif");
        Line("        return product;");
        Line("    }");
        Line();
    }

    void EnterCall(std::size_t state, const std::string& indent)
    {
        if (!mMachine.states[state].enter.empty())
            Line(indent + "Enter" + std::to_string(state) + "();");
    }

    void Actions(const std::vector<cExportedAction>& actions, const std::string& indent)
    {
        for (const cExportedAction& action : actions)
        {
            const std::string operation = action.state == kNoState ? std::string() : Operation(action);
            if (operation.empty())
                Line(indent + "// " + CommentText(action.description) + ": does nothing");
            else
                Line(indent + Value(action.state) + " = " + operation + "; // " + CommentText(action.description));
        }
    }

    void ActionFunction(const std::string& what, std::size_t state, const std::vector<cExportedAction>& actions)
    {
        if (actions.empty())
            return;
        Line("    // " + CommentText(mMachine.states[state].name) + "'s On " + what + " actions.");
        Line("    void " + what + std::to_string(state) + "()");
        Line("    {");
        Actions(actions, "        ");
        Line("    }");
        Line();
    }

    void Step(std::size_t index)
    {
        const cExportedState& state = mMachine.states[index];
        Line("        case " + std::to_string(index) + ": // " + CommentText(state.name));
        Actions(state.iterate, "            ");
        for (const cExportedTransition& transition : state.transitions)
        {
            const std::string comment =
                "// " + CommentText(transition.description) +
                (transition.target == kNoState ? std::string()
                                               : ", to " + CommentText(mMachine.states[transition.target].name));
            if (transition.kind != eTransitionKind::Compare || transition.source == kNoState)
            {
                Line("            " + comment + ": never fires");
                continue;
            }
            Line("            if (" + Value(transition.source) + " " + transition.symbol + " " +
                 Literal(transition.threshold) + ") " + comment);
            Line("            {");
            if (!state.exit.empty())
                Line("                Exit" + std::to_string(index) + "();");
            Line("                current_ = " + std::to_string(transition.target) + ";");
            EnterCall(transition.target, "                ");
            Line("                return;");
            Line("            }");
        }
        Line("            return;");
    }

    void Main()
    {
        const std::string& c = mClass;
        Line();
        Line("// Prints what `mallowick --run " + CommentText(mOptions.sourceName) +
             " --steps N` prints: the step, the current");
        Line("// state and every state's value after the Reset (step 0) and each step.");
        Line("int main(int argc, char** argv)");
        Line("{");
        Line("    long long steps = 10;");
        Line("    if (argc > 2)");
        Line("    {");
        Line("        std::fprintf(stderr, \"usage: %s [STEPS]\\n\", argv[0]);");
        Line("        return 2;");
        Line("    }");
        Line("    if (argc == 2)");
        Line("    {");
        Line("        char* end = nullptr;");
        Line("        errno = 0;");
        Line("        steps = std::strtoll(argv[1], &end, 10);");
        Line("        if (argv[1][0] < '0' || argv[1][0] > '9' || *end != '\\0' || errno != 0)");
        Line("        {");
        Line("            std::fprintf(stderr, \"%s: the steps must be a whole number of zero or more\\n\", "
             "argv[0]);");
        Line("            return 2;");
        Line("        }");
        Line("    }");
        Line("    " + c + " machine;");
        Line("    const auto print = [&machine](long long step) {");
        Line("        const std::size_t current = machine.current();");
        Line("        std::printf(\"%lld\\t%s\", step, current == " + c + "::kNone ? \"-\" : " + c +
             "::kNames[current]);");
        Line("        for (std::size_t i = 0; i != " + c + "::kStates; ++i)");
        Line("        {");
        Line("            const float value = machine.value(i);");
        Line("            // A NaN is \"nan\" whatever its sign, as Mallowick writes it.");
        Line("            if (value != value)");
        Line("                std::printf(\"\\t%s=nan\", " + c + "::kNames[i]);");
        Line("            else");
        Line("                std::printf(\"\\t%s=%.9g\", " + c + "::kNames[i], static_cast<double>(value));");
        Line("        }");
        Line("        std::putchar('\\n');");
        Line("    };");
        Line("    machine.Reset();");
        Line("    print(0);");
        Line("    for (long long step = 1; step <= steps; ++step)");
        Line("    {");
        Line("        machine.Advance();");
        Line("        print(step);");
        Line("    }");
        Line("    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;");
        Line("}");
    }

    const cExportedMachine& mMachine;
    const std::string mClass;
    const cExportOptions& mOptions;
    std::string mOut;
};

} // namespace

bool IsCppName(const std::string& name)
{
    if (!IsIdentifier(name) || CppTakenNames().count(name))
        return false;
    // Reserved to the implementation.
    if (name.find("__") != std::string::npos || (name[0] == '_' && name.size() > 1 && name[1] >= 'A' && name[1] <= 'Z'))
        return false;
    return true;
}

bool IsCppClassName(const std::string& name)
{
    static const std::set<std::string> members{"Reset", "Advance", "value", "initial_value", "current", "kStates",
                                               "kNone", "kNames", "State", "kInitialValues", "Unfused", "current_",
                                               "values_", "print", "machine", "steps",
                                               // the names main gives its own variables
                                               "argc", "argv", "end", "step", "i"};
    if (!IsCppName(name) || members.count(name))
        return false;
    for (const std::string stem : {"Enter", "Exit"})
        if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
            name.find_first_not_of("0123456789", stem.size()) == std::string::npos)
            return false;
    return true;
}

std::string WriteCpp(const cExportedMachine& machine, const std::string& className, const cExportOptions& options)
{
    return cCppWriter(machine, className, options).Write();
}

} // namespace codeexport
