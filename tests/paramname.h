#pragma once

#include <string>
#include <string_view>
#include <vector>

// Names of the cases of a parameterised suite, made from the case's own
// words. CTest lists a case by this name, so it must read the same in every
// run: `ctest -R` and `--rerun-failed` find a case by it.
namespace testnames
{

inline bool IsNameCharacter(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Letters and digits as they are; every run of other bytes becomes one
// underscore. "--run FILE" gives "run_FILE".
inline std::string FromWords(std::string_view words)
{
    std::string name;
    bool gap = false;
    for (const unsigned char c : words)
    {
        if (!IsNameCharacter(c))
        {
            gap = true;
            continue;
        }
        if (gap && !name.empty())
            name += '_';
        name += static_cast<char>(c);
        gap = false;
    }
    return name.empty() ? "Empty" : name;
}

inline std::string FromWords(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words)
        joined += word + ' ';
    return FromWords(joined);
}

// Letters and digits as they are, every other byte as an underscore and two
// hex digits, so that texts differing in punctuation alone keep names of
// their own: "say\"hi" gives "say_22hi".
inline std::string FromBytes(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (const unsigned char c : text)
    {
        if (IsNameCharacter(c))
            name += static_cast<char>(c);
        else
            name += {'_', kHex[c >> 4], kHex[c & 0xF]};
    }
    return name.empty() ? "Empty" : name;
}

} // namespace testnames
