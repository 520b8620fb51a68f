// What a compile does to the files around it: its output appears whole or not at all,
// a run that is stopped leaves the earlier file as it was, nothing is removed that the
// run did not make, and nothing raw from a script reaches the terminal.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string vor = "VOR 40 47:30 90 1400 2 110.30 1 ABC LAKE_VIEW\n";

// count VOR lines spread over every NAV channel: about 46 output bytes and 20 console
// bytes each.
std::string many_vors(int count) {
    std::string script;
    char line[96];
    for (int i = 0; i < count; ++i) {
        const int channel = i % 200;
        std::snprintf(line, sizeof line, "VOR 40 47:30 8:30 1400 2 %d.%02d 1 V%d STATION\n",
                      108 + channel / 20, channel % 20 * 5, i % 1000);
        script += line;
    }
    return script;
}

// The names in a folder, so that a test can tell that nothing was left behind.
std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Starts VESKAR on big.vsk into out.bgl in folder, standard input and error on the
// null device and standard output on console (the null device when it is -1), with a
// file size limit when one is given; gives the child's process number. The child
// keeps no copy of other_end, the pipe's other end, so that closing it is seen.
pid_t start_big_compile(const std::string& folder, int console, int other_end = -1,
                        rlim_t file_size_limit = 0) {
    const pid_t child = fork();
    if (child != 0) return child;
    if (other_end >= 0) close(other_end);
    if (file_size_limit != 0) {
        const rlimit limit{file_size_limit, file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, 0);
    dup2(console >= 0 ? console : nothing, 1);
    dup2(nothing, 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execl(VESKAR_EXECUTABLE, VESKAR_EXECUTABLE, "big.vsk", "out.bgl", static_cast<char*>(nullptr));
    _exit(127);
}

// Runs VESKAR from folder with the arguments, standard input at its end and standard
// output and error as given (shell redirections); gives the exit status.
int run_in(const std::string& folder, const std::string& arguments,
           const std::string& redirections = "> console.txt 2> errors.txt") {
    const std::string command = "cd '" + folder + "' && '" VESKAR_EXECUTABLE "' " + arguments +
                                " < /dev/null " + redirections;
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(OutputSafety, SwappedPathsLeaveTheScriptAsItWas) {
    const std::string folder = scratch_folder();
    const std::string script = vor + "NDB 25 51:30 -0:30 80 344.5 LHR HEATHROW\n";
    write_file(folder + "/swap.vsk", script);
    ASSERT_EQ(run_in(folder, "swap.vsk swap.bgl"), 0);
    const std::string bgl = read_file(folder + "/swap.bgl");
    const std::string why = "'swap.bgl' is a BGL scenery file, not a script: were the input and "
                            "output swapped?";
    for (const char* options : {"", "--strict ", "-W ", "--check "}) {
        const int status = run_in(folder, std::string(options) + "swap.bgl swap.vsk");
        EXPECT_EQ(status, 254) << options;
        EXPECT_EQ(read_file(folder + "/swap.vsk"), script) << options;
        EXPECT_EQ(read_file(folder + "/swap.bgl"), bgl) << options;
        // Said once, on standard error, whatever the options; the console keeps its
        // report of a script that can't be used.
        EXPECT_EQ(read_file(folder + "/errors.txt"), "VESKAR: error: " + why + "\n") << options;
        if (std::string(options) != "--check ") {
            EXPECT_EQ(after_banner(read_file(folder + "/console.txt")),
                      "VESKAR : Can't open swap.bgl\n" + enter_prompt)
                << options;
        }
    }
    EXPECT_EQ(names_in(folder),
              (std::set<std::string>{"console.txt", "errors.txt", "swap.bgl", "swap.vsk"}));
}

// A name as long as a file name may be still leaves room for the temporary file's.
TEST(OutputSafety, TheLongestFileNameCanBeWritten) {
    const std::string folder = scratch_folder();
    write_file(folder + "/s.vsk", vor);
    const std::string name = std::string(251, 'a') + ".bgl";
    EXPECT_EQ(run_in(folder, "s.vsk " + name), 0);
    EXPECT_EQ(read_file(folder + "/" + name).size(), 274u);
    EXPECT_EQ(names_in(folder).size(), 4u); // the script, the file, the two consoles
}

// A failed --strict compile leaves no output file, but it never removes what is not a
// file it replaces: a link stays a link, a FIFO a FIFO.
TEST(OutputSafety, StrictRemovesOnlyTheFileItReplaces) {
    const std::string folder = scratch_folder();
    write_file(folder + "/good.vsk", vor);
    write_file(folder + "/bad.vsk", vor + "VOR 1\n");

    // Through a link, the file it names is replaced and the link is kept.
    write_file(folder + "/target.bgl", "earlier");
    fs::create_symlink("target.bgl", folder + "/link.bgl");
    ASSERT_EQ(run_in(folder, "good.vsk link.bgl"), 0);
    EXPECT_TRUE(fs::is_symlink(folder + "/link.bgl"));
    EXPECT_EQ(read_file(folder + "/target.bgl").size(), 274u);
    EXPECT_EQ(run_in(folder, "--strict bad.vsk link.bgl"), 1);
    EXPECT_TRUE(fs::is_symlink(folder + "/link.bgl"));
    EXPECT_FALSE(fs::exists(folder + "/target.bgl"));

    // Links that lead round in a circle name no file: refused, and left as they are.
    fs::create_symlink("round2.bgl", folder + "/round1.bgl");
    fs::create_symlink("round1.bgl", folder + "/round2.bgl");
    EXPECT_EQ(run_in(folder, "good.vsk round1.bgl"), 253);
    EXPECT_TRUE(fs::is_symlink(folder + "/round1.bgl"));
    EXPECT_TRUE(fs::is_symlink(folder + "/round2.bgl"));
    fs::remove(folder + "/round1.bgl");
    fs::remove(folder + "/round2.bgl");

    // A file of an earlier run is removed, as the manual says, so that make does not
    // take it for up to date.
    write_file(folder + "/old.bgl", "earlier");
    EXPECT_EQ(run_in(folder, "--strict bad.vsk old.bgl"), 1);
    EXPECT_FALSE(fs::exists(folder + "/old.bgl"));

    // A FIFO is written in place, and only by a compile that succeeds.
    const std::string fifo = folder + "/pipe.bgl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(run_in(folder, "--strict bad.vsk pipe.bgl"), 1);
    char bytes[512];
    EXPECT_LE(read(reader, bytes, sizeof bytes), 0); // nothing was written
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(run_in(folder, "good.vsk pipe.bgl"), 0);
    EXPECT_EQ(read(reader, bytes, sizeof bytes), 274);
    close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A device stays; made here (as root only) as a null device of its own, so that
    // a fault could not remove the system's.
    std::set<std::string> left = {"bad.vsk",  "console.txt", "errors.txt",
                                  "good.vsk", "link.bgl",    "pipe.bgl"};
#ifdef __linux__
    const std::string device = folder + "/null.bgl";
    if (geteuid() == 0 && mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_EQ(run_in(folder, "--strict bad.vsk null.bgl"), 1);
        EXPECT_TRUE(fs::is_character_file(device));
        EXPECT_EQ(run_in(folder, "good.vsk null.bgl"), 0);
        EXPECT_TRUE(fs::is_character_file(device));
        left.insert("null.bgl");
    }
#endif
    EXPECT_EQ(names_in(folder), left);
}

// /dev/stdout is written in place, whatever standard output is.
TEST(OutputSafety, StandardOutputAsTheOutputFile) {
    const std::string folder = scratch_folder();
    write_file(folder + "/s.vsk", vor);
    ASSERT_EQ(run_in(folder, "s.vsk expected.bgl"), 0);
    const std::string expected = read_file(folder + "/expected.bgl");
    EXPECT_EQ(run_in(folder, "-q s.vsk /dev/stdout", "> file.bgl"), 0);
    EXPECT_EQ(read_file(folder + "/file.bgl"), expected);
    EXPECT_EQ(run_in(folder, "-q s.vsk /dev/stdout", "| cat > piped.bgl"), 0);
    EXPECT_EQ(read_file(folder + "/piped.bgl"), expected);
}

// Stopped by a signal while it reads (its console output held up by a pipe that nobody
// reads), a compile leaves the earlier file as it was and no temporary file behind.
TEST(OutputSafety, AStoppedCompileLeavesTheEarlierFile) {
    const std::string folder = scratch_folder();
    write_file(folder + "/big.vsk", many_vors(20000));
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        write_file(folder + "/out.bgl", "the earlier file");
        int console[2];
        ASSERT_EQ(pipe(console), 0);
        const pid_t child = start_big_compile(folder, console[1], console[0]);
        ASSERT_GE(child, 0);
        close(console[1]);
        // Wait until the run has made its temporary file and is held up by the pipe.
        bool started = false;
        for (int wait = 0; wait < 1000 && !started; ++wait) {
            started = names_in(folder).size() > 2;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(started) << signal_number;
        if (signal_number == SIGPIPE)
            close(console[0]); // its next write meets a pipe without a reader
        else
            kill(child, signal_number);
        int status = 0;
        waitpid(child, &status, 0);
        if (signal_number != SIGPIPE) close(console[0]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
        EXPECT_EQ(read_file(folder + "/out.bgl"), "the earlier file") << signal_number;
        EXPECT_EQ(names_in(folder), (std::set<std::string>{"big.vsk", "out.bgl"})) << signal_number;
    }
}

// Past a file size limit the write fails and says so: the documented end state of a
// failed write (an empty file), and no temporary file left behind.
TEST(OutputSafety, AFileSizeLimitIsAFailedWrite) {
    const std::string folder = scratch_folder();
    write_file(folder + "/big.vsk", many_vors(20000));
    write_file(folder + "/out.bgl", "the earlier file");
    const pid_t child = start_big_compile(folder, -1, -1, 100 * 1024);
    ASSERT_GE(child, 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_file(folder + "/out.bgl"), "");
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"big.vsk", "out.bgl"}));
}

// A reader that looks at the output while it is written sees the earlier file or the
// complete new one, never a part; two compiles to one output leave one of their files.
TEST(OutputSafety, ReadersSeeTheEarlierFileOrTheWholeNewOne) {
    const std::string folder = scratch_folder();
    write_file(folder + "/a.vsk", many_vors(60000));
    write_file(folder + "/b.vsk", many_vors(50000));
    ASSERT_EQ(run_in(folder, "a.vsk a.bgl"), 0);
    ASSERT_EQ(run_in(folder, "b.vsk b.bgl"), 0);
    const std::string a = read_file(folder + "/a.bgl");
    const std::string b = read_file(folder + "/b.bgl");
    ASSERT_NE(a.size(), b.size());

    write_file(folder + "/out.bgl", "the earlier file");
    std::atomic<bool> done{false};
    std::set<std::uintmax_t> sizes_seen;
    std::thread watcher([&] {
        while (!done) {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(folder + "/out.bgl", error);
            if (!error) sizes_seen.insert(size);
        }
    });
    EXPECT_EQ(run_in(folder, "a.vsk out.bgl"), 0);
    done = true;
    watcher.join();
    for (const std::uintmax_t size : sizes_seen)
        EXPECT_TRUE(size == a.size() || size == std::string("the earlier file").size()) << size;

    for (int round = 0; round < 5; ++round) {
        const std::string both = "cd '" + folder +
                                 "' && ('" VESKAR_EXECUTABLE
                                 "' a.vsk out.bgl < /dev/null > /dev/null & '" VESKAR_EXECUTABLE
                                 "' b.vsk out.bgl < /dev/null > /dev/null; wait)";
        EXPECT_EQ(std::system(both.c_str()), 0);
        const std::string out = read_file(folder + "/out.bgl");
        EXPECT_TRUE(out == a || out == b) << round;
    }
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"a.bgl", "a.vsk", "b.bgl", "b.vsk",
                                                       "console.txt", "errors.txt", "out.bgl"}));
}

