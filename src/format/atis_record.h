// ATIS: the record of section 13.
// Record layouts as byte offsets, for the compiler, veskar-dump and veskar-import.
#pragma once

#include "fields/numeric_fields.h"
#include "format/bgl_format.h"

#include <cstdint>

inline constexpr int atis_head_size = 16;
inline constexpr int atis_message_limit = 255;
inline constexpr int atis_type = 0;      // 4
inline constexpr int atis_frequency = 1; // 16-bit, four packed decimal digits
inline constexpr int atis_latitude = 3;  // Coord24
inline constexpr int atis_longitude = 6; // Coord24
inline constexpr int atis_half = 9;      // parameter 1 halved, low 8 bits
inline constexpr int atis_length = 10;   // 16-bit: atis_record_size
inline constexpr int atis_small_1 = 12;  // parameters 5..8, low 8 bits each
inline constexpr int atis_message = 16;
// Parameter 1 is taken as a signed 16-bit number and stored halved in 8 bits.
inline constexpr IntegerField atis_taken_field{16, FieldSign::signed_value};
inline constexpr IntegerField atis_half_field{8, FieldSign::either};
inline constexpr IntegerField atis_small_field{8, FieldSign::either}; // parameters 5..8

// Parameter 1, once taken, is stored halved, toward zero; a script gives back the stored
// half doubled.
inline constexpr std::int32_t atis_half_of(std::int32_t taken) {
    return taken / 2;
}
inline constexpr std::int64_t atis_parameter_of_half(std::int64_t half) {
    return 2 * half;
}

// The frequency is written 1DD.DD: the digits at these places of its text are packed,
// highest first; the 1 and the point are not read.
inline constexpr int atis_frequency_text_length = 6;
inline constexpr int atis_frequency_point = 3;
inline constexpr int atis_frequency_places[packed_frequency_digits] = {1, 2, 4, 5};

inline constexpr bool is_atis_frequency_place(int position) {
    return position > 0 && position < atis_frequency_text_length &&
           position != atis_frequency_point;
}
static_assert(is_atis_frequency_place(atis_frequency_places[0]) &&
              is_atis_frequency_place(atis_frequency_places[1]) &&
              is_atis_frequency_place(atis_frequency_places[2]) &&
              is_atis_frequency_place(atis_frequency_places[3]));

// The digits at the frequency's places, packed. A shorter token gives 0 for every place
// at or behind its end, which is never read past.
inline std::uint32_t atis_packed_frequency(const char* token) {
    std::uint32_t packed = 0;
    bool ended = false;
    for (int position = 0; position < atis_frequency_text_length; ++position) {
        ended = ended || token[position] == '\0';
        if (!is_atis_frequency_place(position)) continue;
        const int digit = ended ? 0 : digit_value(token[position]);
        packed = (packed << 4) | static_cast<std::uint32_t>(digit);
    }
    return packed;
}

// The message codes the letters A..Z, written %A..%Z, as the bytes 0x80..0x99.
inline constexpr std::uint8_t atis_first_code = 0x80;
inline constexpr std::uint8_t atis_last_code = atis_first_code + ('Z' - 'A');

inline constexpr std::uint8_t atis_code_of_letter(char upper_case_letter) {
    return static_cast<std::uint8_t>(atis_first_code + (upper_case_letter - 'A'));
}
inline constexpr bool is_atis_code(std::uint8_t byte) {
    return byte >= atis_first_code && byte <= atis_last_code;
}
inline constexpr char atis_letter_of_code(std::uint8_t code) {
    return static_cast<char>('A' + (code - atis_first_code));
}

// The record: its head, its message and the message's zero byte; its length field holds
// the whole size.
inline constexpr int atis_size_beside_message = atis_head_size + 1;
inline constexpr int atis_record_size(int message_length) {
    return atis_size_beside_message + message_length;
}
