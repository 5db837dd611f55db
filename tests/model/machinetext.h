/*
 * Sample texts in the machine file format and the dot text that belongs to them, shared by the
 * tests. CrLf joins separate lines into file text, and the worked example is built with it. The
 * constants are inline, so all sources that include this header share one object of each.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// A machine file's text from its lines, each ended with CR LF as the writer
// ends them.
inline std::string CrLf(std::initializer_list<std::string_view> lines)
{
    std::string text;
    // The views are used only during the call, so they may point at temporaries of the caller. An
    // empty list gives an empty string.
    for (const std::string_view line : lines)
    {
        text += line;
        // The last line gets its ending too, so texts built this way can be joined without a
        // separator, as long as the next one starts a new line.
        text += "\r\n";
    }
    return text;
}

// The script's lines end in a bare LF here, while the same lines inside the worked example end in
// CR LF.
inline const std::string kDecayScript = "from ZEPHRAN import *\n"
                                        "class Decay(PythonScriptedAction):\n"
                                        "    def execute(self):\n"
                                        "        pass\n";

// The two-state machine every reader of the format learns first.
inline const std::string kWorkedExample = CrLf({"<states>",
                                                "Idle",
                                                "Busy",
                                                "</states>",
                                                "<state>",
                                                "Idle",
                                                "0",
                                                "<enter_action>",
                                                "Add",
                                                "1",
                                                "<trans>",
                                                ">",
                                                "Busy",
                                                "3",
                                                "</state>",
                                                "<state>",
                                                "Busy",
                                                "1.5",
                                                "<iterate_action>",
                                                "Python",
                                                "Decay",
                                                "94",
                                                "from ZEPHRAN import *",
                                                "class Decay(PythonScriptedAction):",
                                                "    def execute(self):",
                                                "        pass",
                                                "<trans>",
                                                "<=",
                                                "Idle",
                                                "0.25",
                                                "</state>"});

// The dot text expected for the worked example once it is running. Idle starts at 0 and shows
// 1.000 because its enter action adds 1, and it alone is drawn in red. Busy shows 0.000 although
// its initial value is 1.5. The doubled backslashes put a literal \n into the label for Graphviz
// to break the line at, while the single ones end lines of the text itself, with LF and not CR LF.
inline const std::string kWorkedExampleDot =
    "digraph StateMachine {\n"
    "\tIdle[label = \"Idle\\n\\nInit: 0.000\\nValue: 1.000\"][fontsize=8][fontname=Courier][color=red];\n"
    "\tBusy[label = \"Busy\\n\\nInit: 1.500\\nValue: 0.000\"][fontsize=8][fontname=Courier];\n"
    "\tIdle->Busy[label = \"> 3.000\"][minlen=2][fontsize=8][fontname=Courier];\n"
    "\tBusy->Idle[label = \"<= 0.250\"][minlen=2][fontsize=8][fontname=Courier];\n"
    "};\n";
