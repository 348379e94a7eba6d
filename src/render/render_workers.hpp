#pragma once

#include "render/render_log.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace korvalen {

inline constexpr unsigned max_render_threads = 8;

// Render threads for a machine reporting `hardware_threads` (0 when unknown), the caller
// included.
unsigned render_thread_count(unsigned hardware_threads);

// Items [begin, end) of part `part` when `count` items are split into `parts` parts; the first
// count % parts parts hold one item more.
struct PartRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};
PartRange part_range(std::size_t count, std::size_t parts, std::size_t part);

using PartFunction = void (*)(void* user, std::size_t begin, std::size_t end);

// A fixed set of threads serving one blocking parallel loop at a time. The caller of
// run() is thread 0 and does the first part itself.
class RenderWorkers {
public:
    // Starts thread_count - 1 threads; throws what starting a thread throws, after joining the
    // threads already started.
    explicit RenderWorkers(unsigned thread_count);
    ~RenderWorkers();
    RenderWorkers(const RenderWorkers&) = delete;
    RenderWorkers& operator=(const RenderWorkers&) = delete;

    // Render threads, the caller included.
    unsigned thread_count() const { return static_cast<unsigned>(threads_.size()) + 1; }

    // Runs `function` over [0, count) in parts of at least `grain` items and returns when all
    // parts have ended; rethrows the first exception of any part (the caller's own first).
    void run(std::size_t count, std::size_t grain, PartFunction function, void* user);

private:
    void serve(std::size_t number);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable job_posted_;
    std::condition_variable job_finished_;
    std::size_t count_ = 0;
    std::size_t parts_ = 0;
    PartFunction function_ = nullptr;
    void* user_ = nullptr;
    std::size_t remaining_ = 0;
    std::uint64_t generation_ = 0;
    std::exception_ptr first_exception_;
    bool stop_ = false;
};

// Runs f(begin, end) over [0, count) on the pool, or once over everything without one.
template <typename F>
void parallel_for(RenderWorkers* workers, std::size_t count, std::size_t grain, F&& f) {
    using Fn = std::remove_reference_t<F>;
    if (workers == nullptr) {
        f(std::size_t{0}, count);
        return;
    }
    workers->run(
        count, grain,
        [](void* user, std::size_t begin, std::size_t end) {
            (*static_cast<Fn*>(user))(begin, end);
        },
        const_cast<void*>(static_cast<const void*>(&f)));
}

// Runs f(begin, end) over [0, count) in chunks of `chunk` items dealt out in turn, thread k
// taking chunks k, k + threads, ...: work that gathers in one part of the range (the walls on
// one side of the view, the ceiling above the floor) still spreads evenly. With one thread, f
// runs once over everything.
template <typename F>
void parallel_for_dealt(RenderWorkers* workers, std::size_t count, std::size_t chunk, F&& f) {
    chunk = chunk == 0 ? 1 : chunk;
    const std::size_t chunks = count / chunk + (count % chunk != 0 ? 1 : 0);
    const std::size_t threads =
        workers == nullptr ? 1 : std::min<std::size_t>(workers->thread_count(), chunks);
    if (threads <= 1) {
        f(std::size_t{0}, count);
        return;
    }
    parallel_for(workers, threads, 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            for (std::size_t c = k; c < chunks; c += threads) {
                f(c * chunk, std::min(count, (c + 1) * chunk));
            }
        }
    });
}

// The pool the game runs with. `workers_setting` is the value of KORVALEN_RENDER_WORKERS (null
// when unset): exactly "1" keeps everything on the caller. Logs which way it went.
std::unique_ptr<RenderWorkers>
start_render_workers(const char* workers_setting, unsigned hardware_threads, const RenderLog& log);
// Reads the environment and the standard library's hardware concurrency.
std::unique_ptr<RenderWorkers> start_render_workers(const RenderLog& log);

} // namespace korvalen
