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

// Which file a regular file's bytes came from, and in what version: a later
// look at the path tells whether it still is that file as it was read.
struct cFileIdentity
{
    // False for a pipe or a device, whose bytes have no file behind them.
    bool known = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    unsigned long long size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;

    bool operator==(const cFileIdentity& other) const = default;
};

// The identity of what path names now (links followed); unknown when it is
// missing or not a regular file.
cFileIdentity IdentityOf(const std::filesystem::path& path);

// A machine file's bytes, read once: what is checked for scripts, hashed,
// trusted and parsed is these bytes, never a second read of the path.
struct cMachineFileBytes
{
    std::string data;
    // The file the bytes came from, taken from the descriptor they were read
    // through; unknown for a pipe or a device, and when the file changed
    // while it was read.
    cFileIdentity identity;
    // Why nothing was read, when ReadMachineBytes returned false, and
    // whether that is because nothing is there.
    bool opened = false;
    std::string problem;
    bool missing = false;
};

// Reads the whole file at path through one descriptor, at most
// kLargestMachineFile bytes. False when nothing could be read; bytes.problem
// then says why, as ReadMachineFile would.
bool ReadMachineBytes(const std::filesystem::path& path, cMachineFileBytes& bytes,
                      eSpecialFiles special = eSpecialFiles::Read);

// Reads the machine from bytes already read, as ReadMachineFile does after
// its read: Complete or InPart, problem as there.
eFileRead LoadMachineFromBytes(cStateMachine& machine, const std::string& data, std::string& problem);

// The largest side file (a machine's breakpoints) the program reads.
constexpr std::size_t kLargestSideFile = std::size_t(1) << 20;

// How reading a side file went.
enum class eSideFile
{
    Read,
    // Nothing is at the path: there is no side file.
    Absent,
    // Something is there but was not read: problem says why ("it is not a
    // regular file", "it is larger than 1 MiB", or the system's reason).
    Refused,
};

// Reads a small file kept beside a machine file: regular files only, never
// waiting on a pipe, at most kLargestSideFile bytes.
eSideFile ReadSideFile(const std::filesystem::path& path, std::string& data, std::string& problem);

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
