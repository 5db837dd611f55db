#include "tests/cli/runprogram.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{

// The worked example's graph without its script: the same picture.
const std::string kWorkedExample = "<states> Idle Busy </states>\n"
                                   "<state> Idle 0 <enter_action> Add 1 <trans> > Busy 3 </state>\n"
                                   "<state> Busy 1.5 <trans> <= Idle 0.25 </state>\n";

// Five states in a row: a long chain.
const std::string kChain = "<states> A B C D E </states>\n"
                           "<state> A 0 <trans> >= B 0 </state>\n"
                           "<state> B 0 <trans> >= C 0 </state>\n"
                           "<state> C 0 <trans> >= D 0 </state>\n"
                           "<state> D 0 <trans> >= E 0 </state>\n"
                           "<state> E 0 </state>\n";

struct SvgText
{
    double x = 0;
    double y = 0;
    std::string anchor;
    std::string family;
    std::string text;
};

struct SvgGroup
{
    std::string id;
    std::string kind;
    std::string title;
    double cx = 0, cy = 0, rx = 0, ry = 0;
    std::vector<SvgText> texts;
};

// The groups of an SVG the program wrote, with each group's ellipse and
// texts; fails the test when the text is not well-formed XML.
std::vector<SvgGroup> ReadGroups(const std::string& svg)
{
    std::vector<SvgGroup> groups;
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    bool inGroup = false;
    while (!xml.atEnd())
    {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"g")
            inGroup = false;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto number = [&a](const char* name) { return a.value(QString::fromLatin1(name)).toDouble(); };
        const auto text = [&a](const char* name) {
            return a.value(QString::fromLatin1(name)).toString().toStdString();
        };
        if (xml.name() == u"g")
        {
            groups.push_back(SvgGroup{text("id"), text("class"), "", 0, 0, 0, 0, {}});
            inGroup = true;
        }
        else if (inGroup && xml.name() == u"title")
            groups.back().title = xml.readElementText().toStdString();
        else if (inGroup && xml.name() == u"ellipse")
        {
            groups.back().cx = number("cx");
            groups.back().cy = number("cy");
            groups.back().rx = number("rx");
            groups.back().ry = number("ry");
        }
        else if (inGroup && xml.name() == u"text")
        {
            SvgText line{number("x"), number("y"), text("text-anchor"), text("font-family"), ""};
            line.text = xml.readElementText().toStdString();
            groups.back().texts.push_back(line);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return groups;
}

class Picture : public testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text) const
    {
        WriteFile(scratch / name, text);
        return (scratch / name).string();
    }
    std::string Out(const std::string& name) const { return (scratch / name).string(); }

    cScratchFolder scratch;
};

TEST_F(Picture, SvgGroupsEachStateAndTransitionAndAnchorsEveryTextWithFallbackFaces)
{
    const std::string machine = Write("worked.stm", kWorkedExample);
    const ProgramResult result = RunMallowick({"--render", Out("graph.svg"), machine}, scratch);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string svg = ReadFile(scratch / "graph.svg");
    EXPECT_NE(svg.find("<g id=\"state-Idle\" class=\"state\">\n<title>Idle</title>"), std::string::npos) << svg;

    const std::vector<SvgGroup> groups = ReadGroups(svg);
    std::map<std::string, SvgGroup> byId;
    for (const SvgGroup& group : groups)
        byId[group.id] = group;
    ASSERT_EQ(groups.size(), 4u) << svg;
    const std::vector<std::vector<std::string>> expected = {
        {"state-Idle", "state", "Idle", "Idle", "Init: 0.000", "Value: 1.000"},
        {"state-Busy", "state", "Busy", "Busy", "Init: 1.500", "Value: 0.000"},
        {"transition-Idle-Busy", "transition", "Idle->Busy", "> 3.000"},
        {"transition-Busy-Idle", "transition", "Busy->Idle", "<= 0.250"},
    };
    for (const std::vector<std::string>& row : expected)
    {
        SCOPED_TRACE(row[0]);
        ASSERT_EQ(byId.count(row[0]), 1u);
        const SvgGroup& group = byId[row[0]];
        EXPECT_EQ(group.kind, row[1]);
        EXPECT_EQ(group.title, row[2]);
        ASSERT_EQ(group.texts.size(), row.size() - 3);
        for (std::size_t i = 0; i < group.texts.size(); ++i)
        {
            EXPECT_EQ(group.texts[i].text, row[i + 3]);
            EXPECT_EQ(group.texts[i].anchor, "middle");
            EXPECT_EQ(group.texts[i].family, "'Liberation Mono', Courier, monospace");
            if (group.kind == "state")
            {
                EXPECT_NEAR(group.texts[i].x, group.cx, 1) << "the label's centre is the node's";
            }
        }
    }
}

// A fontconfig set-up with one face, DejaVu Sans: no Liberation Mono and no
// monospace face at all, so that a text placed by Liberation Mono's widths
// would drift, as on a viewer's system without it.
std::string WriteFontsWithoutLiberation(const cScratchFolder& scratch)
{
    std::string config = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                         "<fontconfig>\n<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>" +
                         (scratch / "cache").string() +
                         "</cachedir>\n<selectfont><rejectfont><glob>/usr/share/fonts/truetype/dejavu/*</glob>"
                         "</rejectfont><acceptfont><glob>/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf</glob>"
                         "</acceptfont></selectfont>\n";
    for (const char* rules : {"30-metric-aliases", "45-generic", "45-latin", "49-sansserif", "60-generic", "60-latin"})
        config += std::string("<include ignore_missing=\"yes\">/usr/share/fontconfig/conf.avail/") + rules +
                  ".conf</include>\n";
    config += "</fontconfig>\n";
    WriteFile(scratch / "fonts.conf", config);
    return "FONTCONFIG_FILE=" + (scratch / "fonts.conf").string();
}

