// The outline of a script: the scenery's bounds, each area with its airports, each
// airport with the runways, stations and markers nearest to it, and each SYNTH line
// with its BLOCKs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

enum class OutlineKind : int { // the protocol's SymbolKind numbers
    scenery = 2,               // Module
    area = 3,                  // Namespace
    airport = 5,               // Class
    runway = 8,                // Field
    station = 13,              // Variable
    marker = 14,               // Constant
    synth = 23,                // Struct
    block = 22,                // EnumMember
};

struct OutlineEntry {
    std::string name;
    std::string detail;
    OutlineKind kind;
    // Lines are 0-based, characters UTF-16 units of their line.
    std::size_t line;         // its own line
    std::int64_t begin;       // where its keyword begins
    std::int64_t end;         // where its line's last token ends
    std::size_t first_line;   // the first line of it and of everything under it, from its
    std::int64_t first_begin; // first keyword
    std::size_t last_line;    // to the end of the last line's last token
    std::int64_t last_end;
    std::vector<std::uint32_t> children; // indices in the outline's entries
};

// The entries in the order of their lines; a deque, so that a long outline grows without
// being copied.
struct Outline {
    std::deque<OutlineEntry> entries;
    std::vector<std::uint32_t> top; // the entries under no other, in the order of their lines
};

Outline outline_of(std::string_view text);
