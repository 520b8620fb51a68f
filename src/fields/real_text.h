// Real numbers as text, exactly as C's "%.Nf" / "%W.Nlf" print them in the C
// locale, on every platform.
#pragma once

// Room for any double printed with up to 6 decimals.
constexpr int real_text_capacity = 400;

// Writes value with the given decimals, right-aligned in width characters (no
// padding when it is longer), zero-terminated; gives the length.
int format_fixed(char* out, double value, int decimals, int width);
