#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

class cStateMachine;
struct cLoadError;

// No machine file is this large; a longer input (an endless device, a file
// of the wrong kind) is refused before it takes the memory.
constexpr std::size_t kLargestMachineFile = std::size_t(1) << 30;

// How far reading a machine file got.
enum class eFileRead
{
    // The whole file was read.
    Complete,
    // The reader stopped early; the machine holds what was read before.
    InPart,
    // Nothing was read: the file is missing, a folder, unreadable, larger
    // than kLargestMachineFile, or its reading failed. The machine is
    // untouched.
    NotOpened,
};

// Whether saving waits for the reader of a named pipe. The command line
// waits as every shell tool does; the editor never blocks: a pipe no program
// reads from cannot be written.
enum class ePipeWait
{
    Wait,
    DoNotWait,
};

// What the reader takes besides regular files.
enum class eSpecialFiles
{
    // Devices and pipes too, waiting for a pipe's writer as shell tools do:
    // the command line (--run /dev/stdin).
    Read,
    // Regular files only: the editor never blocks on a pipe, and checks a
    // file's scripts before it loads it, which a pipe or a device would not
    // give the same bytes twice.
    Refuse,
};

// Reads the machine file at path into machine (which should be empty), as
// opening a document does before its Reset. problem then says what went
// wrong, in words for the user ("cannot open the file: No such file or
// directory", "cannot open the file: it is a folder", "line 12: unknown
// action type: \"Square\""); it is empty after a complete read. When
// nothing was read it is "cannot open the file: " or "cannot read the file: "
// followed by the reason. For a script
// error the script engine still holds the error text
// (machine.GetLoadError().scriptError). An exception raised while a scripted
// item is created passes to the caller, with the place already recorded in
// machine.GetLoadError().
eFileRead ReadMachineFile(cStateMachine& machine, const std::filesystem::path& path, std::string& problem,
                          eSpecialFiles special = eSpecialFiles::Read);

// ReadMachineFile, true for a complete read.
bool LoadMachineFromFile(cStateMachine& machine, const std::filesystem::path& path, std::string& problem);

// "line N: reason: \"word\"", leaving out what is not known; the word
// escaped and shortened for a message.
std::string DescribeLoadError(const cLoadError& error);
