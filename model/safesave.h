#pragma once

#include "model/machinefile.h"

#include <filesystem>
#include <functional>
#include <string>

class cStateMachine;

// Saves the machine to path without ever leaving a half-written file there:
// the text goes to a new temporary file in the same folder, is flushed to the
// disk, and only then replaces path in one rename. Where the file system
// allows it, that file has no name until it is complete (O_TMPFILE), so a save
// killed while writing leaves nothing behind; it is then linked under a
// temporary name and renamed over path at once. An existing file keeps its
// permissions. On failure path is untouched, the temporary file is removed and
// error holds a sentence naming the file and the reason.
//
// A file the user may not write is refused ("NAME is read-only."), as is a
// file whose mode lets no one write it (whoever runs the program, root too),
// and a folder. Something at path that is not a regular file (a device, a named
// pipe, a terminal, or whatever a name in /dev leads to) is never replaced:
// the text is written into it, and a failing write is an error like any
// other. With ePipeWait::DoNotWait a
// named pipe that no program reads is refused instead of waited for.
bool SaveMachineToFile(const cStateMachine& machine, const std::filesystem::path& path, std::string& error,
                       ePipeWait pipes = ePipeWait::Wait);
// The same safe writing for any text the program writes (a trace's CSV).
// When written is given and path was replaced by a regular file, it gets
// that file's identity as the save left it (unknown when the text went into
// a device or a pipe).
bool SaveTextToFile(const std::string& data, const std::filesystem::path& path, std::string& error,
                    ePipeWait pipes = ePipeWait::Wait, cFileIdentity* written = nullptr);

// For tests: runs once the text is in the temporary file, before it is
// synced and put in place; empty to run nothing.
void SetSaveWrittenHook(std::function<void()> hook);
