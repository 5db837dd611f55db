// Colour texts as they come in a laid-out graph's attributes: any bytes.
#include "graph/drawing/color.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    volatile mfg::ColorValue sink = mfg::ParseColor(text.c_str());
    sink = mfg::LookupColorName(text.c_str());
    (void)sink;
    return 0;
}
