#pragma once

// Starts the Python script engine and registers it, with the factory of
// Python scripted items, as the script support the machine file reader uses.
// Called once at start-up by the editor, the command line and test programs,
// on the thread that will run every script. False when the interpreter could
// not start; files holding scripts then fail to load with a reason.
bool RegisterPythonScripting();

// Withdraws the registration and shuts the engine down. Called once at exit,
// after every machine is gone.
void UnregisterPythonScripting();
