#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The generated scanner includes FlexLexer.h itself before this header;
// including it twice would define mfgFlexLexer twice.
#ifndef MFG_SCANNER_GENERATED
#undef yyFlexLexer
#define yyFlexLexer mfgFlexLexer
#include <FlexLexer.h>
#endif

namespace mfg
{

// Token codes the scanner returns; single characters are their own code.
enum Token : int
{
    TOKEN_END = 0,
    TOKEN_UNDEFINED = 257, // a byte no rule of the grammar accepts (NUL)
    TOKEN_SUBGRAPH = 258,
    TOKEN_STRICT = 259,
    TOKEN_DIGRAPH = 260,
    TOKEN_GRAPH = 261,
    TOKEN_NODE = 262,
    TOKEN_EDGE = 263,
    TOKEN_EDGEOP = 264,
    TOKEN_ID = 265,
    TOKEN_NUMBER = 266,
    TOKEN_QSTRING = 267,
};

// What the generated scanner would otherwise answer by ending the process:
// an input stream that failed, or a buffer it could not grow.
class ScannerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Splits laid-out DOT text into tokens. Every token value points into the
// scanner's own pool, so it stays valid, unchanged, until the scanner is
// destroyed. Equal token values shorter than kLongText bytes share one pooled
// copy; a longer one may have a copy of its own, and Shared gives the shared one.
class MfgLexer : public mfgFlexLexer
{
public:
    // out receives what no rule takes (null: standard output).
    MfgLexer(std::istream* in, std::ostream* out);

    // The next token code, 0 at the end of the input. Throws ScannerError
    // on a failure of the input stream or of the scanner's buffers.
    int yylex() override;

    const char* GetTokenValue() const { return mTokenValue; }
    int GetLineNumber() const { return mLineNumber; }
    // The shared pooled copy of text, whatever its length.
    const char* Intern(const char* text) { return Intern(std::string_view(text)); }
    const char* Intern(std::string_view text);
    // The shared copy of a token value (the value itself when it is one).
    const char* Shared(const char* value);

    static constexpr std::size_t kLongText = 32;
    // A text this scanner pooled, up to its first NUL as a C string reads,
    // without measuring it again. Only for texts from the pool.
    static std::string_view PooledText(const char* pooled)
    {
        std::size_t length = 0;
        std::memcpy(&length, pooled - sizeof length, sizeof length);
        return std::string_view(pooled, length);
    }

protected:
    void LexerError(const char* message) override;
    int LexerInput(char* buffer, int size) override;

private:
    // Pooled texts live in large blocks, each after its mark and length and
    // before a NUL, so that a text of laid-out drawing operations costs one copy and
    // no allocation of its own.
    static constexpr std::size_t kPoolBlockSize = 64 * 1024;
    // The pooled texts are found through an open-addressed table of views
    // (a free slot has no data), kept at most half full: no allocation per
    // text, and a laid-out graph's thousands of texts fit its first size or two.
    static constexpr std::size_t kPoolFirstSlots = 2048;
    // The bytes of ready input per slot when the table is sized up front,
    // and the fewest and most slots it then starts with.
    static constexpr std::size_t kPoolBytesPerSlot = 48;
    static constexpr std::size_t kPoolLeastSlots = 256;
    static constexpr std::size_t kPoolMostFirstSlots = std::size_t{1} << 20;

    static constexpr char kSharedMark = 0;
    static constexpr char kOwnMark = 1;

    // Copies text into the pool after its mark and its C-string length.
    char* Store(std::string_view text, std::size_t length, char mark);
    // A token value: shared when short, a copy of its own when long.
    const char* Pool(std::string_view text);
    void GrowPoolIndex();

    const char* mTokenValue = nullptr;
    std::vector<std::string_view> mPoolIndex;
    std::size_t mPoolCount = 0;
    std::vector<std::unique_ptr<char[]>> mPoolBlocks;
    char* mPoolFree = nullptr;
    std::size_t mPoolFreeSize = 0;
    int mLineNumber = 1;
    std::string mString;       // the quoted string being gathered
    bool mInputFailed = false; // the stream failed after the last chunk handed over
};

} // namespace mfg
