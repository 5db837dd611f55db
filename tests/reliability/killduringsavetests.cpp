// Saving never destroys the previous file: `mallowick --save` of a large
// machine over an existing file, killed with SIGKILL at moments spread over
// its write, leaves the target byte for byte either the old file or the
// complete new one.
#include "childprocess.h"
#include "machinetext.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMoments = 20;

// True while a file other than the known ones is in the folder: the saver's
// new file, before it replaces the target.
bool SomethingBeingWritten(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const auto name = entry.path().filename().string();
        if (name != "machine.stm" && name != "target.stm")
            return true;
    }
    return false;
}

void RemoveLeftovers(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const auto name = entry.path().filename().string();
        if (name != "machine.stm" && name != "target.stm")
            fs::remove(entry.path());
    }
}

TEST(KillDuringSave, TheTargetIsAlwaysTheOldFileOrTheWholeNewOne)
{
    reliability::TempFolder folder;
    const auto source = folder.Write("machine.stm", reliability::RingMachine(200'000));
    const std::string oldBytes = reliability::WorkedExample();
    const auto target = folder.Path() / "target.stm";
    const std::vector<std::string> save{reliability::CliPath(), "--save", target.string(), source.string()};

    // One whole save gives the new bytes and the length of the write: from
    // the moment the new file appears to the moment it replaces the target.
    folder.Write("target.stm", oldBytes);
    const pid_t calibration = reliability::StartChild(save);
    Clock::time_point writeStart{};
    Clock::time_point writeEnd{};
    for (;;)
    {
        const bool writing = SomethingBeingWritten(folder.Path());
        if (writing && writeStart == Clock::time_point{})
            writeStart = Clock::now();
        if (!writing && writeStart != Clock::time_point{} && reliability::ReadWhole(target) != oldBytes)
        {
            writeEnd = Clock::now();
            break;
        }
        if (kill(calibration, 0) != 0)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_EQ(reliability::WaitChild(calibration), 0);
    const std::string newBytes = reliability::ReadWhole(target);
    ASSERT_NE(newBytes, oldBytes);
    ASSERT_GT(newBytes.size(), 1u << 20);
    const auto window = writeEnd > writeStart ? writeEnd - writeStart : std::chrono::milliseconds(20);

    int keptOld = 0;
    int gotNew = 0;
    for (int moment = 0; moment < kMoments; ++moment)
    {
        SCOPED_TRACE("kill at moment " + std::to_string(moment));
        folder.Write("target.stm", oldBytes);
        RemoveLeftovers(folder.Path());
        const pid_t child = reliability::StartChild(save);
        // Wait for the write to begin (or the run to end), then for this
        // moment's share of the write.
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        while (!SomethingBeingWritten(folder.Path()) && kill(child, 0) == 0 && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::this_thread::sleep_for(window * moment / kMoments);
        kill(child, SIGKILL);
        reliability::WaitChild(child);

        const std::string now = reliability::ReadWhole(target);
        if (now == oldBytes)
            ++keptOld;
        else if (now == newBytes)
            ++gotNew;
        else
            ADD_FAILURE() << "the target is neither the old file nor the new one (" << now.size() << " bytes)";
    }
    RecordProperty("kept_old", keptOld);
    RecordProperty("got_new", gotNew);
    EXPECT_GT(keptOld, 0) << "no kill landed inside the write";
}

} // namespace
