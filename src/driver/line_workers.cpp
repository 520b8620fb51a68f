#include "driver/line_workers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

constexpr int most_threads = 8;
constexpr int most_requested = 64;
constexpr int chunk = 32; // the fewest indices taken at a time
constexpr int enough_to_share = 256;

// A thread that waits looks again and again for this long before it sleeps. Batches
// follow each other far faster than that, so while a script is read nobody sleeps,
// and handing out work needs no system call to wake anyone. Between looks it yields
// now and then, so that on a busy machine the thread it waits for can run. It gives
// no pause hint: on a virtual machine that hands the processor back to the host for
// far longer than a batch takes.
constexpr std::chrono::microseconds spin_time{1000};

// What one side waits for and the other sets. The waiter looks at `value` for a
// while, then sleeps; the setter wakes it only when it sleeps. Both the sleeper
// count and the value are sequentially consistent, so that either the setter sees
// the sleeper or the sleeper sees the new value.
struct Signal {
    std::atomic<unsigned> value{0};
    std::atomic<int> sleepers{0};
    std::mutex lock;
    std::condition_variable wake;
};

template <typename Ready>
bool spin_until(Ready ready) {
    const auto give_up = std::chrono::steady_clock::now() + spin_time;
    for (unsigned round = 1;; ++round) {
        if (ready()) return true;
        if (round % 256 == 0) {
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() > give_up) return false;
        }
    }
}

template <typename Ready>
void wait_for(Signal& signal, Ready ready) {
    if (spin_until(ready)) return;
    std::unique_lock<std::mutex> hold(signal.lock);
    signal.sleepers.fetch_add(1);
    signal.wake.wait(hold, ready);
    signal.sleepers.fetch_sub(1);
}

void wake_sleepers(Signal& signal) {
    if (signal.sleepers.load() == 0) return;
    { std::lock_guard<std::mutex> hold(signal.lock); }
    signal.wake.notify_all();
}

struct Workers {
    std::thread helper[most_requested];
    int helper_count = 0;
    int processors = 1; // usable when the helpers were started
    bool started = false;
    std::atomic<bool> stopping{false};

    Signal handed_out;       // value: the generation, one more for every piece of work
    Signal helpers_finished; // value: helpers that have not finished the current piece

    std::thread background;

    std::atomic<void (*)()> task{nullptr}; // until a thread takes it
    void (*work)(int) = nullptr;
    int count = 0;
    std::atomic<int> next{0};
};

Workers workers;

// The processors this process may run on, which in a container or under an affinity
// mask can be fewer than the machine has.
int usable_processors() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int requested_threads(int processors) {
    const char* text = std::getenv("VESKAR_THREADS");
    if (text != nullptr) {
        int value = 0;
        const char* end = text + std::strlen(text);
        const std::from_chars_result result = std::from_chars(text, end, value);
        if (result.ec == std::errc() && result.ptr == end && value >= 1 && value <= most_requested)
            return value;
    }
    return std::min(processors, most_threads);
}

// The task first: it is the longest single piece.
void take_work() {
    if (void (*task)() = workers.task.exchange(nullptr)) task();
    for (;;) {
        // Large pieces first, for the locality of the lines' data, and small ones at
        // the end, so that the threads finish together.
        int first = workers.next.load(std::memory_order_relaxed);
        int size = 0;
        do {
            if (first >= workers.count) return;
            size = std::max(chunk, (workers.count - first) / (2 * (workers.helper_count + 1)));
        } while (
            !workers.next.compare_exchange_weak(first, first + size, std::memory_order_relaxed));
        const int last = std::min(first + size, workers.count);
        for (int i = first; i < last; ++i)
            workers.work(i);
    }
}

// seen: the generation when the helper was started, so that a helper started for a
// later run in the same process does not take the last run's work for new.
void helper_loop(unsigned seen) {
    for (;;) {
        wait_for(workers.handed_out, [&] {
            return workers.stopping.load() || workers.handed_out.value.load() != seen;
        });
        if (workers.stopping.load()) return;
        seen = workers.handed_out.value.load();
        take_work();
        if (workers.helpers_finished.value.fetch_sub(1) == 1)
            wake_sleepers(workers.helpers_finished);
    }
}

// A thread that cannot be started leaves the work to those that could.
void start_helpers() {
    workers.started = true;
    workers.stopping.store(false);
    workers.helpers_finished.value.store(0);
    workers.processors = usable_processors();
    const int wanted = requested_threads(workers.processors) - 1;
    for (int k = 0; k < wanted; ++k) {
        try {
            workers.helper[workers.helper_count] =
                std::thread(helper_loop, workers.handed_out.value.load());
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

void start_on_helpers(int count, void (*work)(int index), void (*task)()) {
    workers.task.store(task);
    workers.work = work;
    workers.count = count;
    workers.next.store(0, std::memory_order_relaxed);
    // Short work is left to this thread alone.
    if (workers.helper_count == 0 || (count < enough_to_share && task == nullptr)) return;
    workers.helpers_finished.value.store(static_cast<unsigned>(workers.helper_count));
    workers.handed_out.value.fetch_add(1);
    wake_sleepers(workers.handed_out);
}

void finish_on_all_threads() {
    take_work();
    wait_for(workers.helpers_finished, [] { return workers.helpers_finished.value.load() == 0; });
}

void start_background_task(void (*task)(const std::atomic<bool>& stop)) {
    // Only on a processor that the shared work leaves free.
    if (workers.helper_count == 0 || workers.background.joinable() ||
        workers.processors <= workers.helper_count + 1)
        return;
    try {
        workers.background = std::thread(task, std::cref(workers.stopping));
    } catch (const std::system_error&) {
    }
}

void stop_line_workers() {
    if (!workers.started) return;
    workers.stopping.store(true);
    wake_sleepers(workers.handed_out);
    if (workers.background.joinable()) workers.background.join();
    for (int k = 0; k < workers.helper_count; ++k)
        workers.helper[k].join(); // after the work they may still be doing
    workers.helper_count = 0;
    workers.task.store(nullptr);
    workers.started = false;
}
