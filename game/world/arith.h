// 32-bit world arithmetic with defined wrap-around.
//
// The world's values are signed 32-bit and its divisions truncate toward zero. Products of
// velocities and factors can leave 32 bits with hostile or extreme content; signed overflow is
// undefined in C++, so such products are taken modulo 2^32 here: every peer gets the same bits
// and the sanitizers stay quiet.
#pragma once

#include <cstdint>
#include <limits>

inline int32_t wrap32(uint32_t u) { return static_cast<int32_t>(u); }
inline int32_t mul32(int32_t a, int32_t b) { return wrap32(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t add32(int32_t a, int32_t b) { return wrap32(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t sub32(int32_t a, int32_t b) { return wrap32(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t neg32(int32_t a) { return wrap32(0u - static_cast<uint32_t>(a)); }
// Truncating division; the one quotient that leaves 32 bits (INT32_MIN / -1) wraps as well.
// The divisor must not be 0.
inline int32_t div32(int32_t a, int32_t b) {
  if (b == -1)
    return neg32(a);
  return a / b;
}
// Truncating remainder, with the sign of the dividend, for any divisor but 0. A divisor of -1
// leaves no remainder; taking INT32_MIN % -1 in C++ would trap.
inline int32_t rem32(int32_t a, int32_t b) {
  if (b == -1)
    return 0;
  return a % b;
}
// a scaled by a per-mille factor: (a x f) / 1000, the product taken first.
inline int32_t permille(int32_t a, int32_t f) { return mul32(a, f) / 1000; }
// Absolute value; INT32_MIN stays itself, as in two's complement.
inline int32_t abs32(int32_t a) { return a < 0 ? neg32(a) : a; }
