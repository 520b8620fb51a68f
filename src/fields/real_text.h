// Real numbers as text, exactly as C's "%.Nf" / "%W.Nlf" print them in the C
// locale, on every platform.
#pragma once

// Room for any double printed with up to 6 decimals.
constexpr int real_text_capacity = 400;

// Writes value with the given decimals, right-aligned in width characters (no
// padding when it is longer), zero-terminated; gives the length.
int format_fixed(char* out, double value, int decimals, int width);

// The short decimal whose text is [digits, end) (digits with at most one point, as
// read_short_decimal accepts them, fraction_digits of them behind the point), with
// its sign, as format_fixed prints the double nearest to it with no width: written
// straight from its digits, zero-terminated. A negative zero prints "-0.000000", as
// C's %f does. Gives the length, or 0 when decimals is not 0..6, the number has more
// fraction digits than decimals, or its whole part more than 9 digits (out's
// contents are then unspecified). out needs room for 18 characters.
int format_short_decimal(char* out, const char* digits, const char* end, long fraction_digits,
                         bool negative, int decimals);
