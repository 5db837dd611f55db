#include "app/cli/blockoutput.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

cBlockOutput::cBlockOutput(int descriptor, std::size_t capacity) : mDescriptor(descriptor), mBuffer(capacity)
{
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
}

cBlockOutput::~cBlockOutput()
{
    Drain();
}

cBlockOutput::int_type cBlockOutput::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize cBlockOutput::xsputn(const char* text, std::streamsize count)
{
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr()))
    {
        std::memcpy(pptr(), text, size);
        pbump(static_cast<int>(count));
        return count;
    }
    if (!Drain())
        return 0;
    if (size >= mBuffer.size())
        return WriteAll(text, size) ? count : 0;
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(count));
    return count;
}

int cBlockOutput::sync()
{
    return Drain() ? 0 : -1;
}

bool cBlockOutput::Drain()
{
    const auto held = static_cast<std::size_t>(pptr() - pbase());
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
    return WriteAll(mBuffer.data(), held);
}

bool cBlockOutput::WriteAll(const char* text, std::size_t count)
{
    // After a failed write nothing more goes out: the stream has failed.
    if (mFailed)
        return false;
    while (count > 0)
    {
        const ssize_t written = ::write(mDescriptor, text, count);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            mFailed = true;
            return false;
        }
        text += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}
