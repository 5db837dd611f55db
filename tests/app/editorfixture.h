#pragma once

#include "app/mallowickapp.h"
#include "app/mainframe.h"
#include "guidriver.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A fresh editor window for each test, with a folder of its own for files.
// Start waits for the first drawing of a machine of up to this many states.
constexpr std::size_t kWaitForLayoutUpTo = 100;

// A ring of states S0, S1, ...: each adds 1 to its value on entering and
// moves on at the next step.
QString RingMachine(int count);

class EditorTest : public ::testing::Test
{
public:
    // Runs the event loop while a step that the window began runs (unless
    // it is a run's, or its script does not answer) or commands wait for a
    // step's end. The steps of Reset and Advance end after their commands
    // have returned: each key and each click of the driver waits so by
    // itself; a test calling the frame's commands directly calls this.
    static void WaitForSteps();

protected:
    void SetUp() override;
    void TearDown() override;

    static CMallowickApp& App();
    // Starts the editor as its command line would; fails the test if the
    // window cannot be made.
    CMainFrame& Start(const QStringList& files = {});
    CMainFrame& Frame() const;

    // A file in the test's folder with text whose line ends become CR LF,
    // trusted as if the editor had saved it: its scripts run without a box.
    QString WriteMachineFile(const QString& name, const QString& text) const;
    // The same file as it comes from elsewhere: opening it in the window asks
    // before its scripts run.
    QString WriteUntrustedFile(const QString& name, const QString& text) const;
    QString PathOf(const QString& name) const;
    static QByteArray ReadAll(const QString& path);

    QTemporaryDir mFolder;
    // Watches keys and the driver's clicks for steps they began.
    std::unique_ptr<QObject> mStepSettler;
    // Closes, and fails the test on, any box that no test watcher expects.
    std::unique_ptr<gui::ModalWatcher> mUnexpected;
};

// The worked example of the file format, with LF line ends.
extern const char* const kWorkedExample;
// A machine with every kind of item, scripts included.
extern const char* const kEveryItemKind;
