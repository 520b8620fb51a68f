// Asks the compiler to inline a function into every caller, for the steps of the hot
// path that it would otherwise call once it sees more than one caller.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define VESKAR_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define VESKAR_ALWAYS_INLINE inline
#endif
