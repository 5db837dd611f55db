#pragma once

#include "model/machinefile.h"

#include <QByteArray>

#include <future>
#include <memory>
#include <string>

class cStateMachine;
class cStepThread;

// A machine file's machine, read from bytes already in memory, and the
// bytes' fingerprint (CTrustedFiles::Fingerprint), made on another thread
// while the window's thread builds the window.
struct CMachineReadAhead
{
    std::unique_ptr<cStateMachine> machine;
    eFileRead read = eFileRead::InPart;
    std::string problem;
    QByteArray fingerprint;
};

// Whether bytes may hold a script: every scripted item's kind word names
// Python.
bool MayHoldScripts(const cMachineFileBytes& bytes);
// Whether bytes can be read off the window's thread: they were read, and
// they hold no script (a script is compiled as the file is read, by the
// interpreter, which may not have started).
bool CanReadAhead(const cMachineFileBytes& bytes);

// Reads a copy of bytes on the stepping thread, after the jobs posted to it
// before. What the reader throws is thrown by the future's get().
std::future<CMachineReadAhead> StartReadAhead(cStepThread& thread, const cMachineFileBytes& bytes);
