// SipHash-2-4: a keyed hash whose output cannot be foretold without the key. The list server
// makes its challenge tokens with it, and spreads source addresses over its rate buckets.
#pragma once

#include <cstdint>

constexpr int KEYED_HASH_KEY_BYTES = 16;

// The 64-bit and the 128-bit output (little-endian, as the reference writes them).
uint64_t keyed_hash_64(const uint8_t key[KEYED_HASH_KEY_BYTES], const uint8_t *data, int length);
void keyed_hash_128(const uint8_t key[KEYED_HASH_KEY_BYTES], const uint8_t *data, int length, uint8_t out[16]);
