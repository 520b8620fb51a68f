#include "base/output_file.h"

#include "base/path_text.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
int open_new_file(const char* path) {
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int open_existing_for_writing(const char* path) {
    return _open(path, _O_WRONLY | _O_BINARY);
}
void close_descriptor(int descriptor) {
    _close(descriptor);
}
void remove_file(const char* path) {
    _unlink(path);
}
long process_number() {
    return _getpid();
}
// rename() refuses to replace an existing file here.
bool replace_file(const char* from, const char* to) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}
void keep_mode_of(std::FILE*, const fs::file_status&) {}
#else
int open_new_file(const char* path) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
int open_existing_for_writing(const char* path) {
    return open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}
void close_descriptor(int descriptor) {
    close(descriptor);
}
void remove_file(const char* path) {
    unlink(path);
}
long process_number() {
    return static_cast<long>(getpid());
}
bool replace_file(const char* from, const char* to) {
    return std::rename(from, to) == 0;
}
// The new file takes the permissions of the one it replaces.
void keep_mode_of(std::FILE* stream, const fs::file_status& old) {
    (void)fchmod(fileno(stream), static_cast<mode_t>(old.permissions() & fs::perms::mask));
}
#endif

// The temporary file that a signal must not leave behind, or nullptr; read by the
// signal handler, so it is set only while the file exists. Process-wide, with the
// handlers it replaced: a signal handler is handed nothing but the signal's number.
const char* volatile live_temporary = nullptr;

using SignalHandler = void (*)(int);
#ifdef _WIN32
constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGBREAK};
#else
constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
#endif
constexpr int stopping_signal_count = sizeof stopping_signals / sizeof stopping_signals[0];
SignalHandler earlier_handlers[stopping_signal_count];

extern "C" void remove_temporary_and_stop(int signal_number) {
    const char* temporary = live_temporary;
    if (temporary != nullptr) remove_file(temporary);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void guard_temporary(const std::string& path) {
    for (int i = 0; i < stopping_signal_count; ++i)
        earlier_handlers[i] = std::signal(stopping_signals[i], remove_temporary_and_stop);
    live_temporary = path.c_str();
#ifndef _WIN32
    // Past a file size limit a write fails (and the run says so) instead of the
    // process being killed with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void unguard_temporary() {
    if (live_temporary == nullptr) return;
    live_temporary = nullptr;
    for (int i = 0; i < stopping_signal_count; ++i)
        if (earlier_handlers[i] != SIG_ERR) std::signal(stopping_signals[i], earlier_handlers[i]);
}

// The file a path names once its links are followed; a link to nothing gives the path
// that it points to, so that the file is made there.
fs::path followed_links(const char* path) {
    fs::path at = path_from_narrow(path);
    std::error_code error;
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(fs::symlink_status(at, error)) || error) break;
        const fs::path target = fs::read_symlink(at, error);
        if (error) break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at;
}

// A new file beside the final one, whose name no other run is using.
std::FILE* create_temporary_beside(const fs::path& final_path, std::string* temporary_path) {
    const fs::path folder = final_path.parent_path();
    std::string stem(1, '.');
    // Cut, so that a long name still leaves room for the rest within a name's limit.
    stem.append(narrow_from_path(final_path.filename()).substr(0, 200)).append(1, '.');
    stem.append(std::to_string(process_number()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem;
        if (attempt > 0) name.append(1, '-').append(std::to_string(attempt));
        name.append(".tmp");
        *temporary_path = narrow_from_path(folder / path_from_narrow(name.c_str()));
        const int descriptor = open_new_file(temporary_path->c_str());
        if (descriptor >= 0) {
#ifdef _WIN32
            std::FILE* stream = _fdopen(descriptor, "wb");
#else
            std::FILE* stream = fdopen(descriptor, "wb");
#endif
            if (stream == nullptr) {
                close_descriptor(descriptor);
                remove_file(temporary_path->c_str());
            }
            return stream;
        }
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

void remove_temporary(OutputFile& output) {
    if (output.temporary_path.empty()) return;
    remove_file(output.temporary_path.c_str());
    unguard_temporary();
    output.temporary_path.clear();
}

void close_stream(OutputFile& output) {
    if (output.stream != nullptr) std::fclose(output.stream);
    output.stream = nullptr;
}

} // namespace

bool open_output_file(OutputFile& output, const char* path) {
    output = OutputFile{};
    // What the path names once the system has followed its links: a device, a FIFO or a
    // descriptor's name (/dev/stdout on a pipe) is written in place.
    std::error_code error;
    const fs::file_status named = fs::status(path_from_narrow(path), error);
    if (fs::is_directory(named)) {
        errno = EISDIR;
        return false;
    }
    if (fs::exists(named) && !fs::is_regular_file(named)) {
        output.final_path = path;
        output.stream = std::fopen(path, "wb");
        return output.stream != nullptr;
    }
    const fs::path final_path = followed_links(path);
    if (final_path.filename().empty()) {
        errno = ENOENT;
        return false;
    }
    // Links that lead round in a circle name no file; the link is left as it is.
    if (fs::is_symlink(fs::symlink_status(final_path, error))) {
        errno = ELOOP;
        return false;
    }
    output.final_path = narrow_from_path(final_path);
    output.existed = fs::is_regular_file(named);
    if (output.existed) {
        // A file that this user could not write stays as it is, as it would if it were
        // written in place.
        const int descriptor = open_existing_for_writing(output.final_path.c_str());
        if (descriptor < 0) return false;
        close_descriptor(descriptor);
    }
    output.stream = create_temporary_beside(final_path, &output.temporary_path);
    if (output.stream == nullptr) {
        output.temporary_path.clear();
        return false;
    }
    guard_temporary(output.temporary_path);
    if (output.existed) keep_mode_of(output.stream, named);
    return true;
}

bool finish_output_file(OutputFile& output) {
    std::FILE* stream = output.stream;
    output.stream = nullptr;
    const bool flushed = std::fflush(stream) == 0 && std::ferror(stream) == 0;
    const bool closed = std::fclose(stream) == 0;
    if (!flushed || !closed) return false;
    if (output.temporary_path.empty()) return true;
    if (!replace_file(output.temporary_path.c_str(), output.final_path.c_str())) return false;
    unguard_temporary();
    output.temporary_path.clear();
    return true;
}

void empty_output_file(OutputFile& output) {
    close_stream(output);
    if (output.temporary_path.empty()) return;
    std::FILE* emptied = std::fopen(output.temporary_path.c_str(), "wb");
    if (emptied != nullptr && std::fclose(emptied) == 0 &&
        replace_file(output.temporary_path.c_str(), output.final_path.c_str())) {
        unguard_temporary();
        output.temporary_path.clear();
        return;
    }
    remove_temporary(output);
}

void remove_output_file(OutputFile& output) {
    close_stream(output);
    if (output.temporary_path.empty()) return;
    remove_temporary(output);
    std::error_code error;
    if (fs::is_regular_file(fs::symlink_status(path_from_narrow(output.final_path.c_str()), error)))
        remove_file(output.final_path.c_str());
}

void discard_output_file(OutputFile& output) {
    close_stream(output);
    remove_temporary(output);
}

void keep_standard_streams_apart() {
#ifndef _WIN32
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != descriptor) close(opened);
    }
#endif
}
