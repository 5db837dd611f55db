#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// What the comparison probes share: their few numeric options, reading the
// input file whole, and the clock. Alone, a probe prints the nanoseconds per
// operation of each timed batch, one a line. With its peer in the same
// process (a --versus option), each round times one batch of Mallowick's
// side and then one of the peer's, and prints "OURS THEIRS" on one line:
// both sides of a line ran within the same moment of the machine, and
// bench/compare takes the ratio of each line.
namespace probe
{

inline long Option(int argc, char** argv, const std::string& name, long fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name)
            return std::strtol(argv[i + 1], nullptr, 10);
    return fallback;
}

inline const char* TextOption(int argc, char** argv, const std::string& name)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name)
            return argv[i + 1];
    return nullptr;
}

inline bool Flag(int argc, char** argv, const std::string& name)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] == name)
            return true;
    return false;
}

inline std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

using Clock = std::chrono::steady_clock;

inline double NanosecondsSince(Clock::time_point start, long operations)
{
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    return took.count() / static_cast<double>(operations);
}

} // namespace probe
