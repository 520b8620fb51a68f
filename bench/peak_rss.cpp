// Runs a command and prints its peak resident set size in KiB. A small launcher of
// its own, so that the figure is the command's and not that of a large parent (the
// kernel keeps the parent's high-water mark across fork and exec). Exits with the
// command's status, or 128 + the signal that ended it.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: peak_rss COMMAND [ARGUMENTS]\n", stderr);
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0) return 2;
    std::printf("%ld\n", usage.ru_maxrss);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