// Text that could not be shown is a failure: the status says so and standard error
// why. A compile's file is written all the same.
TEST(OutputSafety, StandardOutputThatCantBeWrittenIsAFailure) {
    const std::string folder = scratch_folder();
    write_file(folder + "/s.vsk", vor);
    ASSERT_EQ(run_in(folder, "s.vsk expected.bgl"), 0);
    const std::string expected = read_file(folder + "/expected.bgl");
    const bool has_full = fs::exists("/dev/full");
    const struct {
        const char* arguments;
        const char* redirections;
        bool needs_full;
    } cases[] = {
        {"--help", "> /dev/full 2> errors.txt", true},
        {"--version", "> /dev/full 2> errors.txt", true},
        {"s.vsk out.bgl", "> /dev/full 2> errors.txt", true},
        {"--help", ">&- 2> errors.txt", false},
        {"s.vsk out.bgl", ">&- 2> errors.txt", false},
    };
    for (const auto& c : cases) {
        if (c.needs_full && !has_full) continue;
        std::error_code error;
        fs::remove(folder + "/out.bgl", error);
        EXPECT_EQ(run_in(folder, c.arguments, c.redirections), 1) << c.arguments << c.redirections;
        EXPECT_TRUE(read_file(folder + "/errors.txt")
                        .starts_with("VESKAR: error: can't write to standard output: "))
            << c.arguments << c.redirections;
        if (std::string(c.arguments) == "s.vsk out.bgl") {
            EXPECT_EQ(read_file(folder + "/out.bgl"), expected) << c.redirections;
        }
    }
}

