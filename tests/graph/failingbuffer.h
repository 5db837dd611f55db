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
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {}

protected:
    int_type underflow() override
    {
        if (handedOver_)
            throw std::runtime_error("device failure");
        handedOver_ = true;
        setg(text_.data(), text_.data(), text_.data() + text_.size());
        return traits_type::to_int_type(text_.front());
    }

private:
    std::string text_;
    bool handedOver_ = false;
};

} // namespace mfg
