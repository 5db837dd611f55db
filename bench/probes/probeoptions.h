#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// What the comparison probes share: their few numeric options, reading the
// input file whole, and the clock. Every probe prints the nanoseconds per
// operation of each timed batch, one a line, for bench/compare to take the
// median of.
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
