// Helper threads for work that is the same for many lines and touches nothing but
// their own data. They are started for a script long enough to need them and
// stopped before the run ends; on a machine with one processor there are none.
//
// VESKAR_THREADS in the environment, a number from 1 to 64, sets the threads that
// share the work (this one included); otherwise there is one per processor that the
// process may use, at most 8.
#pragma once

#include <atomic>

// Starts the helpers, unless they run already.
void start_line_workers();

// Hands out the calls work(i) for every i in [0, count), and one call of task when
// it is given (the reading of the next batch), to the helpers, which begin at once;
// the calls must be independent of each other and of what this thread does
// meanwhile. Every start is followed by a finish before the next start.
void start_on_helpers(int count, void (*work)(int index), void (*task)() = nullptr);

// Takes part in the calls still to be made and returns when every call has returned.
void finish_on_all_threads();

// One long task besides the batches, on a thread of its own until it returns or the
// helpers are stopped; it should return soon once stop is set. It is not run at all
// without helpers, when no processor is left for it, or when the thread can't be
// started.
void start_background_task(void (*task)(const std::atomic<bool>& stop));

// Stops and joins the helpers and the background task; the next call above starts
// them again.
void stop_line_workers();
