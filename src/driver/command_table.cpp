#include "driver/command_table.h"

#include "base/bytes.h"
#include "directives/handlers.h"

#include <bit>
#include <cstring>

namespace {

// Reached only for a directive that has no handler below: a call of it cannot be
// evaluated when the table is built, so such a directive does not build.
template <class Line>
void (*no_handler_for_the_directive())(const Line&, CompileState&) {
    return nullptr;
}

// The handler of each directive, for the kind of line.
template <class Line>
constexpr void (*handler_of(Directive directive))(const Line&, CompileState&) {
    switch (directive) {
    case Directive::scenery:
        return handle_scenery<Line>;
    case Directive::lat_range:
        return handle_lat_range<Line>;
    case Directive::area:
        return handle_loc_area<Line>;
    case Directive::airport:
        return handle_loc_airport<Line>;
    case Directive::runway:
        return handle_runway<Line>;
    case Directive::vor:
        return handle_vor<Line>;
    case Directive::ils:
        return handle_ils<Line>;
    case Directive::atis:
        return handle_atis<Line>;
    case Directive::ndb:
        return handle_ndb<Line>;
    case Directive::marker:
        return handle_marker<Line>;
    case Directive::synth:
        return handle_synth<Line>;
    case Directive::block:
        return handle_block<Line>;
    }
    return no_handler_for_the_directive<Line>();
}

constexpr CommandEntry entry_of(int k) {
    return CommandEntry{directive_table[k].keyword,
                        static_cast<std::int16_t>(directive_table[k].parameter_count),
                        handler_of<TokenTable>(directive_table[k].directive)};
}

} // namespace

// One entry for each row of the language table, in its order: a row left out here has
// no keyword, and one too many reads past the table, and neither builds.
constexpr CommandEntry command_table[command_count] = {
    entry_of(0), entry_of(1), entry_of(2), entry_of(3),  entry_of(4),  entry_of(5),  entry_of(6),
    entry_of(7), entry_of(8), entry_of(9), entry_of(10), entry_of(11), entry_of(12), entry_of(13),
};

// In the same order, each row's filled from the language table.
constexpr CheckedHandlerTable checked_handlers = [] {
    CheckedHandlerTable table{};
    for (int k = 0; k < command_count; ++k)
        table.of[k] = handler_of<CheckedLine>(directive_table[k].directive);
    return table;
}();

namespace {

// Reading the keyword of an entry left out is no constant expression.
constexpr bool entries_follow_the_table() {
    for (int k = 0; k < command_count; ++k)
        if (!same_name(command_table[k].keyword, directive_table[k].keyword)) return false;
    return true;
}
static_assert(entries_follow_the_table());

// A keyword as two little-endian words of its bytes and its zero byte, with the bits
// that must match: a letter matches in either case (bit 5 is free), every other
// byte and the zero byte exactly, and the bytes behind the zero byte not at all.
struct KeywordWords {
    std::uint64_t bytes[2] = {};
    std::uint64_t care[2] = {};
};

constexpr KeywordWords words_of(const char* keyword) {
    KeywordWords words;
    for (int i = 0;; ++i) {
        const auto byte = static_cast<unsigned char>(keyword[i]);
        const bool letter = byte >= 'A' && byte <= 'Z';
        words.bytes[i / 8] |= static_cast<std::uint64_t>(byte) << (8 * (i % 8));
        words.care[i / 8] |= static_cast<std::uint64_t>(letter ? 0xDF : 0xFF) << (8 * (i % 8));
        if (byte == 0) return words;
    }
}

// The rows whose keyword begins with each letter, so that a lookup compares with
// those alone; at most three rows share a first letter.
struct RowsOfLetter {
    std::int8_t count = 0;
    std::int8_t row[3] = {};
};

struct KeywordIndex {
    RowsOfLetter of[26];
    KeywordWords words[command_count];
};

constexpr KeywordIndex keyword_index = [] {
    KeywordIndex index;
    for (int row = 0; row < command_count; ++row) {
        RowsOfLetter& rows = index.of[command_table[row].keyword[0] - 'A'];
        rows.row[rows.count++] = static_cast<std::int8_t>(row);
        index.words[row] = words_of(command_table[row].keyword);
    }
    return index;
}();

bool matches(const KeywordWords& words, const char* text) {
    if (((word_at(text) ^ words.bytes[0]) & words.care[0]) != 0) return false;
    // The first eight bytes are the keyword's own, so the text goes on behind them.
    return words.care[1] == 0 || ((word_at(text + 8) ^ words.bytes[1]) & words.care[1]) == 0;
}

} // namespace

const CommandEntry* find_command(const char* keyword) {
    // Only A..Z and a..z have a letter here once bit 5 is cleared.
    const unsigned first = static_cast<unsigned char>(keyword[0]) & 0xDFu;
    if (first < 'A' || first > 'Z') return nullptr;
    const RowsOfLetter& rows = keyword_index.of[first - 'A'];
    for (int k = 0; k < rows.count; ++k)
        if (matches(keyword_index.words[rows.row[k]], keyword)) return &command_table[rows.row[k]];
    return nullptr;
}
