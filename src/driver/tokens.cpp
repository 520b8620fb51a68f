#include "driver/tokens.h"

#include <cstring>

TokenTable token_table;

void cut_at_any(char* text, const char* set) {
    char* hit = std::strpbrk(text, set);
    if (hit != nullptr) *hit = '\0';
}

namespace {

// What each byte means to the splitter.
enum : unsigned char { ordinary = 0, separator = 1, line_end = 2 };

struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses() {
        of[static_cast<unsigned char>(' ')] = separator;
        of[static_cast<unsigned char>('\t')] = separator;
        of[0] = line_end;
        of[static_cast<unsigned char>('!')] = line_end; // a comment runs to the end of the line
        of[static_cast<unsigned char>('\n')] = line_end;
    }
};
constexpr ByteClasses byte_classes;

unsigned char class_of(const char* p) {
    return byte_classes.of[static_cast<unsigned char>(*p)];
}

} // namespace

// The same as cutting the line at its first "!" or line feed and splitting what is
// left, in one pass.
void split_line(char* line) {
    token_table.count = 0;
    char* p = line;
    for (;;) {
        while (class_of(p) == separator)
            ++p;
        if (class_of(p) == line_end) {
            *p = '\0';
            return;
        }
        if (token_table.count < token_slots) token_table.token[token_table.count] = p;
        ++token_table.count;
        while (class_of(p) == ordinary)
            ++p;
        if (class_of(p) == line_end) {
            *p = '\0';
            return;
        }
        *p++ = '\0';
    }
}
