#pragma once

#include <cstddef>
#include <streambuf>
#include <vector>

// A file descriptor written in large blocks: the command line's results
// (millions of step lines) pile up here and go out a buffer at a time rather
// than in many small writes. What is held goes out when the buffer fills, on
// flush and on destruction. A failed write sets the stream's badbit, as a
// file stream's does.
class cBlockOutput : public std::streambuf
{
public:
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 20;

    explicit cBlockOutput(int descriptor, std::size_t capacity = kDefaultCapacity);
    ~cBlockOutput() override;
    cBlockOutput(const cBlockOutput&) = delete;
    cBlockOutput& operator=(const cBlockOutput&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    // Writes out what the buffer holds and empties it; false on a failed write.
    bool Drain();
    bool WriteAll(const char* text, std::size_t count);

    int mDescriptor;
    std::vector<char> mBuffer;
    bool mFailed = false;
};
