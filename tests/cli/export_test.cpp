#include "runprogram.h"

#include "model/codeexport/codeexport.h"

#include <algorithm>
#include <utility>

// The exported code against the program itself: every machine is exported,
// built or run with the real compiler and interpreter, and must print for
// 1,000 steps exactly what `mallowick --run FILE --steps 1000` prints.

namespace
{

const std::string kCompiler = "/usr/bin/g++";
const std::string kPython = "/usr/bin/python3";
const std::string kSteps = "1000";

// A scripted entry's words after its tag and type: name, length, text.
std::string Script(const std::string& name, const std::string& text)
{
    return name + "\n" + std::to_string(text.size() + 1) + "\n" + text;
}

struct cMachineCase
{
    std::string name;
    std::string text;
};

// Machines that reach every rule of a step with numbers where float
// arithmetic is easiest to get wrong.
const std::vector<cMachineCase>& GeneratedMachines()
{
    static const std::vector<cMachineCase> machines{
        {"every_action_kind",
         "<states> A B </states>\n"
         "<state> A 2.5 <enter_action> Add 0.1 <iterate_action> Add 1.5 <iterate_action> Subtract 0.25 "
         "<iterate_action> InverseSubtract 10 <iterate_action> Multiply 1.0001 <iterate_action> Divide 3 "
         "<iterate_action> InverseDivide 7 <exit_action> Multiply -1 <trans> > B 2 </state>\n"
         "<state> B -1.75 <enter_action> Subtract 0.3 <iterate_action> Multiply 1.7 <exit_action> Add 0.7 "
         "<trans> < A -100 <trans> >= A 50 </state>\n"},
        {"every_comparator",
         "<states> Less LessOrEqual Equal NotEqual AtLeast More </states>\n"
         "<state> Less 0 <iterate_action> Add 1 <trans> < LessOrEqual -1 <trans> >= LessOrEqual 3 </state>\n"
         "<state> LessOrEqual 0 <iterate_action> Subtract 1 <trans> <= Equal -2 </state>\n"
         "<state> Equal 0 <iterate_action> Add 0.5 <trans> == NotEqual 2 </state>\n"
         "<state> NotEqual 0 <iterate_action> Add 1 <trans> != AtLeast 0 </state>\n"
         "<state> AtLeast 0 <iterate_action> Add 0.25 <trans> >= More 1 </state>\n"
         "<state> More 0 <iterate_action> Add 2 <trans> > Less 3 </state>\n"},
        {"signed_zeros",
         "<states> Neg Pos Done </states>\n"
         "<state> Neg -0 <iterate_action> Multiply -1 <trans> < Pos 0 <trans> > Pos -0 <trans> == Pos 0 </state>\n"
         "<state> Pos 0 <enter_action> Multiply -0 <iterate_action> Multiply -1 <trans> != Done 0 "
         "<trans> <= Done -0 </state>\n"
         "<state> Done -0 <enter_action> InverseSubtract -0 <trans> >= Neg 0 </state>\n"},
        {"infinite_thresholds",
         "<states> Grow Shrink </states>\n"
         "<state> Grow 1 <iterate_action> Multiply 1e30 <trans> == Shrink inf <trans> > Shrink 3.4e38 </state>\n"
         "<state> Shrink -1 <iterate_action> Multiply 1e30 <trans> == Grow -inf <trans> < Grow -inf "
         "<trans> > Grow inf <exit_action> Divide -inf </state>\n"},
        {"nan_thresholds_and_values",
         "<states> A B C </states>\n"
         "<state> A 0 <iterate_action> Add 1 <trans> == B nan <trans> < B nan <trans> != B nan </state>\n"
         "<state> B 0 <enter_action> Divide 0 <trans> > C 1 <trans> != C 5 </state>\n"
         "<state> C 1 <iterate_action> Add nan <trans> <= A inf <trans> >= A -inf <trans> != A 1 </state>\n"},
        {"denormals", "<states> Tiny Smaller </states>\n"
                      "<state> Tiny 1e-38 <iterate_action> Multiply 0.5 <trans> < Smaller 1e-44 </state>\n"
                      "<state> Smaller 1.4e-45 <enter_action> Add 1.4e-45 <iterate_action> Divide 2 "
                      "<trans> <= Tiny 0 <trans> == Tiny 1.4e-45 </state>\n"},
        {"overflow_to_infinity",
         "<states> Up Down </states>\n"
         "<state> Up 3e38 <iterate_action> Add 3e38 <iterate_action> Multiply 1.5 <trans> == Down inf </state>\n"
         "<state> Down -3e38 <enter_action> Multiply 0 <iterate_action> Subtract 3.4028235e38 "
         "<iterate_action> Subtract 3.4028235e38 <trans> != Up 0 </state>\n"},
        {"division_by_zero",
         "<states> Z P N </states>\n"
         "<state> Z 0 <iterate_action> InverseDivide 0 <trans> != P 0 </state>\n"
         "<state> P 5 <enter_action> Divide 0 <iterate_action> InverseDivide 1 <trans> == N 0 </state>\n"
         "<state> N -5 <enter_action> Divide -0 <iterate_action> InverseDivide -2 <iterate_action> Divide 0 "
         "<trans> != Z 1 </state>\n"},
        {"state_without_transitions", "<states> Stay Never </states>\n"
                                      "<state> Stay 0.1 <enter_action> Add 0.2 <iterate_action> Add 0.1 </state>\n"
                                      "<state> Never 42 </state>\n"},
        {"no_states", "<states> </states>\n"},
        {"self_transition_order_and_priority",
         "<states> Loop Other </states>\n"
         "<state> Loop 1 <enter_action> Add 1 <iterate_action> Multiply 1.5 <exit_action> Multiply 0.5 "
         "<trans> >= Loop 0 <trans> >= Other 0 </state>\n"
         "<state> Other 0 </state>\n"},
        {"products_then_sums",
         "<states> A B </states>\n"
         "<state> A 0.3 <iterate_action> Multiply 1.1 <iterate_action> Add 0.3 <iterate_action> Multiply 0.9 "
         "<iterate_action> Subtract 0.1 <iterate_action> InverseSubtract 0.7 <trans> > B 1e6 </state>\n"
         "<state> B 0 </state>\n"},
        {"names_beyond_identifiers", "<states> Z\xc3\xbcrich q\"uo\\te \xe9t\xe9 a?"
                                     "?=b </states>\n"
                                     "<state> Z\xc3\xbcrich 1 <iterate_action> Add 1 <trans> > q\"uo\\te 3 </state>\n"
                                     "<state> q\"uo\\te 0 <iterate_action> Add 1 <trans> > \xe9t\xe9 2 </state>\n"
                                     "<state> \xe9t\xe9 0 <iterate_action> Add 1 <trans> > a?"
                                     "?=b 1 </state>\n"
                                     "<state> a?"
                                     "?=b 0 <iterate_action> Add 1 <trans> > Z\xc3\xbcrich 0 </state>\n"},
        {"names_without_an_enum", "<states> class 2nd int x-y class </states>\n"
                                  "<state> class 1 <iterate_action> Add 1 <trans> > 2nd 3 </state>\n"
                                  "<state> 2nd 0 <iterate_action> Add 1 <trans> > int 2 </state>\n"
                                  "<state> int 0 <iterate_action> Add 1 <trans> > x-y 1 </state>\n"
                                  "<state> x-y 0 <iterate_action> Add 1 <trans> > class 0 </state>\n"
                                  "<state> class 9 </state>\n"},
    };
    return machines;
}

// Scripts that lean on the scripting module's rules: values narrowed to
// float when set, numbers of either kind, answers that are not bools,
// attributes kept between calls, one namespace for all scripts, and what
// scripts print, in order with the steps.
const std::vector<cMachineCase>& ScriptedMachines()
{
    static const std::string counter = "from ZEPHRAN import *\n"
                                       "step = 0\n"
                                       "class Tenth(PythonScriptedAction):\n"
                                       "    def execute(self):\n"
                                       "        global step\n"
                                       "        step += 1\n"
                                       "        self.calls = getattr(self, 'calls', 0) + 1\n"
                                       "        self.state().value = self.state().value + 0.1\n"
                                       "        if self.calls % 250 == 0:\n"
                                       "            print('tenth', self.calls, self.state().value)\n";
    static const std::string integer = "from ZEPHRAN import *\n"
                                       "class Whole(PythonScriptedAction):\n"
                                       "    def execute(self):\n"
                                       "        self.state().value = int(self.state().value) * 3 % 1000003 + step\n"
                                       "        self.state().initial_value = 16777217\n";
    static const std::string answer = "from ZEPHRAN import *\n"
                                      "class Odd(PythonScriptedTransition):\n"
                                      "    def should_transition(self):\n"
                                      "        self.target().value = self.source().value / 7\n"
                                      "        return None if step % 3 else int(self.source().value) % 2\n";
    static const std::vector<cMachineCase> machines{
        {"scripts_share_a_namespace", "<states> A B </states>\n"
                                      "<state> A 0 <iterate_action> Python " +
                                          Script("Tenth", counter) + "<iterate_action> Python " +
                                          Script("Whole", integer) + "<trans> Python B " + Script("Odd", answer) +
                                          "</state>\n<state> B 1 <iterate_action> Python " + Script("Tenth", counter) +
                                          "<trans> >= A 0 </state>\n"},
    };
    return machines;
}

const std::vector<std::string> kExamples{"worked-example.stm", "traffic-light.stm", "counter.stm", "thermostat.stm"};

class Export : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        WriteFile(scratch / name, text);
        return (scratch / name).string();
    }

    std::string Run(const std::string& file)
    {
        const ProgramResult run = RunMallowick({"--run", file, "--steps", kSteps}, scratch);
        EXPECT_EQ(run.status, 0) << file << ": " << run.err;
        return run.out;
    }

    // Every file to compare: the examples and the generated machines, by
    // the class name each is exported under.
    std::vector<std::pair<std::string, std::string>> AllMachines(bool withScripts)
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& example : kExamples)
        {
            const std::string path = SourceFile("examples/" + example).string();
            if (withScripts || ReadFile(path).find("\nPython") == std::string::npos)
                files.emplace_back("Example" + std::to_string(files.size()), path);
        }
        for (const cMachineCase& machine : GeneratedMachines())
            files.emplace_back("Machine" + std::to_string(files.size()), Write(machine.name + ".stm", machine.text));
        if (withScripts)
            for (const cMachineCase& machine : ScriptedMachines())
                files.emplace_back("Scripted" + std::to_string(files.size()),
                                   Write(machine.name + ".stm", machine.text));
        return files;
    }

    cScratchFolder scratch;
};

} // namespace

