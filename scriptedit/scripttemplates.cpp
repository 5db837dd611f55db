/*
 * Holds the Python text a new action or transition script starts from, with the name that goes
 * with it. The compiler joins the adjacent literals into one string, so each line of a script
 * carries its own \n; without it a comment line would swallow the import after it. The class a
 * template binds is what RunEditedScript looks up by name after the run and what the scripted
 * items then instantiate.
 */
#include "scriptedit/scripttemplates.h"

// The method name execute is fixed, because cPythonScriptedAction looks the method up by it. A
// line added here needs tabs too, since Python refuses a block that mixes tabs and spaces
// inconsistently.
const char* const kActionScriptTemplate = "# Import our custom python module so we can resolve\n"
                                          "# the ZEPHRAN namespace and all the exposed C++ classes\n"
                                          "from ZEPHRAN import *\n"
                                          "\n"
                                          "# replace YourNewActionName with your own action name\n"
                                          "# and make sure it matches the name above in the name type in\n"
                                          "class YourNewActionName(PythonScriptedAction):\n"
                                          "\t\"Python documentation string for YourNewActionName class\"\n"
                                          "\n"
                                          "\tdef execute(self):\n"
                                          "\t\t\"Python documentation string for execute method\"\n"
                                          "\t\t# do some stuff here to modify your state's data\n"
                                          "\t\tpass # do this if you don't intend to do anything here\n"
                                          "\n"
                                          "\n";

// The answer of should_transition goes through ToBool in cPythonScriptedTransition, so this text
// says yes each time it is asked.
const char* const kTransitionScriptTemplate = "# Import our custom python module so we can resolve\n"
                                              "# the ZEPHRAN namespace and all the exposed C++ classes\n"
                                              "from ZEPHRAN import *\n"
                                              "\n"
                                              "# replace YourNewTransitionName with your own transition name\n"
                                              "# and make sure it matches the name above in the name type in\n"
                                              "class YourNewTransitionName(PythonScriptedTransition):\n"
                                              "\t\"Python documentation string for YourNewTransitionName class\"\n"
                                              "\n"
                                              "\tdef should_transition(self):\n"
                                              "\t\t\"Python documentation string for should_transition method\"\n"
                                              "\t\t# do some stuff here to see if you want to transition\n"
                                              "\t\treturn True\n"
                                              "\n"
                                              "\n";

// Has to equal the class name in its template: otherwise the unedited script would run without
// error and still end as NameNotDefined.
const char* const kDefaultActionScriptName = "YourNewActionName";
const char* const kDefaultTransitionScriptName = "YourNewTransitionName";
