#include "import/data_lines.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

constexpr std::size_t read_step = 1 << 20;
constexpr unsigned zlib_buffer = 1 << 18;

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

// The text of a zlib fault: a gzip stream that stops before its end is the common one.
std::string fault_of(gzFile file) {
    int code = Z_OK;
    const char* text = gzerror(file, &code);
    if (code == Z_BUF_ERROR) return "the compressed data ends early: the file is cut short";
    if (code == Z_DATA_ERROR) return std::string("the compressed data is damaged (") + text + ")";
    if (code == Z_ERRNO) return std::string("it can't be read: ") + std::strerror(errno);
    return std::string("it can't be read: ") + text;
}

} // namespace

std::uint32_t read_lines_of_text(std::string_view text, LineSink sink, void* context) {
    std::uint32_t lines = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = end == std::string_view::npos ? text : text.substr(0, end);
        sink(context, without_carriage_return(line));
        ++lines;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

FileEnd read_lines_of_file(const char* path, LineSink sink, void* context) {
    FileEnd end;
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) {
        end.fault = std::string("it can't be opened: ") + std::strerror(errno);
        return end;
    }
    end.opened = true;
    gzbuffer(file, zlib_buffer);
    // Whole lines are handed on from the buffer; a line cut by the end of a read moves to
    // the front and the next read goes behind it.
    std::vector<char> buffer(read_step);
    std::size_t held = 0;
    for (;;) {
        if (buffer.size() - held < read_step / 2) buffer.resize(buffer.size() * 2);
        const int got =
            gzread(file, buffer.data() + held, static_cast<unsigned>(buffer.size() - held));
        if (got < 0) {
            end.fault = fault_of(file);
            break;
        }
        if (got == 0) {
            // A stream that stops before its end is not an error of the read that finds
            // it: zlib keeps it as the file's state.
            int code = Z_OK;
            gzerror(file, &code);
            if (code != Z_OK)
                end.fault = fault_of(file);
            else
                end.complete = true;
            break;
        }
        const std::size_t filled = held + static_cast<std::size_t>(got);
        const char* start = buffer.data();
        const char* const stop = buffer.data() + filled;
        for (;;) {
            const auto* newline = static_cast<const char*>(
                std::memchr(start, '\n', static_cast<std::size_t>(stop - start)));
            if (newline == nullptr) break;
            sink(context, without_carriage_return(
                              std::string_view(start, static_cast<std::size_t>(newline - start))));
            ++end.lines;
            start = newline + 1;
        }
        held = static_cast<std::size_t>(stop - start);
        std::memmove(buffer.data(), start, held);
    }
    // The last line, without its line end; also what a cut-short file held of it.
    if (held > 0) {
        sink(context, without_carriage_return(std::string_view(buffer.data(), held)));
        ++end.lines;
    }
    gzclose(file);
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
