#include "tests/cli/runprogram.h"
#include "tests/paramname.h"

#include "machines.h"

#include "app/pipeline/graphpipeline.h"
#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawgraph.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{

// The worked example's graph without its script: the same picture.
const std::string kWorkedExample = "<states> Idle Busy </states>\n"
                                   "<state> Idle 0 <enter_action> Add 1 <trans> > Busy 3 </state>\n"
                                   "<state> Busy 1.5 <trans> <= Idle 0.25 </state>\n";

// gtest builds a new fixture object for each test, so no test sees pictures or machine files that
// another wrote through it.
class RenderCommand : public testing::Test
{
protected:
    void SetUp() override { WriteFile(scratch / "worked.stm", kWorkedExample); }
    std::string Machine() const { return (scratch / "worked.stm").string(); }
    std::string Out(const std::string& name) const { return (scratch / name).string(); }

    cScratchFolder scratch;
};

// Counts pixels that are strongly red without being light: (255, 0, 0) and a half-faded (255, 128,
// 128) count, white does not, since its green and blue are 255. Smoothed edges are therefore
// counted in part, which is why callers compare with a bound and not an exact number. A null image
// has no rows and gives 0.
int CountRed(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 200 && qGreen(p) < 150 && qBlue(p) < 150 ? 1 : 0;
        }
    return count;
}

