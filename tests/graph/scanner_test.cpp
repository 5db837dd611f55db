#include "graph/reader/mfglexer.h"
#include "tests/graph/failingbuffer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace mfg
{
namespace
{

struct Scanned
{
    int code;
    std::string value; // the token value after this token, for value tokens
    bool operator==(const Scanned&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the code as a number with the
// value in quotes, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Scanned& token)
{
    return out << "{" << token.code << ", \"" << token.value << "\"}";
}

struct ScanResult
{
    std::vector<Scanned> tokens;
    // Counting starts at 1, so three line feeds give 4.
    int lines;
    std::string echoed;
};

ScanResult Scan(const std::string& text)
{
    std::istringstream in(text);
    std::ostringstream out;
    MfgLexer scanner(&in, &out);
    ScanResult result;
    // A NUL byte in the text does not end this loop, because the lexer reports it as
    // TOKEN_UNDEFINED and not as TOKEN_END.
    for (int code = scanner.yylex(); code != TOKEN_END; code = scanner.yylex())
    {
        // Other tokens leave the previous value in place: in "a->b" the operator would appear to
        // carry "a", and a text that opens with a brace would build a string from a null pointer.
        // They are recorded with empty text instead.
        const bool hasValue = code == TOKEN_ID || code == TOKEN_NUMBER || code == TOKEN_QSTRING;
        result.tokens.push_back({code, hasValue ? scanner.GetTokenValue() : ""});
    }
    EXPECT_EQ(scanner.yylex(), TOKEN_END) << "the end stays the end";
    result.lines = scanner.GetLineNumber();
    result.echoed = out.str();
    return result;
}

constexpr int SUB = TOKEN_SUBGRAPH, STRICT = TOKEN_STRICT, DIGRAPH = TOKEN_DIGRAPH, GRAPH = TOKEN_GRAPH,
              NODE = TOKEN_NODE, EDGE = TOKEN_EDGE, OP = TOKEN_EDGEOP, ID = TOKEN_ID, NUM = TOKEN_NUMBER,
              STR = TOKEN_QSTRING;

struct ScanCase
{
    const char* name;
    std::string text;
    std::vector<Scanned> tokens;
    int lines;
};

void PrintTo(const ScanCase& c, std::ostream* out)
{
    *out << c.name;
}

class Scanner : public ::testing::TestWithParam<ScanCase>
{};

TEST_P(Scanner, GivesTheseTokensAndLineCount)
{
    const ScanResult result = Scan(GetParam().text);
    EXPECT_EQ(result.tokens, GetParam().tokens);
    EXPECT_EQ(result.lines, GetParam().lines);
    EXPECT_EQ(result.echoed, "");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Scanner,
    ::testing::Values(ScanCase{"Empty", "", {}, 1}, ScanCase{"LineFeedsCount", "\n\n\n", {}, 4},
                      ScanCase{"CarriageReturnLineFeedCountsOnce", "a\r\nb", {{ID, "a"}, {ID, "b"}}, 2},
                      ScanCase{"LoneCarriageReturnIsACharacter", "\r", {{'\r', ""}}, 1},
                      ScanCase{"FormFeedAndVerticalTabAreCharacters", "\f\v", {{'\f', ""}, {'\v', ""}}, 1},
                      ScanCase{"BlanksAndTabsSkipped", " \t a \t", {{ID, "a"}}, 1},
                      ScanCase{"BlockCommentOverALine", "/* one\n two */graph", {{GRAPH, ""}}, 2},
                      ScanCase{"BlockCommentWithStars", "/*** a * b **/x", {{ID, "x"}}, 1},
                      ScanCase{"BlockCommentStarBeforeLineFeed", "/* a *\n*/x", {{ID, "x"}}, 2},
                      ScanCase{"UnfinishedBlockCommentEndsTheText", "a /* b\n", {{ID, "a"}}, 2},
                      ScanCase{"SlashComment", "a // b -> c\nd", {{ID, "a"}, {ID, "d"}}, 2},
                      ScanCase{"HashCommentAnywhere", "a # b\n# c\nd", {{ID, "a"}, {ID, "d"}}, 3},
                      ScanCase{"Keywords",
                               "strict digraph graph node edge subgraph",
                               {{STRICT, ""}, {DIGRAPH, ""}, {GRAPH, ""}, {NODE, ""}, {EDGE, ""}, {SUB, ""}},
                               1},
                      ScanCase{"KeywordsOnlyLowerCaseWholeWords",
                               "nodes Graph edge1 STRICT _node",
                               {{ID, "nodes"}, {ID, "Graph"}, {ID, "edge1"}, {ID, "STRICT"}, {ID, "_node"}},
                               1},
                      ScanCase{"DirectedEdge", "a->b", {{ID, "a"}, {OP, ""}, {ID, "b"}}, 1},
                      ScanCase{"UndirectedEdgeSameCode", "a--b", {{ID, "a"}, {OP, ""}, {ID, "b"}}, 1},
                      ScanCase{"IdentifierWithHighBytes", "\xC3\xA9t\xC3\xA9_2", {{ID, "\xC3\xA9t\xC3\xA9_2"}}, 1},
                      ScanCase{"Numerals",
                               "-1.5 .5 7. 42 -.25 -3",
                               {{NUM, "-1.5"}, {NUM, ".5"}, {NUM, "7."}, {NUM, "42"}, {NUM, "-.25"}, {NUM, "-3"}},
                               1},
                      ScanCase{"NumeralThenNumeral", "1.2.3", {{NUM, "1.2"}, {NUM, ".3"}}, 1},
                      ScanCase{"NumeralThenIdentifier", "12abc", {{NUM, "12"}, {ID, "abc"}}, 1},
                      ScanCase{"MinusBeforeLetterIsACharacter", "-a", {{'-', ""}, {ID, "a"}}, 1},
                      ScanCase{"LoneMinusAndDot", "- .", {{'-', ""}, {'.', ""}}, 1},
                      ScanCase{"MinusAndDotWithoutDigit",
                               "-.a -..5 -.-.5\n-.",
                               {{'-', ""},
                                {'.', ""},
                                {ID, "a"},
                                {'-', ""},
                                {'.', ""},
                                {NUM, ".5"},
                                {'-', ""},
                                {'.', ""},
                                {NUM, "-.5"},
                                {'-', ""},
                                {'.', ""}},
                               2},
                      ScanCase{"Punctuation",
                               "{}[]=:,;",
                               {{'{', ""}, {'}', ""}, {'[', ""}, {']', ""}, {'=', ""}, {':', ""}, {',', ""}, {';', ""}},
                               1},
                      ScanCase{"OtherCharacters", "<@>", {{'<', ""}, {'@', ""}, {'>', ""}}, 1},
                      ScanCase{
                          "NulIsNeverTheEnd", std::string("a\0b", 3), {{ID, "a"}, {TOKEN_UNDEFINED, ""}, {ID, "b"}}, 1},
                      ScanCase{"QuotedString", "\"a b\"", {{STR, "a b"}}, 1},
                      ScanCase{"EmptyQuotedString", "\"\"", {{STR, ""}}, 1},
                      ScanCase{"EscapedQuoteKept", "\"x\\\"y\"", {{STR, "x\\\"y"}}, 1},
                      ScanCase{"LineBreakEscapeKept", "\"a\\nb\\\\\"", {{STR, "a\\nb\\\\"}}, 1},
                      ScanCase{"KeywordsInsideStrings", "\"graph -> node\"", {{STR, "graph -> node"}}, 1},
                      ScanCase{"LineContinuationJoins", "\"ab\\\ncd\"", {{STR, "abcd"}}, 2},
                      ScanCase{"CrLfContinuationJoins", "\"ab\\\r\ncd\"", {{STR, "abcd"}}, 2},
                      ScanCase{"LineFeedInsideLongerRunKeptUncounted", "\"a\nb\"", {{STR, "a\nb"}}, 1},
                      ScanCase{"LoneLineFeedBeforeQuoteCountedAndDropped", "\"a\\\\\n\"", {{STR, "a\\\\"}}, 2},
                      ScanCase{"LineFeedRunStartingTheStringBeforeQuote", "\"\n\"", {{STR, ""}}, 2},
                      ScanCase{"LineFeedInsideRunBeforeContinuationKept", "\"a\nb\\\ncd\"", {{STR, "a\nbcd"}}, 2},
                      ScanCase{"LoneLineFeedBeforeContinuationCountedAndDropped", "\"\n\\\nx\"", {{STR, "x"}}, 3},
                      ScanCase{"LoneCrLfBeforeEscapeCountedAndDropped", "\"\r\n\\\"\"", {{STR, "\\\""}}, 2},
                      ScanCase{"UnterminatedStringIsLost", "a \"bc", {{ID, "a"}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbering starts at 258, above every byte value, so a single character can be its own code: '{'
// is 123. Both edge operators give 264, so the code alone does not tell a directed edge from an
// undirected one.
TEST(Scanner, TokenCodesAreThePublishedNumbers)
{
    const std::pair<const char*, int> expected[] = {
        {"subgraph", 258}, {"strict", 259}, {"digraph", 260}, {"graph", 261}, {"node", 262}, {"edge", 263}, {"->", 264},
        {"--", 264},       {"a", 265},      {"1", 266},       {"\"a\"", 267}, {"{", 123},    {"", 0}};
    for (const auto& [text, code] : expected)
    {
        std::istringstream in(text);
        MfgLexer scanner(&in, nullptr);
        EXPECT_EQ(scanner.yylex(), code) << text;
    }
}

// The closing quote never comes, so "ab" yields no token, and the backslash left at the end is
// echoed. This is the one input here whose echoed text is expected to be non-empty.
TEST(Scanner, BackslashEndingAnUnterminatedStringGoesToTheOutput)
{
    const ScanResult result = Scan("\"ab\\");
    EXPECT_TRUE(result.tokens.empty());
    EXPECT_EQ(result.echoed, "\\");
}

TEST(Scanner, EqualTextsSharePooledCopies)
{
    std::istringstream in("abc abc \"abc\" 12 12 other");
    MfgLexer scanner(&in, nullptr);
    std::vector<const char*> values;
    while (scanner.yylex() != TOKEN_END)
        values.push_back(scanner.GetTokenValue());
    ASSERT_EQ(values.size(), 6u);
    // EXPECT_EQ on two char pointers compares addresses, so these lines demand one shared copy
    // even between an identifier and a quoted string; EXPECT_STREQ below compares the characters.
    EXPECT_EQ(values[0], values[1]);
    EXPECT_EQ(values[0], values[2]);
    EXPECT_EQ(values[3], values[4]);
    EXPECT_NE(values[0], values[5]);
    EXPECT_STREQ(values[5], "other");
    EXPECT_EQ(scanner.Intern("abc"), values[0]);
    EXPECT_STREQ(scanner.Intern("new"), "new");
}

TEST(Scanner, LongTextsKeepTheirValueAndHaveOneSharedCopy)
{
    const std::string longText(MfgLexer::kLongText, 'y');
    std::istringstream in("\"" + longText + "\" " + longText + " \"" + longText + "\"");
    MfgLexer scanner(&in, nullptr);
    std::vector<const char*> values;
    while (scanner.yylex() != TOKEN_END)
        values.push_back(scanner.GetTokenValue());
    ASSERT_EQ(values.size(), 3u);
    for (const char* value : values)
        EXPECT_EQ(value, longText);
    const char* shared = scanner.Shared(values[0]);
    EXPECT_EQ(shared, longText);
    EXPECT_EQ(scanner.Shared(values[1]), shared);
    EXPECT_EQ(scanner.Shared(shared), shared);
    EXPECT_EQ(scanner.Intern(longText), shared);
    // A short value is the shared copy already.
    std::istringstream shortIn("ab \"ab\"");
    MfgLexer shortScanner(&shortIn, nullptr);
    ASSERT_EQ(shortScanner.yylex(), TOKEN_ID);
    const char* ab = shortScanner.GetTokenValue();
    EXPECT_EQ(shortScanner.Shared(ab), ab);
}

TEST(Scanner, OtherTokensLeaveTheValueUnchanged)
{
    std::istringstream in("a -> { ; graph");
    MfgLexer scanner(&in, nullptr);
    EXPECT_EQ(scanner.GetTokenValue(), nullptr);
    EXPECT_EQ(scanner.yylex(), TOKEN_ID);
    const char* a = scanner.GetTokenValue();
    for (int expected : {int{TOKEN_EDGEOP}, int{'{'}, int{';'}, int{TOKEN_GRAPH}, int{TOKEN_END}})
    {
        EXPECT_EQ(scanner.yylex(), expected);
        EXPECT_EQ(scanner.GetTokenValue(), a);
    }
}

// Each value is far longer than flex's usual buffer of 16384 characters, so it must be pieced
// together over several refills without loss.
TEST(Scanner, ValuesLongerThanTheInputBuffer)
{
    const std::string longText(100000, 'x');
    const ScanResult result = Scan("\"" + longText + "\" " + longText);
    ASSERT_EQ(result.tokens.size(), 2u);
    EXPECT_EQ(result.tokens[0], (Scanned{STR, longText}));
    EXPECT_EQ(result.tokens[1], (Scanned{ID, longText}));
}

// The pointers are gathered during the scan and read only after all 20000 texts have been stored,
// so the test breaks if growth of the pool moves or frees earlier values.
TEST(Scanner, ManyDistinctValuesStayIntact)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "\"value number " + std::to_string(i) + "\" ";
    std::istringstream in(text);
    MfgLexer scanner(&in, nullptr);
    std::vector<const char*> values;
    while (scanner.yylex() == TOKEN_QSTRING)
        values.push_back(scanner.GetTokenValue());
    ASSERT_EQ(values.size(), 20000u);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(std::string(values[static_cast<std::size_t>(i)]), "value number " + std::to_string(i));
}

TEST(Scanner, FailingInputIsAnErrorAfterTheTextReadBeforeIt)
{
    FailingBuffer buffer("a b\nc ");
    std::istream in(&buffer);
    MfgLexer scanner(&in, nullptr);
    std::vector<std::string> values;
    try
    {
        while (scanner.yylex() != TOKEN_END)
            values.push_back(scanner.GetTokenValue());
        // FAIL returns from the test, so the checks after the try block run only when ScannerError
        // was caught.
        FAIL() << "no error";
    }
    catch (const ScannerError& error)
    {
        EXPECT_STREQ(error.what(), "input in flex scanner failed");
    }
    EXPECT_EQ(values, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(scanner.GetLineNumber(), 2);
}

} // namespace
} // namespace mfg
