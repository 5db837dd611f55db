// Saving never destroys the previous file: `mallowick --save` of a large
// machine over an existing file, killed with SIGKILL at moments spread over
// its write, leaves the target byte for byte either the old file or the
// complete new one.
#include "childprocess.h"
#include "machinetext.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMoments = 20;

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

    // One whole save gives the new bytes and the length of the run: from
    // the start to the moment the new file replaces the target. The new
    // file is written without a name where the file system allows it, so
    // the kills are spread over the whole run, which holds the write.
    folder.Write("target.stm", oldBytes);
    const Clock::time_point runStart = Clock::now();
    const pid_t calibration = reliability::StartChild(save);
    Clock::time_point replaced{};
    while (replaced == Clock::time_point{})
    {
        if (reliability::ReadWhole(target) != oldBytes)
            replaced = Clock::now();
        else if (waitpid(calibration, nullptr, WNOHANG) != 0)
            break;
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (replaced == Clock::time_point{})
        FAIL() << "the save ended without replacing the target";
    ASSERT_EQ(reliability::WaitChild(calibration), 0);
    const std::string newBytes = reliability::ReadWhole(target);
    ASSERT_NE(newBytes, oldBytes);
    ASSERT_GT(newBytes.size(), 1u << 20);
    const auto window = replaced - runStart;

    int keptOld = 0;
    int gotNew = 0;
    for (int moment = 0; moment < kMoments; ++moment)
    {
        SCOPED_TRACE("kill at moment " + std::to_string(moment));
        folder.Write("target.stm", oldBytes);
        RemoveLeftovers(folder.Path());
        const pid_t child = reliability::StartChild(save);
        std::this_thread::sleep_for(window * (moment + 1) / kMoments);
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
