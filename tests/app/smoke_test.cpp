// Starts the real mallowick executable on a real X server (Xvfb), presses
// Advance on its toolbar with the mouse and takes screenshots, as a user at a
// desktop would see it.
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The Advance button's fill colour (resources/advance.svg).
const QColor kAdvanceBlue(0x15, 0x65, 0xc0);
// Limits each wait for a process and each polling loop separately, so the whole test may take
// several times as long.
constexpr int kTimeoutMilliseconds = 20000;

// A virtual X server on a display number of its own choosing.
class VirtualDisplay
{
public:
    // Starts Xvfb in a child process and waits until it reports its display number through a pipe.
    // The name stays empty if the pipe, the fork or the server fails, and that is how callers
    // detect failure.
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        mPid = fork();
        if (mPid == 0)
        {
            close(fds[0]);
            // A descriptor made by pipe stays open across exec, so the server can write to it by
            // number.
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            // Reached only when execlp fails. _exit leaves without running the exit handlers and
            // buffers copied from the test process.
            _exit(127);
        }
        // The parent must drop its own write end; otherwise read would never see the end of the
        // pipe if Xvfb died, and the loop below would wait forever.
        close(fds[1]);
        std::string number;
        char c = 0;
        // Xvfb writes the number and a newline once it is ready, so 99 and a newline become the
        // name :99. An end of file leaves the number empty.
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            mName = ":" + QString::fromStdString(number);
    }
    ~VirtualDisplay()
    {
        // The check matters: after a failed pipe or fork mPid is -1, and kill with -1 signals
        // every process the user may signal. waitpid then reaps the child.
        if (mPid > 0)
        {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    // A copy would signal and wait for the same process a second time.
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const QString& Name() const { return mName; }

private:
    pid_t mPid = -1;
    QString mName;
};

QProcessEnvironment DisplayEnvironment(const QString& display, const QString& runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    // Settings of its own: the window's place and size are not the user's.
    environment.insert("XDG_CONFIG_HOME", runtime + "/config");
    environment.remove("MALLOWICK_QUIT_AFTER_FIRST_PAINT");
    return environment;
}

// True only when the program ends by itself with exit code 0. A program that can't be started or
// runs out of time gives false and leaves output untouched; one that ends with an error code still
// fills it.
bool RunTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
             QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(kTimeoutMilliseconds))
    {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QImage Screenshot(const QString& path, const QProcessEnvironment& environment)
{
    // Captures the whole screen, so image coordinates are screen coordinates and can be passed to
    // xdotool unchanged. On failure the null image makes the searches below find nothing, and a
    // polling loop can try again.
    if (!RunTool("/usr/bin/import", {"-window", "root", path}, environment))
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

std::optional<QPoint> FindColour(const QImage& image, const QColor& colour, const QRect& area)
{
    // Clipping keeps the reads inside the image; for a null image the area is empty and the loops
    // don't run. Rows are scanned from the top, so the result is the leftmost match in the highest
    // matching row.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return QPoint(x, y);
    return std::nullopt;
}

// Pixels that are clearly red: the current state's outline.
QRect RedArea(const QImage& image, const QRect& area)
{
    QRect found;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
        {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                found |= QRect(x, y, 1, 1);
        }
    return found;
}

// The window's place on the screen, as the X server knows it.
QRect WindowGeometry(const QString& title, const QProcessEnvironment& environment)
{
    // xdotool prints lines such as X=0 and WIDTH=1000. Moving keeps the size and setting the size
    // keeps the top left corner, so the order of the lines doesn't matter. Lines that aren't a key
    // and a value are skipped.
    QByteArray output;
    if (!RunTool("xdotool", {"search", "--name", title, "getwindowgeometry", "--shell"}, environment, &output))
        return {};
    QRect geometry;
    for (const QByteArray& line : output.split('\n'))
    {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() != 2)
            continue;
        const int value = pair[1].toInt();
        if (pair[0] == "X")
            geometry.moveLeft(value);
        else if (pair[0] == "Y")
            geometry.moveTop(value);
        else if (pair[0] == "WIDTH")
            geometry.setWidth(value);
        else if (pair[0] == "HEIGHT")
            geometry.setHeight(value);
    }
    return geometry;
}

int DarkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++count;
    return count;
}
} // namespace