TEST_F(Picture, SvgLabelsStayCentredOnTheirNodesInAnotherFont)
{
    const std::string machine = Write("worked.stm", kWorkedExample);
    ASSERT_EQ(RunMallowick({"--render", Out("graph.svg"), machine}, scratch).status, 0);
    const std::string fonts = WriteFontsWithoutLiberation(scratch);
    const ProgramResult noLiberation = RunProgram({"/usr/bin/fc-match", "Liberation Mono"}, scratch, {fonts});
    ASSERT_EQ(noLiberation.out.find("Liberation"), std::string::npos) << noLiberation.out;

    const ProgramResult converted =
        RunProgram({"/usr/bin/rsvg-convert", "-o", Out("viewed.png"), Out("graph.svg")}, scratch, {fonts});
    ASSERT_EQ(converted.status, 0) << "rsvg-convert (librsvg2-bin, scripts/install-deps): " << converted.err;
    const QImage image(QString::fromStdString(Out("viewed.png")));
    ASSERT_FALSE(image.isNull());

    int lines = 0;
    for (const SvgGroup& group : ReadGroups(ReadFile(scratch / "graph.svg")))
    {
        if (group.kind != "state")
            continue;
        for (const SvgText& line : group.texts)
        {
            SCOPED_TRACE(group.title + ": " + line.text);
            // The ink of the line, between its baseline and the font's
            // height above it, inside the outline.
            int left = image.width();
            int right = -1;
            for (int y = static_cast<int>(line.y) - 9; y <= static_cast<int>(line.y) + 1; ++y)
            {
                const double dy = (y + 0.5 - group.cy) / group.ry;
                const double half = group.rx * std::sqrt(std::max(0.0, 1 - dy * dy)) - 3;
                for (int x = static_cast<int>(group.cx - half); x <= static_cast<int>(group.cx + half); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                    {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            }
            ASSERT_GE(right, left) << "no ink";
            EXPECT_NEAR((left + right + 1) / 2.0, group.cx, 1.5) << "ink from " << left << " to " << right;
            ++lines;
        }
    }
    EXPECT_EQ(lines, 6);
}

TEST_F(Picture, RendersToStandardOutputAndToDevicesInTheFormatGiven)
{
    const std::string machine = Write("worked.stm", kWorkedExample);
    ASSERT_EQ(RunMallowick({"--render", Out("file.png"), machine}, scratch).status, 0);
    const QImage fromFile(QString::fromStdString(Out("file.png")));
    ASSERT_FALSE(fromFile.isNull());

    for (const char* target : {"-", "/dev/stdout"})
    {
        SCOPED_TRACE(target);
        ProgramResult result = RunMallowick({"--render", target, "--format", "png", machine}, scratch);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const QImage piped = QImage::fromData(QByteArray::fromStdString(result.out), "PNG");
        EXPECT_EQ(piped, fromFile) << "the same pixels as the file";

        result = RunMallowick({"--render", target, "--format=svg", machine}, scratch);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.rfind("<?xml", 0), 0u);
        EXPECT_TRUE(result.out.ends_with("</svg>\n"));
    }
    // The format wins over the name.
    ProgramResult result = RunMallowick({"--render", Out("picture.data"), "--format", "svg", machine}, scratch);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(scratch / "picture.data").rfind("<?xml", 0), 0u);
    result = RunMallowick({"--render", "-", machine}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "mallowick: --render - needs --format png or --format svg\nTry 'mallowick --help'.\n");
}

TEST_F(Picture, RankdirLaysAChainSidewaysAndScaleSizesThePng)
{
    const std::string machine = Write("chain.stm", kChain);
    ASSERT_EQ(RunMallowick({"--render", Out("down.png"), machine}, scratch).status, 0);
    ASSERT_EQ(RunMallowick({"--render", Out("across.png"), machine, "--rankdir=LR"}, scratch).status, 0);
    ASSERT_EQ(RunMallowick({"--render", Out("down-again.png"), machine, "--rankdir", "TB"}, scratch).status, 0);
    ASSERT_EQ(RunMallowick({"--render", Out("double.png"), machine, "--scale", "2"}, scratch).status, 0);
    const QImage down(QString::fromStdString(Out("down.png")));
    const QImage across(QString::fromStdString(Out("across.png")));
    const QImage double_(QString::fromStdString(Out("double.png")));
    ASSERT_FALSE(down.isNull());
    EXPECT_GT(down.height(), 3 * down.width());
    EXPECT_GT(across.width(), 3 * across.height());
    EXPECT_EQ(QImage(QString::fromStdString(Out("down-again.png"))), down);
    EXPECT_EQ(double_.size(), down.size() * 2);

    // The DOT text stays the machine's own.
    const ProgramResult dot = RunMallowick({"--dot", machine}, scratch);
    EXPECT_EQ(dot.out.find("rankdir"), std::string::npos);
}

} // namespace
