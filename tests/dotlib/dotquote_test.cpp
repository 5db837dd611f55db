/*
 * Checks how identifiers are written into graph text and how the reader's backslash rule is
 * counted. A table drives AppendId, which appends to an empty string, so the comparison covers the
 * quotes as well. The plain tests cover DecodedLength and AppendReaderText, whose return value
 * tells the caller whether another byte has to follow.
 */
#include "graph/dotlib/dotquote.h"
#include "tests/paramname.h"

#include <gtest/gtest.h>

namespace
{

struct IdCase
{
    const char* raw;
    const char* written;
};

class SpellingForTheReader : public testing::TestWithParam<IdCase>
{};

TEST_P(SpellingForTheReader, WritesTheValueTheReaderKeeps)
{
    std::string out;
    dotlib::AppendId(out, GetParam().raw);
    EXPECT_EQ(out, GetParam().written);
}

// A single backslash at the end gets a blank after it, because the reader would otherwise take
// backslash and closing quote as one byte. Two backslashes already form a pair, so they need none.
INSTANTIATE_TEST_SUITE_P(Ids, SpellingForTheReader,
                         testing::Values(IdCase{"Idle", "Idle"}, IdCase{"_x9", "_x9"}, IdCase{"Node", "Node"},
                                         IdCase{"caf\xc3\xa9", "caf\xc3\xa9"}, IdCase{"node", "\"node\""},
                                         IdCase{"subgraph", "\"subgraph\""}, IdCase{"1st", "\"1st\""},
                                         IdCase{"123", "\"123\""}, IdCase{"a-b", "\"a-b\""}, IdCase{"", "\"\""},
                                         IdCase{"two words", "\"two words\""}, IdCase{"say\"hi", "\"say\\\"hi\""},
                                         IdCase{"say\\\"hi", "\"say\\\"hi\""}, IdCase{"back\\slash", "\"back\\slash\""},
                                         IdCase{"two\\\\", "\"two\\\\\""}, IdCase{"\\\\\"", "\"\\\\\\\"\""},
                                         IdCase{"trailing\\", "\"trailing\\ \""}, IdCase{"line\nend", "\"line end\""},
                                         IdCase{"cr\r\nlf", "\"cr  lf\""}, IdCase{"cont\\\nline", "\"cont\\ line\""}),
                         [](const testing::TestParamInfo<IdCase>& info) {
                             return testnames::FromBytes(info.param.raw);
                         });

TEST(ReaderText, DecodedLengthReadsBackslashQuoteAsOneByte)
{
    EXPECT_EQ(dotlib::DecodedLength("say\\\"hi"), 6u);
    EXPECT_EQ(dotlib::DecodedLength("a\\b"), 3u);
    // The first two backslashes stay two bytes and the third joins the quote: 2 + 1 = 3.
    EXPECT_EQ(dotlib::DecodedLength("\\\\\\\""), 3u);
    EXPECT_EQ(dotlib::DecodedLength("end\\"), 4u);
    EXPECT_EQ(dotlib::DecodedLength(""), 0u);
}

TEST(ReaderText, TellsWhenAByteMustFollowATrailingBackslash)
{
    std::string out;
    EXPECT_TRUE(dotlib::AppendReaderText(out, "a\\"));
    EXPECT_EQ(out, "a\\");
    out.clear();
    // The second backslash is already paired with the first, so nothing is left open.
    EXPECT_FALSE(dotlib::AppendReaderText(out, "a\\\\"));
    EXPECT_EQ(out, "a\\\\");
}

} // namespace
