// Pictures of machines too tall for a picture: the drawing is scaled down to
// 32767 pixels a side, the user is told, and the memory of the run stays
// bounded by the picture written, not by the drawing.
#include "childprocess.h"
#include "machinetext.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <regex>
#include <string>

namespace
{

using reliability::TempFolder;

constexpr int kLargestSide = 32767;

struct PngSize
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size in a PNG's header chunk, which follows the 8-byte signature.
PngSize ReadPngSize(const std::string& png)
{
    const auto word = [&png](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png.at(at + i));
        return value;
    };
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    return {word(16), word(20)};
}

reliability::ChildResult Render(const TempFolder& folder, int states, const std::string& picture)
{
    const auto file = folder.Write("ring.stm", reliability::RingMachine(states));
    reliability::ChildLimits limits;
    limits.timeLimit = std::chrono::seconds(3600);
    return reliability::RunChild(
        {reliability::CliPath(), "--render", (folder.Path() / picture).string(), file.string()}, limits);
}

} // namespace

TEST(PictureSize, ATallRingIsScaledDownToTheLargestPictureWithANote)
{
    TempFolder folder;
    const auto result = Render(folder, 300, "ring.png");
    RecordProperty("peak_kb", std::to_string(result.peakKb));
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const PngSize size = ReadPngSize(reliability::ReadWhole(folder.Path() / "ring.png"));
    EXPECT_EQ(size.height, static_cast<std::uint32_t>(kLargestSide));
    EXPECT_GT(size.width, 10u);
    EXPECT_LT(size.width, size.height / 20);

    const std::regex note("mallowick: .*ring\\.png: the drawing is ([0-9]+) \u00d7 ([0-9]+) pixels, more than 32767 a "
                          "side: the picture shows it scaled down to ([0-9]+) \u00d7 32767\n");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(result.err, parts, note)) << result.err;
    EXPECT_GT(std::stol(parts[2]), 40000);
    EXPECT_EQ(std::stoul(parts[3]), size.width);
    // The drawing's own size would take about 45 MB as a picture; a few
    // times that is the bound of a run that painted it at full size.
    EXPECT_LT(result.peakKb, 200l << 10) << "peak memory";
}

TEST(PictureSize, ATallRingAsSvgKeepsItsOwnSizeWithoutANote)
{
    // A vector picture has no largest side: it is neither scaled down nor
    // said to be.
    TempFolder folder;
    const auto result = Render(folder, 300, "ring.svg");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string svg = reliability::ReadWhole(folder.Path() / "ring.svg");
    std::smatch parts;
    ASSERT_TRUE(std::regex_search(
        svg, parts, std::regex("width=\"([0-9]+)\" height=\"([0-9]+)\" viewBox=\"0 0 ([0-9]+) ([0-9]+)\"")))
        << svg.substr(0, 400);
    EXPECT_GT(std::stol(parts[2]), 40000);
    EXPECT_EQ(parts[1], parts[3]);
    EXPECT_EQ(parts[2], parts[4]);
}

TEST(PictureSize, ASmallMachineIsDrawnAtItsOwnSizeWithoutANote)
{
    TempFolder folder;
    const auto result = Render(folder, 3, "ring.png");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const PngSize size = ReadPngSize(reliability::ReadWhole(folder.Path() / "ring.png"));
    EXPECT_LT(size.height, 1000u);
}

// The layout of 5,000 states takes Graphviz minutes: this case is built as a
// program of its own and runs with `ctest -C Long` only.
#ifdef MALLOWICK_LONG_PICTURE_TEST
TEST(PictureSize, AFiveThousandStateRingIsDrawnWithinBoundedMemory)
{
    TempFolder folder;
    const auto result = Render(folder, 5000, "ring.png");
    RecordProperty("peak_kb", std::to_string(result.peakKb));
    RecordProperty("seconds", std::to_string(result.seconds));
    std::cout << "peak memory " << result.peakKb << " KB, " << result.seconds << " s\n";
    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const PngSize size = ReadPngSize(reliability::ReadWhole(folder.Path() / "ring.png"));
    EXPECT_EQ(size.height, static_cast<std::uint32_t>(kLargestSide));
    EXPECT_NE(result.err.find("scaled down to"), std::string::npos) << result.err;
    // At full size the picture alone would take over 700 MB.
    EXPECT_LT(result.peakKb, 400l << 10) << "peak memory";
}
#endif