TEST_F(RenderCommand, WritesThePngQuietlyWithoutADisplay)
{
    // No display and no platform named: the picture is painted off screen.
    const ProgramResult result = RunMallowick({"--render", Out("graph.png"), Machine()}, scratch,
                                              {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // Qt writes its warnings to standard error by default, so a complaint about a missing display
    // would fail here even though the picture was written.
    EXPECT_EQ(result.err, "");
    const QImage image(QString::fromStdString(Out("graph.png")));
    // QImage is null when the file is missing or cannot be decoded; stopping here keeps pixel()
    // from being asked for a point outside the image.
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 50);
    EXPECT_GT(image.height(), 100);
    // qRgb gives full opacity and pixel() returns alpha as well, so a transparent corner would not
    // pass as white.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_GT(CountRed(image), 20);
}

TEST_F(RenderCommand, WithoutAnyFontStillDrawsQuietly)
{
    // A machine whose fontconfig knows of no font at all.
    WriteFile(scratch / "fonts.conf",
              "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
              "<fontconfig><dir>" +
                  (scratch / "no-fonts").string() + "</dir><cachedir>" + (scratch / "cache").string() +
                  "</cachedir></fontconfig>\n");
    const std::string config = "FONTCONFIG_FILE=" + (scratch / "fonts.conf").string();
    ProgramResult result = RunMallowick({"--render", Out("graph.png"), Machine()}, scratch, {config});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const QImage image(QString::fromStdString(Out("graph.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(CountRed(image), 20);

    // The picture that keeps its texts as text names a family any viewer
    // resolves: Courier's generic family, as this machine has no face.
    result = RunMallowick({"--render", Out("graph.svg"), Machine()}, scratch, {config});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(ReadFile(scratch / "graph.svg").find("font-family=\"Courier, monospace\""), std::string::npos);
}

TEST_F(RenderCommand, DrawsTheWorkedExampleFile)
{
    const std::string file = SourceFile("examples/worked-example.stm").string();
    const ProgramResult dot = RunMallowick({"--dot", file}, scratch);
    ASSERT_EQ(dot.status, 0) << dot.err;
    std::string expected;
    WorkedExample()->WriteDot(expected);
    // Drops the semicolon after the closing brace, which WriteDot writes and --dot does not print.
    // Searching from the end leaves those that close node and edge lines alone.
    expected.erase(expected.rfind(';'), 1);
    ASSERT_EQ(dot.out, expected) << "the file holds the machine laid out below";

    const ProgramResult result = RunMallowick({"--render", Out("worked.png"), file}, scratch);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const QImage image(QString::fromStdString(Out("worked.png")));
    ASSERT_FALSE(image.isNull());

    // The same text gives the same layout here: its boxes say where to look.
    mfg::DrawGraph graph;
    const GraphRefresh refresh = RefreshGraph(*WorkedExample(), graph);
    EXPECT_EQ(image.size(), refresh.size) << "the size of bb";
    mfg::GraphDrawer drawer;
    // Measure has to come before Transform, which turns layout units into pixels of the picture.
    drawer.Measure(graph);
    std::map<std::string, QRect> outlines;
    for (mfg::Node* node : graph.GetNodes())
    {
        // The first command of slot 0 is the node's outline, and its bounds are two opposite
        // corners. Once transformed, the corners may come in either order; without normalized()
        // the loops in count could run no times and the check that Busy has no red would pass
        // unseen.
        const int* b = dynamic_cast<mfg::DrawObject&>(*node).GetDrawInfo(0).GetCommand(0)->GetBounds();
        outlines[node->GetAttribs().Get("_mfg_id")] =
            QRect(drawer.Transform({b[0], b[1]}), drawer.Transform({b[2], b[3]})).normalized();
    }
    ASSERT_EQ(outlines.size(), 2u);
    const auto count = [&image](const QRect& area, bool red) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
            {
                // An area widened by a pixel may reach past the picture, so the point is clamped
                // to the nearest border pixel.
                const QRgb p = image.pixel(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1));
                // Pure red has a qGray of 87 and so counts as dark too. The search for text must
                // therefore keep off the outline.
                n += red ? (qRed(p) > 200 && qGreen(p) < 150 && qBlue(p) < 150) : qGray(p) < 110;
            }
        return n;
    };
    // A closed outline crosses each column twice, so a whole one gives more red pixels than the
    // shape is wide.
    EXPECT_GT(count(outlines.at("Idle").adjusted(-1, -1, 1, 1), true), outlines.at("Idle").width());
    EXPECT_EQ(count(outlines.at("Busy").adjusted(-1, -1, 1, 1), true), 0);
    for (const auto& [name, outline] : outlines)
    {
        // The middle two thirds each way. Its corners lie 2/3 of each half-axis from the centre,
        // and 4/9 + 4/9 = 8/9 is below 1, so the rectangle stays inside an ellipse and the dark
        // pixels found are the label's.
        const QRect inside(outline.center().x() - outline.width() / 3, outline.center().y() - outline.height() / 3,
                           2 * outline.width() / 3, 2 * outline.height() / 3);
        EXPECT_GT(count(inside, false), 40) << "text inside " << name;
    }
}

TEST_F(RenderCommand, StepsMoveTheRedOutline)
{
    // After four steps Idle's value passes 3 only with a step of its own: the
    // machine stays on Idle, so the picture is the one before any step.
    const ProgramResult none = RunMallowick({"--render", Out("none.png"), Machine()}, scratch);
    const ProgramResult four = RunMallowick({"--render", Out("four.png"), Machine(), "--steps", "4"}, scratch);
    ASSERT_EQ(none.status, 0) << none.err;
    ASSERT_EQ(four.status, 0) << four.err;
    EXPECT_EQ(QImage(QString::fromStdString(Out("none.png"))), QImage(QString::fromStdString(Out("four.png"))));

    WriteFile(scratch / "moving.stm", "<states> A B </states>\n"
                                      "<state> A 0 <iterate_action> Add 1 <trans> > B 0.5 </state>\n"
                                      "<state> B 0 </state>\n");
    const std::string moving = (scratch / "moving.stm").string();
    ASSERT_EQ(RunMallowick({"--render", Out("a.png"), moving}, scratch).status, 0);
    // Two steps: the second takes no transition, so no edge is lit.
    ASSERT_EQ(RunMallowick({"--render", Out("b.png"), moving, "--steps", "2"}, scratch).status, 0);
    const QImage a(QString::fromStdString(Out("a.png")));
    const QImage b(QString::fromStdString(Out("b.png")));
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    // A is drawn above B: the red moves from the upper half to the lower.
    const QRect upper(0, 0, a.width(), a.height() / 2);
    const QRect lower(0, a.height() / 2, a.width(), a.height() - a.height() / 2);
    EXPECT_GT(CountRed(a.copy(upper)), 20);
    EXPECT_EQ(CountRed(a.copy(lower)), 0);
    EXPECT_EQ(CountRed(b.copy(upper)), 0);
    EXPECT_GT(CountRed(b.copy(lower)), 20);
}

TEST_F(RenderCommand, WritesSvg)
{
    const ProgramResult result = RunMallowick({"--render", Out("graph.svg"), Machine(), "--steps", "2"}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string svg = ReadFile(scratch / "graph.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The label must be the whole content of an element, so a name drawn as outlines of letters
    // would not be found.
    EXPECT_NE(svg.find(">Busy<"), std::string::npos);
}

TEST_F(RenderCommand, NamesThatNeedQuotingRender)
{
    // DOT accepts none of these names bare: one starts with a digit, one holds a hyphen, and one
    // holds a quote that needs escaping even between quotes.
    WriteFile(scratch / "odd.stm", "<states> 1st a-b say\"hi </states>\n"
                                   "<state> 1st 0 <trans> > a-b 0 </state>\n"
                                   "<state> a-b 0 <trans> > say\"hi 0 </state>\n"
                                   "<state> say\"hi 0 </state>\n");
    const ProgramResult result = RunMallowick({"--render", Out("odd.png"), (scratch / "odd.stm").string()}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const QImage image(QString::fromStdString(Out("odd.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.height(), 200) << "three states one under another";
}

TEST_F(RenderCommand, AScriptErrorDrawsTheMachineAsItLeftItThenExitsWithThree)
{
    // The value is set before the exception is raised, so 42 in the picture tells the state after
    // the failed step from the initial 0.
    const std::string script = "from ZEPHRAN import *\n"
                               "class Boom(PythonScriptedAction):\n"
                               "    def execute(self):\n"
                               "        self.state().value = 42\n"
                               "        raise ValueError('no')\n";
    WriteFile(scratch / "boom.stm", "<states> A </states>\n<state> A 0\n<iterate_action> Python\nBoom\n" +
                                        std::to_string(script.size() + 1) + "\n" + script + "</state>\n");
    const ProgramResult result =
        RunMallowick({"--render", Out("boom.svg"), (scratch / "boom.stm").string(), "--steps", "3"}, scratch);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("Script Error!\n", 0), 0u) << result.err;
    const std::string svg = ReadFile(scratch / "boom.svg");
    EXPECT_NE(svg.find("Value: 42.000"), std::string::npos) << "the picture after the failed step";
}

struct FailureCase
{
    std::vector<std::string> arguments; // OUT and FILE stand for a picture and the machine
    // Only a part of standard error, so a case can leave out wording that depends on the system,
    // such as the reason after a path.
    std::string message;
};

class RenderFailure : public RenderCommand, public testing::WithParamInterface<FailureCase>
{};

TEST_P(RenderFailure, ExitsWithTwoAndSaysWhy)
{
    std::vector<std::string> arguments;
    // The placeholders are filled in here because the scratch folder does not exist yet when the
    // cases are listed.
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(argument == "FILE" ? Machine() : argument == "OUT" ? Out("graph.png") : argument);
    const ProgramResult result = RunMallowick(arguments, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(scratch / "graph.png"));
}

// Each case is named after its arguments, and gtest wants names unique within a suite, so a new
// case needs arguments that differ from the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderFailure,
    testing::Values(FailureCase{{"--render", "graph.gif", "FILE"},
                                "cannot write the picture graph.gif: its name must end in .png or .svg"},
                    FailureCase{{"--render", "/nonexistent/folder/graph.png", "FILE"},
                                "cannot write the picture /nonexistent/folder/graph.png: "},
                    FailureCase{{"--render", "OUT", "missing.stm"}, "missing.stm"},
                    FailureCase{{"--render", "OUT"}, "a machine file is needed"},
                    FailureCase{{"--render", "OUT", "FILE", "--steps", "-1"}, "--steps needs a whole number"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return testnames::FromWords(info.param.arguments); });

} // namespace
