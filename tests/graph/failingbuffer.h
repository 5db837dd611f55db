#pragma once

#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

namespace mfg
{

// A stream that hands over its text and then fails, as a broken pipe or
// an unreadable file would.
class FailingBuffer : public std::streambuf
{
public:
    explicit FailingBuffer(std::string text) : mText(std::move(text)) {}

protected:
    int_type underflow() override
    {
        if (mHandedOver)
            throw std::runtime_error("device failure");
        mHandedOver = true;
        setg(mText.data(), mText.data(), mText.data() + mText.size());
        return traits_type::to_int_type(mText.front());
    }

private:
    std::string mText;
    bool mHandedOver = false;
};

} // namespace mfg
