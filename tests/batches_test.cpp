// Long scripts are read in batches of lines that are converted on several threads and
// carried out in script order. These scripts run over several batches, with errors,
// a stop and a fatal error at and around the batch boundaries, and must give the same
// console text, status and bytes with any number of threads.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr int batch = 2048; // lines per batch in the compiler

// A VOR whose trace line is its own: channel i % 200, and the line number in the
// sixth decimal of its frequency.
std::string station_line(int i) {
    char frequency[32];
    std::snprintf(frequency, sizeof frequency, "%.6f", 108.0 + 0.05 * (i % 200) + i * 1e-7);
    return "VOR 40 47:30:" + std::to_string(i % 60) + ".5 -122:18:" + std::to_string(i % 59) +
           " 100 2 " + frequency + " 1 V" + std::to_string(i % 1000) + " STATION_" +
           std::to_string(i) + "\n";
}

std::string trace_of(int i) {
    char frequency[32];
    std::snprintf(frequency, sizeof frequency, "%.6f", 108.0 + 0.05 * (i % 200) + i * 1e-7);
    double parsed = 0;
    std::sscanf(frequency, "%lf", &parsed);
    char line[64];
    std::snprintf(line, sizeof line, "NAV %lf = %d\n", parsed,
                  static_cast<int>((parsed - 107.999) * 20.0));
    return line;
}

const char* const thread_counts[] = {"VESKAR_THREADS=1", "VESKAR_THREADS=2", "VESKAR_THREADS=8",
                                     ""};

// Every line is carried out once, in order, whatever the number of threads; the
// reports name the right lines across the batch boundaries.
TEST(Batches, EveryLineOnceInOrderWithTheRightLineNumbers) {
    std::string script;
    std::string expected;
    const int lines = 3 * batch + 100;
    for (int n = 1; n <= lines; ++n) {
        if (n == batch || n == batch + 1) {
            script += "VOR 1 2\n";
            expected += error_at(n, "VOR needs 9 parameters");
        } else if (n == 2 * batch) {
            script += "VOR 40 0 0 100 2 x108.00 1 V STATION\n";
            expected += error_at(n, "Frequency out of range");
        } else if (n % 97 == 0) {
            script += "  ! a comment\n";
        } else if (n % 101 == 0) {
            script += "SYNTH 1 0\nBLOCK 905 1F 2 ABCD 2642\n";
            ++n; // two lines
        } else {
            script += station_line(n);
            expected += trace_of(n);
        }
    }
    const RunResult first = compile_script(script, "", thread_counts[0]);
    ASSERT_EQ(first.status, 0);
    // The channel summary and DONE follow the stations' lines.
    EXPECT_EQ(after_banner(first.console).substr(0, expected.size()), expected);
    for (const char* threads : thread_counts) {
        const RunResult run = compile_script(script, "", threads);
        EXPECT_EQ(run.status, first.status) << threads;
        EXPECT_EQ(run.console, first.console) << threads;
        EXPECT_EQ(run.output, first.output) << threads;
    }
}

// An unknown keyword in a later batch ends the script there: nothing behind it is
// carried out, although it has been read and converted ahead.
TEST(Batches, AnUnknownKeywordStopsInTheMiddleOfABatch) {
    std::string script;
    const int stop = batch + batch / 2;
    for (int n = 1; n < stop; ++n)
        script += station_line(n);
    script += "NONSENSE\n";
    for (int n = stop + 1; n <= 3 * batch; ++n)
        script += station_line(n);
    for (const char* threads : thread_counts) {
        const RunResult run = compile_script(script, "", threads);
        EXPECT_EQ(run.status, 0) << threads;
        const std::string console = after_banner(run.console);
        EXPECT_NE(console.find(trace_of(stop - 1) + error_at(stop, "Unknown command: NONSENSE")),
                  std::string::npos)
            << threads;
        EXPECT_EQ(console.find(trace_of(stop + 1)), std::string::npos) << threads;
        EXPECT_EQ(console.substr(console.size() - 5), "DONE\n") << threads;
    }
}

// A section that overflows in the third batch ends the run there, with the file
// emptied, as with one thread.
TEST(Batches, AFatalErrorInALaterBatch) {
    // Two batches spread over all channels, then channel 0 alone until it is full.
    std::string script;
    for (int n = 1; n <= 2 * batch; ++n)
        script += station_line(n);
    for (int n = 1; n <= 800; ++n)
        script += "VOR 40 47:30 -122:18 100 2 108.00 1 V STATION_" + std::to_string(n) + "\n";
    std::string reference;
    for (const char* threads : thread_counts) {
        const RunResult run = compile_script(script, "", threads);
        EXPECT_EQ(run.status, 1) << threads;
        EXPECT_TRUE(run.output_exists) << threads;
        EXPECT_EQ(run.output.size(), 0u) << threads;
        // 31744 bytes hold 721 records of 44 bytes: the 722nd cannot be filed.
        EXPECT_NE(run.console.find(trace_of(2 * batch)), std::string::npos) << threads;
        const std::string console = after_banner(run.console);
        EXPECT_EQ(console.substr(console.size() - fatal("Section too long").size()),
                  fatal("Section too long"))
            << threads;
        if (reference.empty()) reference = run.console;
        EXPECT_EQ(run.console, reference) << threads;
    }
}

} // namespace
