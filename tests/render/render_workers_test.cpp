/*
 * Checks how work is divided among the render threads, how exceptions come back from them and when
 * a pool is started at all. Most tests pass a callback that records the ranges it receives and
 * then compare those with the expected split. Callbacks run on several threads at once, so shared
 * records are guarded by a mutex or are atomic. They are read without a lock after the parallel
 * call returns, which relies on that call waiting for its parts.
 */
#include "render/render_workers.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace korvalen {
namespace {

// The returned callback points back to this object, so a Recorded must stay in place and outlive
// whatever holds the callback. The text is copied because a string_view does not own its
// characters.
struct Recorded {
    std::vector<std::pair<RenderLogLevel, std::string>> lines;
    RenderLog log() {
        return [this](RenderLogLevel level, std::string_view text) {
            lines.emplace_back(level, std::string(text));
        };
    }
};

TEST(RenderWorkers, ThreadCountIsTheHardwareCountBetweenOneAndEight) {
    // The standard library may report 0 hardware threads when the number is unknown, and that must
    // still give one.
    EXPECT_EQ(render_thread_count(0), 1u);
    EXPECT_EQ(render_thread_count(1), 1u);
    EXPECT_EQ(render_thread_count(2), 2u);
    EXPECT_EQ(render_thread_count(16), 8u);
}

TEST(RenderWorkers, PartsGiveTheFirstRemainderPartsOneItemMore) {
    struct Case {
        std::size_t count, parts;
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {{130, 3, {44, 43, 43}},
                          {7, 7, {1, 1, 1, 1, 1, 1, 1}},
                          {10, 4, {3, 3, 2, 2}},
                          {128, 2, {64, 64}}};
    // Each part must begin where the one before it ended, and the last must end at the count, so
    // there are no gaps or overlaps. For 10 items in 4 parts, 10 / 4 is 2 with 2 left over, so the
    // first two parts get 3.
    for (const Case& c : cases) {
        std::size_t next = 0;
        for (std::size_t k = 0; k < c.parts; ++k) {
            const PartRange r = part_range(c.count, c.parts, k);
            EXPECT_EQ(r.begin, next) << c.count << "/" << c.parts << " part " << k;
            EXPECT_EQ(r.end - r.begin, c.sizes[k]) << c.count << "/" << c.parts << " part " << k;
            next = r.end;
        }
        EXPECT_EQ(next, c.count);
    }
}

// Which ranges one run() hands out, in part order.
std::vector<PartRange> ranges_of(RenderWorkers& workers, std::size_t count, std::size_t grain) {
    std::mutex mutex;
    std::vector<PartRange> ranges;
    parallel_for(&workers, count, grain, [&](std::size_t begin, std::size_t end) {
        std::lock_guard lock(mutex);
        ranges.push_back({begin, end});
    });
    // Parts report in whatever order the threads reach the lock, so sorting by start restores the
    // part order.
    std::sort(ranges.begin(), ranges.end(),
              [](const PartRange& a, const PartRange& b) { return a.begin < b.begin; });
    return ranges;
}

TEST(RenderWorkers, SplitsByGrainAndByTheNumberOfThreads) {
    RenderWorkers workers(4);
    ASSERT_EQ(workers.thread_count(), 4u);
    const auto sizes = [&](std::size_t count, std::size_t grain) {
        std::vector<std::size_t> out;
        for (const PartRange& r : ranges_of(workers, count, grain)) {
            out.push_back(r.end - r.begin);
        }
        return out;
    };
    // The number of parts is the count divided by the grain, rounded up, but at most the number of
    // threads. 130 / 64 gives 3 parts and 65 / 64 gives 2, while 1000 / 10 would give 100 and is
    // held to 4. A count of 0 still makes one call, with an empty range.
    EXPECT_EQ(sizes(130, 64), (std::vector<std::size_t>{44, 43, 43}));
    EXPECT_EQ(sizes(64, 64), (std::vector<std::size_t>{64}));
    EXPECT_EQ(sizes(65, 64), (std::vector<std::size_t>{33, 32}));
    EXPECT_EQ(sizes(1000, 10), (std::vector<std::size_t>{250, 250, 250, 250}));
    EXPECT_EQ(sizes(0, 8), (std::vector<std::size_t>{0}));
    // Many jobs in a row: every item exactly once each time.
    for (std::size_t n = 1; n < 300; n += 7) {
        // One counter per item, so that both a missed and a repeated item are found.
        std::vector<std::atomic<int>> seen(n);
        parallel_for(&workers, n, 3, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                seen[i].fetch_add(1);
            }
        });
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(seen[i].load(), 1) << "n " << n << " item " << i;
        }
    }
}

