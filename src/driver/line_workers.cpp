#include "driver/line_workers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int most_threads = 8;
constexpr int most_requested = 64;
constexpr int chunk = 32; // indices taken at a time
constexpr int enough_to_share = 256;

struct Workers {
    std::thread helper[most_requested];
    int helper_count = 0;
    bool started = false;
    bool stopping = false;

    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable finished;
    unsigned generation = 0; // one more for every piece of work handed out
    int busy = 0;            // helpers that have not finished the current piece

    void (*work)(int) = nullptr;
    int count = 0;
    std::atomic<int> next{0};

    // The side task and its thread.
    std::thread side;
    bool has_side = false;
    void (*side_task)() = nullptr; // set while a task waits or runs
    std::condition_variable side_wake;
    std::condition_variable side_finished;
};

Workers workers;

int requested_threads() {
    const char* text = std::getenv("VESKAR_THREADS");
    if (text != nullptr) {
        int value = 0;
        const char* end = text + std::strlen(text);
        const std::from_chars_result result = std::from_chars(text, end, value);
        if (result.ec == std::errc() && result.ptr == end && value >= 1 && value <= most_requested)
            return value;
    }
    const unsigned processors = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(processors), 1, most_threads);
}

void take_work() {
    for (;;) {
        const int first = workers.next.fetch_add(chunk, std::memory_order_relaxed);
        if (first >= workers.count) return;
        const int last = std::min(first + chunk, workers.count);
        for (int i = first; i < last; ++i)
            workers.work(i);
    }
}

// seen: the generation when the helper was started, so that a helper started for a
// later run in the same process does not take the last run's work for new.
void helper_loop(unsigned seen) {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(workers.lock);
            workers.wake.wait(hold, [&] { return workers.stopping || workers.generation != seen; });
            if (workers.stopping) return;
            seen = workers.generation;
        }
        take_work();
        std::lock_guard<std::mutex> hold(workers.lock);
        if (--workers.busy == 0) workers.finished.notify_one();
    }
}

void side_loop() {
    for (;;) {
        void (*task)() = nullptr;
        {
            std::unique_lock<std::mutex> hold(workers.lock);
            workers.side_wake.wait(hold,
                                   [] { return workers.stopping || workers.side_task != nullptr; });
            if (workers.side_task == nullptr) return; // stopping, with nothing left to do
            task = workers.side_task;
        }
        task();
        std::lock_guard<std::mutex> hold(workers.lock);
        workers.side_task = nullptr;
        workers.side_finished.notify_one();
    }
}

// A thread that cannot be started leaves the work to those that could.
void start_helpers() {
    workers.started = true;
    workers.stopping = false;
    workers.busy = 0;
    const int wanted = requested_threads() - 1;
    if (wanted > 0) {
        try {
            workers.side = std::thread(side_loop);
            workers.has_side = true;
        } catch (const std::system_error&) {
            workers.has_side = false;
        }
    }
    for (int k = 0; k < wanted; ++k) {
        try {
            workers.helper[workers.helper_count] = std::thread(helper_loop, workers.generation);
        } catch (const std::system_error&) {
            break;
        }
        ++workers.helper_count;
    }
}

} // namespace

void start_line_workers() {
    if (!workers.started) start_helpers();
}

void start_on_helpers(int count, void (*work)(int index)) {
    {
        std::lock_guard<std::mutex> hold(workers.lock);
        workers.work = work;
        workers.count = count;
        workers.next.store(0, std::memory_order_relaxed);
        workers.busy = 0;
        // Short work is left to this thread alone.
        if (count < enough_to_share || workers.helper_count == 0) return;
        workers.busy = workers.helper_count;
        ++workers.generation;
    }
    workers.wake.notify_all(); // outside the lock, so that the helpers do not wait for it
}

void finish_on_all_threads() {
    take_work();
    std::unique_lock<std::mutex> hold(workers.lock);
    workers.finished.wait(hold, [] { return workers.busy == 0; });
}

void start_side_task(void (*task)()) {
    if (!workers.has_side) {
        task();
        return;
    }
    {
        std::lock_guard<std::mutex> hold(workers.lock);
        workers.side_task = task;
    }
    workers.side_wake.notify_one();
}

void finish_side_task() {
    if (!workers.has_side) return;
    std::unique_lock<std::mutex> hold(workers.lock);
    workers.side_finished.wait(hold, [] { return workers.side_task == nullptr; });
}

void stop_line_workers() {
    if (!workers.started) return;
    {
        std::lock_guard<std::mutex> hold(workers.lock);
        workers.stopping = true;
    }
    workers.wake.notify_all();
    workers.side_wake.notify_one();
    for (int k = 0; k < workers.helper_count; ++k)
        workers.helper[k].join();
    if (workers.has_side) workers.side.join(); // after the task it may still be running
    workers.helper_count = 0;
    workers.has_side = false;
    workers.side_task = nullptr;
    workers.started = false;
}
