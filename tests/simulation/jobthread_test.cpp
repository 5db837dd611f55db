#include "app/simulation/jobthread.h"
#include "app/simulation/scriptoutputbuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

TEST(JobThread, ItsStartUpRunsOnItBeforeTheConstructorReturnsAndBeforeAnyJob)
{
    std::thread::id startedOn;
    std::vector<std::string> order;
    cJobThread thread([&] {
        startedOn = std::this_thread::get_id();
        order.push_back("start-up");
    });
    // Read without waiting: the constructor's return comes after it.
    ASSERT_EQ(order, std::vector<std::string>{"start-up"});
    EXPECT_NE(startedOn, std::this_thread::get_id());
    std::thread::id ranOn;
    for (const char* job : {"first", "second", "third"})
        thread.Post([&order, &ranOn, job] {
            ranOn = std::this_thread::get_id();
            order.push_back(job);
        });
    thread.WaitUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"start-up", "first", "second", "third"}));
    EXPECT_EQ(ranOn, startedOn);
}

TEST(JobThread, DestroyingItWaitsForTheRunningJob)
{
    std::atomic<bool> running = false;
    std::atomic<bool> release = false;
    bool finished = false;
    std::thread releaser;
    {
        cJobThread thread;
        thread.Post([&] {
            running = true;
            while (!release)
                std::this_thread::yield();
            finished = true;
        });
        // Jobs not begun are dropped: the destructor must meet this one running.
        while (!running)
            std::this_thread::yield();
        releaser = std::thread([&] { release = true; });
    }
    releaser.join();
    EXPECT_TRUE(finished);
}

TEST(ScriptOutputBuffer, KeepsWholeLinesAfterTheirStepAndAnUnfinishedLineForLater)
{
    cScriptOutputBuffer buffer;
    buffer.Receive(3, "one\ntw");
    buffer.Receive(4, "o\n\nthr");
    EXPECT_EQ(buffer.Take(), (std::vector<std::string>{"[3] one", "[4] two", "[4] "}));
    EXPECT_TRUE(buffer.Take().empty());
    buffer.Clear();
    buffer.Receive(5, "ee\n");
    EXPECT_EQ(buffer.Take(), std::vector<std::string>{"[5] ee"});
}
