// The window's drawings from layouts kept between runs, with the real layout
// worker and Graphviz; the kept layouts live in a folder of the test's own.
#include "editorfixture.h"

#include "app/layoutcache/keptlayouts.h"
#include "app/layoutcache/layoutcache.h"
#include "app/mainframe.h"
#include "app/pipeline/layoutqueue.h"
#include "app/statemachineview.h"

#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace
{

class KeptLayoutsTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(mCacheHome.isValid());
        mOldCacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", mCacheHome.path().toUtf8());
        // As the program sets it up: under the user's cache home.
        CLayoutQueue::UseLayoutStore(std::make_shared<cKeptLayouts>(cLayoutCache::DefaultFolder()));
    }

    void TearDown() override
    {
        CLayoutQueue::UseLayoutStore(nullptr);
        qputenv("XDG_CACHE_HOME", mOldCacheHome);
        EditorTest::TearDown();
    }

    fs::path Layouts() const { return fs::path(mCacheHome.path().toStdString()) / "mallowick" / "layouts"; }

    // The kept entries, temporary files of a store under way left out.
    std::vector<fs::path> Entries() const
    {
        std::vector<fs::path> entries;
        std::error_code error;
        for (fs::directory_iterator it(Layouts(), error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".layout")
                entries.push_back(it->path());
        return entries;
    }

    bool WaitForEntries(std::size_t count) const
    {
        return QTest::qWaitFor([this, count] { return Entries().size() == count; }, 60000);
    }

    // Opens path in a new window, its drawing shown, and says how many
    // layouts the window started.
    int Open(const QString& path)
    {
        App().CloseEditor();
        CMainFrame& frame = Start({path});
        EXPECT_TRUE(QTest::qWaitFor([&frame] { return !frame.GetMachineView()->IsLayingOut(); }, 120000));
        gui::Settle();
        return frame.GetMachineView()->GetStartedLayoutCount();
    }

    QImage Shown() const
    {
        CStateMachineView& view = *Frame().GetMachineView();
        view.viewport()->repaint();
        return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir mCacheHome;
    QByteArray mOldCacheHome;
};

} // namespace

TEST_F(KeptLayoutsTest, AMachineOpenedAgainIsDrawnWithoutALayoutAndPaintsTheSame)
{
    const QString path = WriteMachineFile("ring.stm", RingMachine(12));
    ASSERT_EQ(Open(path), 1);
    const QImage fresh = Shown();
    ASSERT_TRUE(WaitForEntries(1));

    EXPECT_EQ(Open(path), 0) << "the kept layout is drawn";
    EXPECT_FALSE(Frame().GetMachineView()->StateRect("S11").isEmpty());
    EXPECT_EQ(Shown(), fresh);
    EXPECT_EQ(Entries().size(), 1u);

    // Another structure is laid out and kept beside it.
    const QString other = WriteMachineFile("other.stm", RingMachine(5));
    EXPECT_EQ(Open(other), 1);
    EXPECT_TRUE(WaitForEntries(2));
}

TEST_F(KeptLayoutsTest, ADamagedKeptLayoutIsLaidOutAgainAndReplaced)
{
    const QString path = WriteMachineFile("ring.stm", RingMachine(12));
    ASSERT_EQ(Open(path), 1);
    const QImage fresh = Shown();
    ASSERT_TRUE(WaitForEntries(1));
    App().CloseEditor();

    // Cut short, then a byte changed: each only a miss.
    const fs::path entry = Entries().front();
    const auto size = fs::file_size(entry);
    for (const bool cut : {true, false})
    {
        if (cut)
        {
            fs::resize_file(entry, size / 2);
        }
        else
        {
            std::fstream file(entry, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(size) - 10);
            file.put('#');
        }
        const auto damaged = fs::last_write_time(entry);
        EXPECT_EQ(Open(path), 1) << (cut ? "cut short" : "a byte changed");
        EXPECT_EQ(Shown(), fresh);
        // Replaced by the new layout.
        EXPECT_TRUE(QTest::qWaitFor(
            [&entry, damaged] { return fs::exists(entry) && fs::last_write_time(entry) != damaged; }, 60000));
        EXPECT_EQ(fs::file_size(entry), size);
        EXPECT_EQ(Open(path), 0) << "the replaced entry is found";
        EXPECT_EQ(Shown(), fresh);
        App().CloseEditor();
    }
}
