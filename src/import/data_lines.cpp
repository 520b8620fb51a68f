#include "import/data_lines.h"

#include "base/path_text.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>
#include <zlib.h>

namespace {

constexpr std::size_t input_step = 1 << 18;  // bytes read from the file at a time
constexpr std::size_t output_step = 1 << 18; // bytes inflated at a time
constexpr unsigned char gzip_magic[2] = {0x1f, 0x8b};
constexpr int gzip_window_bits = 16 + MAX_WBITS; // a gzip header and trailer, not zlib's

constexpr const char* trailing_text =
    "bytes that are not gzip data follow the end of the compressed data: the file is damaged";
constexpr const char* memory_text = "there is not enough memory to read it";

std::string_view without_carriage_return(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool is_digit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

// The lines of the data as it comes, piece after piece. A line that ends in a later
// piece is held, up to one byte more than longest_line (room for its "\r"); a line
// longer than that is handed on as soon as it is seen to be too long, and the rest of
// it is passed over.
struct LineSplitter {
    LineSink sink;
    void* context;
    std::string held;
    bool skipping = false; // in the rest of a line too long, handed on already
    bool stopped = false;  // the sink wants no more
};

LineSplitter splitter_of(LineSink sink, void* context) {
    LineSplitter splitter{sink, context, {}};
    splitter.held.reserve(longest_line + 1);
    return splitter;
}

void hand_on(LineSplitter& splitter, std::string_view line) {
    line = without_carriage_return(line);
    const bool too_long = line.size() > longest_line;
    if (too_long) line = line.substr(0, longest_line);
    if (!splitter.sink(splitter.context, DataLine{line, too_long})) splitter.stopped = true;
}

// A piece of one line; ends_line when its line end follows it.
void take_piece(LineSplitter& splitter, std::string_view piece, bool ends_line) {
    if (splitter.skipping) {
        splitter.skipping = !ends_line;
        return;
    }
    if (splitter.held.empty() && ends_line) {
        hand_on(splitter, piece); // the whole line in one piece, as nearly every line is
        return;
    }
    const std::size_t room = longest_line + 1 - splitter.held.size();
    if (piece.size() > room) {
        // Longer than any line that hand_on would take: handed on now, as too long.
        splitter.held.append(piece.substr(0, room));
        hand_on(splitter, splitter.held);
        splitter.held.clear();
        splitter.skipping = !ends_line;
        return;
    }
    splitter.held.append(piece);
    if (!ends_line) return;
    hand_on(splitter, splitter.held);
    splitter.held.clear();
}

void split_lines(LineSplitter& splitter, std::string_view data) {
    while (!data.empty() && !splitter.stopped) {
        const auto* newline = static_cast<const char*>(std::memchr(data.data(), '\n', data.size()));
        if (newline == nullptr) {
            take_piece(splitter, data, false);
            return;
        }
        const auto length = static_cast<std::size_t>(newline - data.data());
        take_piece(splitter, data.substr(0, length), true);
        data.remove_prefix(length + 1);
    }
}

// The last line, when no line end follows it.
void finish_lines(LineSplitter& splitter) {
    if (!splitter.stopped && !splitter.skipping && !splitter.held.empty())
        hand_on(splitter, splitter.held);
}

std::string read_fault() {
    return std::string("it can't be read: ") + std::strerror(errno);
}

// The bytes of the file not yet inflated, at the front of the buffer.
struct Input {
    std::FILE* file;
    std::vector<unsigned char> buffer;
    bool failed = false; // a read of the file failed; errno says why
};

// Moves what the stream has not taken to the front and reads behind it. At the end of
// the file the stream's input stays as it was.
void read_more(Input& input, z_stream& stream) {
    std::memmove(input.buffer.data(), stream.next_in, stream.avail_in);
    const std::size_t got = std::fread(input.buffer.data() + stream.avail_in, 1,
                                       input.buffer.size() - stream.avail_in, input.file);
    if (std::ferror(input.file)) input.failed = true;
    stream.next_in = input.buffer.data();
    stream.avail_in += static_cast<uInt>(got);
}

// zlib's memory from operator new, so that running out of it goes where every other
// allocation of the program goes; null only when no handler ends the program.
voidpf allocate(voidpf, uInt items, uInt size) {
    return ::operator new (std::size_t{items} * size, std::nothrow);
}

void release(voidpf, voidpf address) {
    ::operator delete(address);
}

bool begins_gzip_member(const z_stream& stream) {
    return stream.avail_in >= 2 && stream.next_in[0] == gzip_magic[0] &&
           stream.next_in[1] == gzip_magic[1];
}

// After a member's end: another member is read on, as gzip reads concatenated members;
// gives false, with the fault or at the end of the file, when there is none.
bool next_member(Input& input, z_stream& stream, FileEnd& end) {
    if (stream.avail_in < 2) read_more(input, stream);
    if (input.failed) {
        end.fault = read_fault();
        return false;
    }
    if (stream.avail_in == 0) {
        end.complete = true;
        return false;
    }
    if (!begins_gzip_member(stream)) {
        end.fault = trailing_text;
        return false;
    }
    inflateReset(&stream);
    return true;
}

// The input begins at the front of the buffer with got bytes.
void inflate_lines(Input& input, std::size_t got, LineSplitter& splitter, FileEnd& end) {
    z_stream stream{};
    stream.zalloc = allocate;
    stream.zfree = release;
    stream.next_in = input.buffer.data();
    stream.avail_in = static_cast<uInt>(got);
    if (inflateInit2(&stream, gzip_window_bits) != Z_OK) {
        end.fault = memory_text;
        return;
    }
    std::vector<char> out(output_step);
    for (;;) {
        if (stream.avail_in == 0) read_more(input, stream);
        if (input.failed) {
            end.fault = read_fault();
            break;
        }
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        split_lines(splitter, std::string_view(out.data(), out.size() - stream.avail_out));
        if (splitter.stopped) {
            end.complete = true;
            break;
        }
        if (result == Z_OK) continue;
        if (result == Z_STREAM_END) {
            if (next_member(input, stream, end)) continue;
            break;
        }
        // No progress with the whole file taken in: the stream stops before its end.
        if (result == Z_BUF_ERROR)
            end.fault = cut_short_fault("the compressed data ends early");
        else if (result == Z_MEM_ERROR)
            end.fault = memory_text;
        else
            end.fault = std::string("the compressed data is damaged (") +
                        (stream.msg != nullptr ? stream.msg : "no reason given") + ")";
        break;
    }
    inflateEnd(&stream);
}

void copy_lines(Input& input, std::size_t got, LineSplitter& splitter, FileEnd& end) {
    for (;;) {
        split_lines(splitter,
                    std::string_view(reinterpret_cast<const char*>(input.buffer.data()), got));
        if (splitter.stopped) break;
        if (got < input.buffer.size()) break; // the end of the file, or a fault
        got = std::fread(input.buffer.data(), 1, input.buffer.size(), input.file);
    }
    if (std::ferror(input.file))
        end.fault = read_fault();
    else
        end.complete = true;
}

} // namespace

std::string cut_short_fault(const char* how) {
    return std::string(how) + ": the file is cut short";
}

DataFile open_data_file(const char* path) {
    DataFile file;
    // A folder opens as a file on some systems, and fails only at its first read.
    std::error_code error;
    if (std::filesystem::is_directory(path_from_narrow(path), error)) {
        file.fault = std::strerror(EISDIR);
        return file;
    }
    file.file = std::fopen(path, "rb");
    if (file.file == nullptr) file.fault = std::strerror(errno);
    return file;
}

void close_data_file(DataFile& file) {
    if (file.file != nullptr) std::fclose(file.file);
    file.file = nullptr;
}

void read_lines_of_text(std::string_view text, LineSink sink, void* context) {
    LineSplitter splitter = splitter_of(sink, context);
    split_lines(splitter, text);
    finish_lines(splitter);
}

FileEnd read_lines_of_file(DataFile& file, LineSink sink, void* context) {
    FileEnd end;
    Input input{file.file, std::vector<unsigned char>(input_step)};
    LineSplitter splitter = splitter_of(sink, context);
    const std::size_t got = std::fread(input.buffer.data(), 1, input.buffer.size(), file.file);
    if (got >= 2 && input.buffer[0] == gzip_magic[0] && input.buffer[1] == gzip_magic[1])
        inflate_lines(input, got, splitter, end);
    else
        copy_lines(input, got, splitter, end);
    // The last line without its line end; also what a file cut short held of it.
    finish_lines(splitter);
    close_data_file(file);
    return end;
}

void split_fields(std::string_view line, LineFields* fields) {
    fields->count = 0;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (fields->count < field_capacity) {
        while (i < n && is_blank(line[i]))
            ++i;
        if (i == n) break;
        const std::size_t start = i;
        while (i < n && !is_blank(line[i]))
            ++i;
        fields->field[fields->count++] = line.substr(start, i - start);
    }
}

std::string words_from(std::string_view line, const LineFields& fields, int k) {
    std::string words;
    if (k >= fields.count) return words;
    const auto start = static_cast<std::size_t>(fields.field[k].data() - line.data());
    bool blank = false;
    for (std::size_t i = start; i < line.size(); ++i) {
        if (is_blank(line[i])) {
            blank = true;
            continue;
        }
        if (blank && !words.empty()) words += ' ';
        blank = false;
        words += line[i];
    }
    return words;
}

bool read_decimal(std::string_view text, double* value) {
    if (text.empty()) return false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t number = text[0] == '+' ? 1 : 0; // from_chars takes no "+"
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i])) {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    const char* first = text.data() + number;
    const auto result = std::from_chars(first, text.data() + text.size(), *value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

bool read_integer(std::string_view text, long* value) {
    if (text.empty()) return false;
    std::size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (std::size_t k = i; k < text.size(); ++k)
        if (!is_digit(text[k])) return false;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(first, text.data() + text.size(), *value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

bool read_row_code(std::string_view line, int* code) {
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    const std::size_t start = i;
    int value = 0;
    for (; i < line.size() && is_digit(line[i]); ++i) {
        if (i - start >= 6) return false;
        value = value * 10 + (line[i] - '0');
    }
    if (i == start || (i < line.size() && !is_blank(line[i]))) return false;
    *code = value;
    return true;
}
