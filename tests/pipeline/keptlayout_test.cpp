// The layout queue with layouts kept between runs: in this process and in
// the layout worker, with and without room for values.
#include "app/layoutcache/keptlayouts.h"
#include "app/pipeline/graphpipeline.h"
#include "app/pipeline/layoutqueue.h"
#include "app/pipeline/machinedrawing.h"

#include "machines.h"

#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

std::size_t EntryCount(const fs::path& folder)
{
    std::size_t count = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        count += it->path().extension() == ".layout";
    return count;
}

bool WaitForEntries(const fs::path& folder, std::size_t count)
{
    return QTest::qWaitFor([&] { return EntryCount(folder) == count; }, 60000);
}

// The drawing of one request on a queue of its own, and how many layouts
// that queue started.
struct Laid
{
    QImage picture;
    int started = 0;
};

Laid LayOutOnce(const std::string& dot, const LayoutOptions& options)
{
    QObject receiver;
    CLayoutQueue queue(&receiver, [](std::unique_ptr<CMachineDrawing>, std::uint64_t) {});
    const std::uint64_t ticket = queue.Request(dot, options);
    const std::unique_ptr<CMachineDrawing> drawing = queue.WaitFor(ticket, std::chrono::minutes(2));
    if (drawing == nullptr)
        return {};
    return {RenderGraph(drawing->GetGraph()), queue.GetStartedCount()};
}

} // namespace

TEST(KeptLayout, ALayoutKeptIsDrawnAgainWithoutALayoutAndPaintsTheSame)
{
    struct Case
    {
        bool worker;
        bool valueRoom;
    };
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}})
    {
        SCOPED_TRACE(std::string(c.worker ? "worker" : "in process") + (c.valueRoom ? ", value room" : ""));
        QTemporaryDir cache;
        ASSERT_TRUE(cache.isValid());
        const fs::path folder = cache.path().toStdString();
        CLayoutQueue::UseLayoutWorker(c.worker ? MALLOWICK_EXECUTABLE : "");
        CLayoutQueue::UseLayoutStore(std::make_shared<cKeptLayouts>(folder));
        std::string dot;
        Ring({"Idle", "Busy", "Done", "Again"})->WriteDot(dot);
        const LayoutOptions options{.valueRoom = c.valueRoom, .dotsPerInch = 96};

        const Laid fresh = LayOutOnce(dot, options);
        EXPECT_EQ(fresh.started, 1);
        ASSERT_FALSE(fresh.picture.isNull());
        ASSERT_TRUE(WaitForEntries(folder, 1));

        const Laid kept = LayOutOnce(dot, options);
        EXPECT_EQ(kept.started, 0) << "drawn from the kept layout";
        EXPECT_EQ(kept.picture, fresh.picture);
        EXPECT_EQ(EntryCount(folder), 1u);

        // Laid out the other way, the text is another.
        const Laid other = LayOutOnce(dot, LayoutOptions{.valueRoom = !c.valueRoom, .dotsPerInch = 96});
        EXPECT_EQ(other.started, 1);
        EXPECT_TRUE(WaitForEntries(folder, 2));
    }
    CLayoutQueue::UseLayoutStore(nullptr);
    CLayoutQueue::UseLayoutWorker(std::string());
}

TEST(KeptLayout, AStoreWithoutAFolderKeepsNothing)
{
    CLayoutQueue::UseLayoutStore(std::make_shared<cKeptLayouts>(fs::path()));
    std::string dot;
    Ring({"A", "B"})->WriteDot(dot);
    EXPECT_EQ(LayOutOnce(dot, {}).started, 1);
    EXPECT_EQ(LayOutOnce(dot, {}).started, 1) << "an empty folder keeps nothing";
    CLayoutQueue::UseLayoutStore(nullptr);
}