// All headers with their mains go into one program, each main renamed, so
// that the whole table costs one compile.
TEST_F(Export, EveryCppHeaderPrintsWhatRunPrints)
{
    const auto machines = AllMachines(false);
    std::string driver;
    for (const auto& [className, file] : machines)
    {
        const std::string header = (scratch / (className + ".h")).string();
        const ProgramResult exported =
            RunMallowick({"--export-cpp", header, file, "--name", className, "--with-main"}, scratch);
        ASSERT_EQ(exported.status, 0) << file << ": " << exported.err;
        EXPECT_EQ(exported.err, "");
        driver += "#define main main_of_" + className + "\n#include \"" + header + "\"\n#undef main\n";
    }
    driver += "#include <cstring>\nint main(int argc, char** argv)\n{\n";
    for (const auto& [className, file] : machines)
        driver += "    if (std::strcmp(argv[1], \"" + className + "\") == 0)\n        return main_of_" + className +
                  "(argc - 1, argv + 1);\n";
    driver += "    return 99;\n}\n";
    const std::string source = Write("driver.cpp", driver);
    const std::string program = (scratch / "driver").string();
    const ProgramResult built = RunProgram(
        {kCompiler, "-std=c++17", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-O2", source, "-o", program}, scratch);
    ASSERT_EQ(built.status, 0) << built.err;

    for (const auto& [className, file] : machines)
    {
        const ProgramResult ran = RunProgram({program, className, kSteps}, scratch);
        EXPECT_EQ(ran.status, 0) << file << ": " << ran.err;
        EXPECT_EQ(ran.out, Run(file)) << file;
    }
}

TEST_F(Export, EveryPythonModulePrintsWhatRunPrints)
{
    for (const auto& [className, file] : AllMachines(true))
    {
        const std::string module = (scratch / (className + ".py")).string();
        const ProgramResult exported = RunMallowick({"--export-python", module, file}, scratch);
        ASSERT_EQ(exported.status, 0) << file << ": " << exported.err;
        const ProgramResult ran = RunProgram({kPython, module, kSteps}, scratch);
        EXPECT_EQ(ran.status, 0) << file << ": " << ran.err;
        EXPECT_EQ(ran.out, Run(file)) << file;
    }
}

TEST_F(Export, TheWorkedExampleWithItsScriptStepsInPythonAsRunDoes)
{
    const std::string file = SourceFile("examples/worked-example.stm").string();
    ASSERT_NE(ReadFile(file).find("Python"), std::string::npos);
    const std::string module = (scratch / "worked.py").string();
    ASSERT_EQ(RunMallowick({"--export-python", module, file}, scratch).status, 0);
    const ProgramResult ran = RunProgram({kPython, module, kSteps}, scratch);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, Run(file));
}

TEST_F(Export, AScriptErrorStopsTheModuleWhereRunStops)
{
    const std::string script = "from ZEPHRAN import *\n"
                               "class Fails(PythonScriptedAction):\n"
                               "    def execute(self):\n"
                               "        self.state().value = self.state().value + 1\n"
                               "        if self.state().value > 3:\n"
                               "            undefined_name\n";
    const std::string file = Write("fails.stm", "<states> A </states>\n<state> A 0 <iterate_action> Python " +
                                                    Script("Fails", script) + "</state>\n");
    const std::string module = (scratch / "fails.py").string();
    ASSERT_EQ(RunMallowick({"--export-python", module, file}, scratch).status, 0);
    const ProgramResult ran = RunProgram({kPython, module, "10"}, scratch);
    const ProgramResult run = RunMallowick({"--run", file, "--steps", "10"}, scratch);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(ran.status, run.status);
    EXPECT_EQ(ran.out, run.out);
    EXPECT_EQ(ran.err, run.err);
}

TEST_F(Export, AScriptedMachineIsRefusedForCppAndTheTargetKeptAsItWas)
{
    const std::string header = Write("kept.h", "// mine\n");
    for (const std::string& target : {header, std::string("-")})
    {
        const ProgramResult exported =
            RunMallowick({"--export-cpp", target, SourceFile("examples/worked-example.stm").string()}, scratch);
        EXPECT_EQ(exported.status, 2);
        EXPECT_EQ(exported.out, "");
        EXPECT_EQ(exported.err, "mallowick: cannot export Busy's Python Scripted Action to C++: scripted items "
                                "need Python (try --export-python)\n");
    }
    EXPECT_EQ(ReadFile(header), "// mine\n");
}

TEST_F(Export, TheCodeNamesItsSourceAndVersionAndIsTheSameEachTime)
{
    const std::string file = SourceFile("examples/traffic-light.stm").string();
    for (const std::string option : {"--export-cpp", "--export-python"})
    {
        const std::string target = (scratch / "out").string();
        const ProgramResult written = RunMallowick({option, target, file}, scratch);
        ASSERT_EQ(written.status, 0) << written.err;
        const ProgramResult printed = RunMallowick({option, "-", file}, scratch);
        ASSERT_EQ(printed.status, 0) << printed.err;
        EXPECT_EQ(printed.out, ReadFile(target));
        // "mallowick VERSION\n"
        std::string version = RunMallowick({"--version"}, scratch).out;
        version = version.substr(version.find(' ') + 1);
        version.pop_back();
        const std::string firstLine = printed.out.substr(0, printed.out.find('\n'));
        EXPECT_NE(firstLine.find("TrafficLight"), std::string::npos) << firstLine;
        EXPECT_NE(firstLine.find("traffic-light.stm"), std::string::npos) << firstLine;
        EXPECT_NE(firstLine.find("Mallowick " + version), std::string::npos) << firstLine;
    }
}

TEST_F(Export, FastMathIsRefusedWhenTheHeaderIsCompiled)
{
    const std::string header = (scratch / "light.h").string();
    ASSERT_EQ(RunMallowick({"--export-cpp", header, SourceFile("examples/counter.stm").string()}, scratch).status, 0);
    const std::string source = Write("use.cpp", "#include \"" + header + "\"\nint main() { Counter c; c.Reset(); }\n");
    const ProgramResult plain = RunProgram({kCompiler, "-std=c++17", "-fsyntax-only", source}, scratch);
    EXPECT_EQ(plain.status, 0) << plain.err;
    const ProgramResult fast = RunProgram({kCompiler, "-std=c++17", "-ffast-math", "-fsyntax-only", source}, scratch);
    EXPECT_NE(fast.status, 0);
    EXPECT_NE(fast.err.find("without -ffast-math"), std::string::npos) << fast.err;
}

// A target with a fused multiply-add could round a product and a later sum
// once where the machine rounds twice; the header leaves none to fuse.
TEST_F(Export, NoProductIsFusedWithASumWhereTheTargetCouldFuseThem)
{
    const std::string file = Write("fused.stm", "<states> A </states>\n<state> A 0.3 <iterate_action> Multiply 1.1 "
                                                "<iterate_action> Add 0.3 <iterate_action> Multiply 0.9 "
                                                "<iterate_action> Subtract 0.1 </state>\n");
    const std::string header = (scratch / "fused.h").string();
    ASSERT_EQ(RunMallowick({"--export-cpp", header, file, "--with-main"}, scratch).status, 0);
    const std::string assembly = (scratch / "fused.s").string();
    const ProgramResult built =
        RunProgram({kCompiler, "-std=c++17", "-O2", "-mfma", "-x", "c++", header, "-S", "-o", assembly}, scratch);
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string code = ReadFile(assembly);
    EXPECT_NE(code.find("mulss"), std::string::npos);
    for (const std::string fused : {"vfmadd", "vfmsub", "vfnmadd", "vfnmsub"})
        EXPECT_EQ(code.find(fused), std::string::npos) << fused;
}

// The class's interface as a program of the user's would use it; the
// static_asserts fail the compile where a part is missing or wrong.
TEST_F(Export, TheCppClassHasItsInterfaceAlsoWithoutStatesOrAnEnum)
{
    const std::string light = (scratch / "light.h").string();
    const std::string empty = (scratch / "empty.h").string();
    const std::string odd = (scratch / "odd.h").string();
    ASSERT_EQ(RunMallowick({"--export-cpp", light, SourceFile("examples/traffic-light.stm").string()}, scratch).status,
              0);
    ASSERT_EQ(RunMallowick({"--export-cpp", empty, Write("nothing.stm", "<states> </states>\n"), "--name", "Nothing"},
                           scratch)
                  .status,
              0);
    ASSERT_EQ(RunMallowick({"--export-cpp", odd,
                            Write("odd.stm", "<states> class A A </states>\n<state> class 0 </state>\n<state> A 0 "
                                             "</state>\n<state> A 0 </state>\n"),
                            "--name", "Odd"},
                           scratch)
                  .status,
              0);
    EXPECT_EQ(ReadFile(odd).find("enum class State"), std::string::npos);
    const std::string source =
        Write("use.cpp", "#include \"" + light + "\"\n#include \"" + empty + "\"\n#include \"" + odd +
                             "\"\n#include <cstring>\n"
                             R"(
static_assert(TrafficLight::kStates == 3);
static_assert(TrafficLight::kNames.size() == 3);
static_assert(static_cast<std::size_t>(TrafficLight::State::Yellow) == 2);
static_assert(Nothing::kStates == 0 && Nothing::kNames.size() == 0);
static_assert(Odd::kStates == 3);
int main()
{
    TrafficLight light;
    if (light.current() != TrafficLight::kNone || light.value(0) != 0.0f)
        return 1;
    light.Reset();
    for (int i = 0; i < 3; ++i)
        light.Advance();
    if (light.current() != static_cast<std::size_t>(TrafficLight::State::Green) || light.value(0) != 3.0f ||
        light.initial_value(1) != 0.0f || std::strcmp(TrafficLight::kNames[1], "Green") != 0)
        return 2;
    Nothing nothing;
    nothing.Reset();
    nothing.Advance();
    return nothing.current() == Nothing::kNone ? 0 : 3;
}
)");
    const std::string program = (scratch / "use").string();
    const ProgramResult built = RunProgram(
        {kCompiler, "-std=c++17", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-O2", source, "-o", program}, scratch);
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(RunProgram({program}, scratch).status, 0);
}

TEST_F(Export, ThePythonClassHasItsInterface)
{
    const std::string module = (scratch / "light.py").string();
    ASSERT_EQ(
        RunMallowick({"--export-python", module, SourceFile("examples/traffic-light.stm").string()}, scratch).status,
        0);
    const ProgramResult ran = RunProgram({kPython, "-c",
                                          "import sys; sys.path.insert(0, sys.argv[1])\n"
                                          "from light import TrafficLight\n"
                                          "light = TrafficLight()\n"
                                          "print(light.current, light.value(0))\n"
                                          "light.reset()\n"
                                          "for _ in range(3): light.advance()\n"
                                          "print(light.current, light.value(0), light.initial_value(1))\n"
                                          "print(TrafficLight.NAMES)\n",
                                          scratch.Path().string()},
                                         scratch);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "None 0.0\n1 3.0 0.0\n('Red', 'Green', 'Yellow')\n");
}

TEST_F(Export, WrongExportArgumentsAreRefused)
{
    const std::string file = SourceFile("examples/counter.stm").string();
    const std::string target = (scratch / "out.h").string();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--export-python", target, file, "--with-main"}, "--with-main belongs to --export-cpp"},
        {{"--run", file, "--name", "X"}, "--name belongs to --export-cpp or --export-python"},
        {{"--export-cpp", target, file, "--steps", "3"}, "--steps belongs to"},
        {{"--export-cpp", target, file, "--name", "class"}, "\"class\" is not a C++ class name"},
        {{"--export-python", target, file, "--name", "None"}, "\"None\" is not a Python class name"},
        {{"--export-cpp", target, file, "--name", "Advance"}, "\"Advance\" is not a C++ class name"},
        {{"--export-python", target, file, "--name", "Exception"}, "\"Exception\" is not a Python class name"},
        {{"--export-cpp", target, (scratch / "missing.stm").string()}, "cannot open the file"},
    };
    for (const auto& [arguments, message] : cases)
    {
        const ProgramResult result = RunMallowick(arguments, scratch);
        EXPECT_EQ(result.status, 2) << arguments[0];
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST(ExportClassName, IsTheFilesBaseNameMadeAnIdentifierOfBothLanguages)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"traffic-light.stm", "TrafficLight"},
        {"/some/folder/worked-example.stm", "WorkedExample"},
        {"counter.stm", "Counter"},
        {"my_machine.v2.stm", "MyMachine"},
        {"2-phase.stm", "Machine2Phase"},
        {"none.stm", "NoneMachine"},
        {"std.stm", "Std"},
        {"---.stm", "Machine"},
        {"Z\xc3\xbcrich.stm", "ZRich"},
        {"reset.stm", "ResetMachine"},
        {"enter-12.stm", "Enter12Machine"},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(codeexport::ClassNameFor(file), name) << file;
}
