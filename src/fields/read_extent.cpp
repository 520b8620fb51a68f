#include "fields/read_extent.h"

#include "fields/coordinates.h"
#include "fields/decimal_scan.h"
#include "fields/numeric_fields.h"

#include <cmath>
#include <cstdint>

namespace {

std::size_t length_to(const char* token, const char* end) {
    return end == nullptr ? 0 : static_cast<std::size_t>(end - token);
}

} // namespace

std::size_t coordinate_read_length(const char* token) {
    PositionScan scan;
    return length_to(token, scan_position(token, &scan));
}

// parse_integer reads its digits with a reader of its own that keeps no end; the digits
// that follow its sign rule are read here by the number reader's digit loop.
std::size_t integer_read_length(const char* token) {
    const char* digits = token + (token[0] == '+' || token[0] == '-' ? 1 : 0);
    if (!is_decimal_digit(*digits)) return 0;
    std::uint64_t ignored = 0;
    std::uint32_t next;
    return length_to(token, read_decimal_digits(digits, &ignored, &next));
}

std::size_t hex_read_length(const char* token) {
    bool negative;
    std::uint32_t magnitude;
    return length_to(token, scan_hex(token, &negative, &magnitude));
}

std::size_t real_read_length(const char* token) {
    double value;
    return length_to(token, scan_real(token, &value));
}

// The trace line takes a short frequency through format_short_decimal, which accepts
// only numbers that scan_any_decimal reads to the same end (no exponent letter after
// them), and any other through scan_any_decimal itself.
std::size_t frequency_read_length(const char* token) {
    double value;
    return length_to(token, scan_any_decimal(skip_c_space(token), ExponentLetters::e_only, &value));
}

// The order of the conversions' sum: |D| * 60 + M, times 60, plus S.
double coordinate_degrees(const char* token) {
    PositionScan scan;
    if (scan_position(token, &scan) == nullptr) return 0.0;
    const double seconds = (std::fabs(scan.degrees) * 60.0 + scan.minutes) * 60.0 + scan.seconds;
    const double degrees = seconds / 3600.0;
    return scan.negative ? -degrees : degrees;
}