TEST(EditorSmoke, ARealWindowShowsTheGraphAndAdvanceMovesTheCurrentState)
{
    for (const char* tool : {"Xvfb", "xdotool"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is missing (scripts/install-deps)";
    ASSERT_TRUE(QFile::exists("/usr/bin/import")) << "imagemagick is missing (scripts/install-deps)";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString runtime = folder.filePath("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Advance moves from Start to Next at once.
    const QString machine = folder.filePath("smoke.stm");
    {
        QFile file(machine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<states>\r\nStart\r\nNext\r\n</states>\r\n<state>\r\nStart\r\n0\r\n<enter_action>\r\nAdd\r\n"
                   "1\r\n<trans>\r\n>=\r\nNext\r\n1\r\n</state>\r\n<state>\r\nNext\r\n5\r\n</state>\r\n");
    }

    VirtualDisplay display;
    ASSERT_FALSE(display.Name().isEmpty()) << "Xvfb did not start";
    const QProcessEnvironment environment = DisplayEnvironment(display.Name(), runtime);

    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(MALLOWICK_EXECUTABLE, {machine});
    ASSERT_TRUE(editor.waitForStarted(kTimeoutMilliseconds));

    // Wait until the window is up and its toolbar painted.
    QImage before;
    std::optional<QPoint> advance;
    QElapsedTimer clock;
    clock.start();
    while (!advance && clock.elapsed() < kTimeoutMilliseconds && editor.state() == QProcess::Running)
    {
        QThread::msleep(200);
        before = Screenshot(folder.filePath("before.png"), environment);
        // The window opens where the settings or the screen put it.
        advance = FindColour(before, kAdvanceBlue, before.rect());
    }
    ASSERT_TRUE(advance.has_value()) << "no toolbar appeared";

    // The graph pane lies right of the tree's 300 pixels, below the bars.
    const QRect window = WindowGeometry("smoke.stm - Mallowick", environment);
    ASSERT_TRUE(window.isValid()) << "no window found";
    const QRect graphPane = window.adjusted(310, 90, -10, -40);
    // The first layout and paint are over once the graph, its current state
    // outlined, is drawn and two screenshots in a row show the same.
    QImage previous;
    clock.restart();
    while (clock.elapsed() < kTimeoutMilliseconds)
    {
        previous = before;
        before = Screenshot(folder.filePath("before.png"), environment);
        if (!RedArea(before, graphPane).isEmpty() && DarkPixels(before, graphPane) > 200 && before == previous)
            break;
    }
    const QRect redBefore = RedArea(before, graphPane);
    ASSERT_FALSE(redBefore.isEmpty()) << "no current state drawn";
    EXPECT_GT(DarkPixels(before, graphPane), 200) << "no graph drawn";
    EXPECT_EQ(before, previous) << "the window kept changing";

    ASSERT_TRUE(RunTool(
        "xdotool", {"mousemove", QString::number(advance->x() + 2), QString::number(advance->y() + 2), "click", "1"},
        environment));
    QImage after;
    QRect redAfter = redBefore;
    clock.restart();
    while (redAfter == redBefore && clock.elapsed() < kTimeoutMilliseconds)
    {
        QThread::msleep(200);
        after = Screenshot(folder.filePath("after.png"), environment);
        redAfter = RedArea(after, graphPane);
    }
    EXPECT_FALSE(redAfter.isEmpty());
    EXPECT_NE(redAfter, redBefore) << "Advance did not move the current state";
    EXPECT_GT(DarkPixels(after, graphPane), 200);

    // Caps Lock lights the CAP indicator at the status bar's right end.
    const QRect indicators(window.right() - 170, window.bottom() - 24, 170, 24);
    const int darkBefore = DarkPixels(after, indicators);
    ASSERT_TRUE(RunTool("xdotool", {"key", "Caps_Lock"}, environment));
    QImage lit;
    int darkLit = darkBefore;
    clock.restart();
    while (darkLit <= darkBefore + 10 && clock.elapsed() < kTimeoutMilliseconds)
    {
        QThread::msleep(200);
        lit = Screenshot(folder.filePath("capslock.png"), environment);
        darkLit = DarkPixels(lit, indicators);
    }
    EXPECT_GT(darkLit, darkBefore + 10) << "CAP did not light up";
    RunTool("xdotool", {"key", "Caps_Lock"}, environment);

    const QString kept = QString(MALLOWICK_SCREENSHOT_DIR) + "/editor-smoke-after-advance.png";
    QFile::remove(kept);
    QFile::copy(folder.filePath("after.png"), kept);

    editor.terminate();
    if (!editor.waitForFinished(5000))
    {
        editor.kill();
        editor.waitForFinished();
    }
}