// Bytes of the script that a terminal would act on are shown as \xNN in the echoed
// line, with the caret under the column all the same.
TEST(OutputSafety, EchoedLinesShowControlBytesEscaped) {
    const RunResult run =
        run_script_with("--check", std::string("XYZ\x1B]0;title\x07 1\n") + "VOR 1 2 3\n", false);
    EXPECT_EQ(run.status, 1);
    // The diagnostics of one line come in column order.
    EXPECT_EQ(run.errors, "script.vsk:1:1: error: unknown command 'XYZ\\x1B]0;title\\x07'\n"
                          "XYZ\\x1B]0;title\\x07 1\n"
                          "^~~~~~~~~~~~~~~~~~~\n"
                          "script.vsk:1:1: note: the compile stops here: the rest of the script "
                          "is checked, but not compiled\n"
                          "script.vsk:1:4: warning: byte 0x1B at column 4 is a control character "
                          "[-Wencoding]\n"
                          "XYZ\\x1B]0;title\\x07 1\n"
                          "   ^~~~~~~~~~~~~~~~\n"
                          "script.vsk:2:1: error: VOR needs 9 parameters, but 3 are given\n"
                          "VOR 1 2 3\n"
                          "^~~\n");
    const RunResult nul = run_script_with("--check", std::string("VOR 1 2\0 3\n", 11), false);
    EXPECT_EQ(nul.errors.find('\0'), std::string::npos);
    EXPECT_NE(nul.errors.find("VOR 1 2\\x00 3\n^~~\n"), std::string::npos) << nul.errors;
}

} // namespace
