// Every byte that reaches the output file is placed by these helpers: records are
// built in zeroed byte arrays and filled field by field, little-endian, so the file
// never depends on the host's byte order or struct padding.
#pragma once

#include "format/bgl_format.h"

#include <cstdint>

inline void put_u8(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
}

inline void put_u16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put_u32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
}

// The low 8 or 16 bits of a value, as its field takes them.
inline void put_field(std::uint8_t* at, IntegerField field, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    if (field.bits == 16) at[1] = static_cast<std::uint8_t>(value >> 8);
}

// The field's low bits as a signed number, the way the compiler works with a field's
// value itself (a runway's length for its VASI offsets, a SYNTH level).
inline std::int32_t signed_in(IntegerField field, std::uint32_t value) {
    const std::uint32_t half = 1u << (field.bits - 1);
    const std::uint32_t low = value & (2 * half - 1);
    return static_cast<std::int32_t>(low ^ half) - static_cast<std::int32_t>(half);
}

inline std::uint16_t get_u16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t get_u32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// Signed values go through the same helpers as their two's-complement bit pattern.
inline std::uint32_t bits_of(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

// The forms a coordinate is stored in, each with the units it stands for when read
// back: the middle of the units that give the stored value.

// Metre form of a latitude: metres north of the equator, the division truncating
// toward zero (so -0:30 gives -55565, where Coord24 rounds down instead).
inline constexpr std::int32_t latitude_units_per_metre = 128;

inline std::int32_t metre_form(std::int32_t latitude_units) {
    return latitude_units / latitude_units_per_metre;
}

inline constexpr std::int64_t units_of_metre_form(std::int64_t metres) {
    constexpr std::int64_t half = latitude_units_per_metre / 2;
    return metres * latitude_units_per_metre + (metres > 0 ? half : metres < 0 ? -half : 0);
}

// High-word form: bits 16..31 of the coordinate, which keeps it in steps of 2^16 units.
inline constexpr std::int64_t high_word_step = std::int64_t{1} << 16;

inline std::uint16_t high_word_form(std::int32_t units) {
    return static_cast<std::uint16_t>(bits_of(units) >> 16);
}

inline constexpr std::int64_t units_of_high_word(std::int64_t high_word) {
    return high_word * high_word_step + high_word_step / 2;
}

// Coord24: bits 8..31 as three bytes, lowest first; numerically units / 256 rounded
// toward minus infinity.
inline void put_coord24(std::uint8_t* at, std::int32_t units) {
    const std::uint32_t bits = bits_of(units);
    at[0] = static_cast<std::uint8_t>(bits >> 8);
    at[1] = static_cast<std::uint8_t>(bits >> 16);
    at[2] = static_cast<std::uint8_t>(bits >> 24);
}

// The value that put_coord24 stores, signed.
inline std::int32_t coord24_form(std::int32_t units) {
    return static_cast<std::int32_t>(bits_of(units)) >> 8;
}

// The stored Coord24 value, signed.
inline std::int32_t get_coord24(const std::uint8_t* at) {
    const std::uint32_t bits = at[0] | (at[1] << 8) | (static_cast<std::uint32_t>(at[2]) << 16);
    return static_cast<std::int32_t>(bits << 8) >> 8;
}

inline constexpr std::int64_t units_of_coord24(std::int64_t value) {
    return value * 256 + 128;
}
