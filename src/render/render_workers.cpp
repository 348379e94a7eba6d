/*
 * Splits a loop over several threads and waits for them. run posts one job in the shared members
 * under mutex_, does the first part itself and sleeps until remaining_ is zero; each thread in
 * serve takes the part with its own number. start_render_workers picks the thread count and
 * returns null when the caller is to do the work alone.
 */
#include "render/render_workers.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace korvalen {

unsigned render_thread_count(unsigned hardware_threads) {
    return std::clamp(hardware_threads, 1u, max_render_threads);
}

// The first parts take the remainder, and each end is the next begin: 10 items in 3 parts give
// 0-4, 4-7 and 7-10. parts must not be 0.
PartRange part_range(std::size_t count, std::size_t parts, std::size_t part) {
    const std::size_t q = count / parts;
    const std::size_t r = count % parts;
    return {std::min(r, part) + part * q, std::min(r, part + 1) + (part + 1) * q};
}

RenderWorkers::RenderWorkers(unsigned thread_count) {
    const unsigned extra = std::clamp(thread_count, 1u, max_render_threads) - 1;
    threads_.reserve(extra);
    try {
        for (unsigned k = 1; k <= extra; ++k) {
            threads_.emplace_back([this, k] { serve(k); });
        }
    } catch (...) {
        {
            // The destructor does not run when the constructor throws, and destroying a thread
            // that is still joinable ends the program, so the threads already started are stopped
            // and joined here.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        job_posted_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
        throw;
    }
}

RenderWorkers::~RenderWorkers() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    job_posted_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void RenderWorkers::run(std::size_t count, std::size_t grain, PartFunction function, void* user) {
    grain = std::max<std::size_t>(grain, 1);
    // A count of up to one grain stays on the caller, and the zero test keeps count - 1 from
    // wrapping. With no items the function is still called once, with 0 and 0.
    const std::size_t extra = count == 0 ? 0 : std::min((count - 1) / grain, threads_.size());
    if (extra == 0) {
        function(user, 0, count);
        return;
    }
    const std::size_t parts = extra + 1;
    {
        std::lock_guard lock(mutex_);
        count_ = count;
        parts_ = parts;
        function_ = function;
        user_ = user;
        remaining_ = extra;
        first_exception_ = nullptr;
        ++generation_;
    }
    job_posted_.notify_all();

    std::exception_ptr own;
    const PartRange first = part_range(count, parts, 0);
    try {
        function(user, first.begin, first.end);
    } catch (...) {
        // Held back until the others have finished, because they may still be using what user
        // points to.
        own = std::current_exception();
    }
    std::exception_ptr theirs;
    {
        std::unique_lock lock(mutex_);
        job_finished_.wait(lock, [this] { return remaining_ == 0; });
        theirs = std::exchange(first_exception_, nullptr);
    }
    if (own) {
        std::rethrow_exception(own);
    }
    if (theirs) {
        std::rethrow_exception(theirs);
    }
}

void RenderWorkers::serve(std::size_t number) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Comparing generations lets a thread take each job once, and a thread that comes late
        // still finds the job posted.
        job_posted_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) {
            return;
        }
        seen = generation_;
        // This thread has no part in the job and was not counted in remaining_, so it must not
        // lower it.
        if (number >= parts_) {
            continue;
        }
        // The job is copied under the lock and the function runs without it, so the parts can
        // overlap in time.
        const PartRange range = part_range(count_, parts_, number);
        const PartFunction function = function_;
        void* const user = user_;
        lock.unlock();
        std::exception_ptr error;
        try {
            function(user, range.begin, range.end);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !first_exception_) {
            first_exception_ = error;
        }
        if (--remaining_ == 0) {
            job_finished_.notify_one();
        }
    }
}

namespace {

void log_serial(const RenderLog& log) {
    if (log) {
        log(RenderLogLevel::Info, "TAMBER CPU: serial, 1 render thread");
    }
}

void log_warning(const RenderLog& log, std::string_view message) {
    if (log) {
        log(RenderLogLevel::Warning, message);
    }
}

} // namespace

std::unique_ptr<RenderWorkers>
start_render_workers(const char* workers_setting, unsigned hardware_threads, const RenderLog& log) {
    if (workers_setting != nullptr && std::string_view(workers_setting) == "1") {
        log_serial(log);
        return nullptr;
    }
    const unsigned n = render_thread_count(hardware_threads);
    std::unique_ptr<RenderWorkers> workers;
    // With one thread no pool is made; the null result stands for serial work, as it does when
    // starting the threads fails.
    if (n > 1) {
        try {
            workers = std::make_unique<RenderWorkers>(n);
        } catch (const std::bad_alloc&) {
            log_warning(log, "TAMBER RenderWorkers: allocation failed");
            log_serial(log);
            return nullptr;
        } catch (const std::system_error& error) {
            log_warning(log, std::string("TAMBER RenderWorkers: ") + error.what());
            log_serial(log);
            return nullptr;
        }
    }
    if (log) {
        log(RenderLogLevel::Info, "TAMBER RenderWorkers: auto, " + std::to_string(n) +
                                      " render threads including the caller");
    }
    return workers;
}

std::unique_ptr<RenderWorkers> start_render_workers(const RenderLog& log) {
    return start_render_workers(std::getenv("KORVALEN_RENDER_WORKERS"),
                                std::thread::hardware_concurrency(), log);
}

} // namespace korvalen
