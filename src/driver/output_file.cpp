#include "driver/output_file.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr off_t large_file = 1 << 20;

struct Emptying {
    std::thread thread;
    bool failed = false;
};

Emptying emptying;

void empty_file(int descriptor) {
    emptying.failed = ftruncate(descriptor, 0) != 0;
}

// Only a regular file has contents to drop; on anything else (a device, a pipe)
// there is nothing to do, as "wb" would do nothing either. A file that can't be
// looked at is emptied at once.
bool start_emptying(int descriptor) {
    struct stat status {};
    const bool known = fstat(descriptor, &status) == 0;
    if (known && (!S_ISREG(status.st_mode) || status.st_size == 0)) return true;
    if (known && status.st_size >= large_file) {
        try {
            emptying.thread = std::thread(empty_file, descriptor);
            return true;
        } catch (const std::system_error&) {
        }
    }
    return ftruncate(descriptor, 0) == 0;
}

} // namespace

std::FILE* create_output(const char* path) {
    output_emptied();
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    std::FILE* stream = start_emptying(descriptor) ? fdopen(descriptor, "wb") : nullptr;
    if (stream == nullptr) {
        output_emptied();
        close(descriptor);
    }
    return stream;
}

bool output_emptied() {
    if (emptying.thread.joinable()) emptying.thread.join();
    const bool emptied = !emptying.failed;
    emptying.failed = false;
    return emptied;
}

#else

std::FILE* create_output(const char* path) {
    return std::fopen(path, "wb");
}

bool output_emptied() {
    return true;
}

#endif