TEST(RenderWorkers, ExceptionOfAWorkerReachesTheCallerAfterEveryPartEnded) {
    RenderWorkers workers(3);
    std::atomic<int> finished{0};
    try {
        parallel_for(&workers, 300, 100, [&](std::size_t begin, std::size_t) {
            // Items 100 to 199 form the second of three parts. It fails at once while the other
            // two still sleep, so a finished count of 2 in the handler shows that the exception
            // was held back until they were done.
            if (begin == 100) {
                throw std::runtime_error("part one failed");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished.fetch_add(1);
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "part one failed");
        EXPECT_EQ(finished.load(), 2);
    }
    // The caller's own exception wins over a worker's; the pool stays usable afterwards.
    try {
        parallel_for(&workers, 300, 100, [&](std::size_t begin, std::size_t) {
            // The part starting at 0 runs on the calling thread. The sleep gives the workers time
            // to fail first, so the test shows that the caller's exception wins even when it comes
            // later.
            if (begin == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                throw std::runtime_error("caller");
            }
            // A different exception type on purpose: a logic_error would not be caught by the
            // runtime_error handler below and would fail the test.
            throw std::logic_error("worker");
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "caller");
    }
    EXPECT_EQ(ranges_of(workers, 300, 100).size(), 3u);
}

TEST(RenderWorkers, WithoutAPoolTheCallerDoesEverythingAtOnce) {
    std::vector<PartRange> calls;
    // The grain of 10 has no effect without a pool. No lock is needed, since the calls come from
    // this thread.
    parallel_for(nullptr, 500, 10, [&](std::size_t b, std::size_t e) { calls.push_back({b, e}); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].begin, 0u);
    EXPECT_EQ(calls[0].end, 500u);
}

// Each thread's calls in the order it made them, the threads ordered by their first item.
std::vector<std::vector<std::pair<std::size_t, std::size_t>>>
dealt_calls(RenderWorkers* workers, std::size_t count, std::size_t chunk) {
    std::mutex mutex;
    // Calls are grouped by thread id. A list searched in order is enough for a handful of threads
    // and keeps each thread's calls in the order they were made.
    std::vector<std::pair<std::thread::id, std::vector<std::pair<std::size_t, std::size_t>>>> by;
    parallel_for_dealt(workers, count, chunk, [&](std::size_t begin, std::size_t end) {
        const std::lock_guard lock(mutex);
        const auto self = std::this_thread::get_id();
        auto it =
            std::find_if(by.begin(), by.end(), [&](const auto& t) { return t.first == self; });
        if (it == by.end()) {
            it = by.insert(by.end(), {self, {}});
        }
        it->second.emplace_back(begin, end);
    });
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> calls;
    for (auto& t : by) {
        calls.push_back(std::move(t.second));
    }
    // Threads turn up in any order. Comparing the lists looks at their first ranges first, and
    // those differ between threads, so the result is the same on each run.
    std::sort(calls.begin(), calls.end());
    return calls;
}

TEST(RenderWorkers, DealtChunksGoToTheThreadsInTurn) {
    RenderWorkers two(2);
    RenderWorkers four(4);
    using Calls = std::vector<std::vector<std::pair<std::size_t, std::size_t>>>;
    struct Case {
        RenderWorkers* workers;
        std::size_t count, chunk;
        Calls calls;
    };
    // With two threads, 10 items in chunks of 3 make the chunks 0-3, 3-6, 6-9 and 9-10. The first
    // thread takes the first and third, the other the second and fourth.
    const Case cases[] = {
        {&two, 10, 3, {{{0, 3}, {6, 9}}, {{3, 6}, {9, 10}}}},
        {&four, 5, 2, {{{0, 2}}, {{2, 4}}, {{4, 5}}}}, // fewer chunks than threads
        {&four, 2, 8, {{{0, 2}}}},                     // one chunk stays on the caller
        {&two, 3, 0, {{{0, 1}, {2, 3}}, {{1, 2}}}},    // no chunk is smaller than one item
        {&two, 0, 4, {{{0, 0}}}},
        {nullptr, 10, 3, {{{0, 10}}}}, // without a pool, once over everything
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dealt_calls(c.workers, c.count, c.chunk), c.calls)
            << c.count << " in chunks of " << c.chunk << " on "
            << (c.workers != nullptr ? c.workers->thread_count() : 1) << " threads";
    }
}

// Any setting other than exactly "1" is treated like an unset one: "4" does not ask for four
// threads, and the count follows the hardware. On hardware with 0 or 1 threads the automatic
// choice also ends without a pool, but its log line still says auto.
TEST(RenderWorkers, OnlyASettingOfExactlyOneMeansSerial) {
    struct Case {
        const char* setting;
        unsigned hardware;
        unsigned threads; // 0: no pool
        const char* line;
    };
    const Case cases[] = {
        {"1", 4, 0, "TAMBER CPU: serial, 1 render thread"},
        {nullptr, 4, 4, "TAMBER RenderWorkers: auto, 4 render threads including the caller"},
        {"0", 2, 2, "TAMBER RenderWorkers: auto, 2 render threads including the caller"},
        {"4", 2, 2, "TAMBER RenderWorkers: auto, 2 render threads including the caller"},
        {"1 ", 2, 2, "TAMBER RenderWorkers: auto, 2 render threads including the caller"},
        {nullptr, 16, 8, "TAMBER RenderWorkers: auto, 8 render threads including the caller"},
        {nullptr, 1, 0, "TAMBER RenderWorkers: auto, 1 render threads including the caller"},
        {nullptr, 0, 0, "TAMBER RenderWorkers: auto, 1 render threads including the caller"},
    };
    for (const Case& c : cases) {
        // Declared before the workers so that it is destroyed after them, as the callback refers
        // to it.
        Recorded log;
        const auto workers = start_render_workers(c.setting, c.hardware, log.log());
        EXPECT_EQ(workers ? workers->thread_count() : 0u, c.threads) << c.line;
        // Stops the test before lines[0] is read from an empty list, and also shows that each
        // start logs a single line.
        ASSERT_EQ(log.lines.size(), 1u) << c.line;
        EXPECT_EQ(log.lines[0].first, RenderLogLevel::Info);
        EXPECT_EQ(log.lines[0].second, c.line);
    }
}

} // namespace
} // namespace korvalen
