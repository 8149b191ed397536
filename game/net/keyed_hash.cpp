// SipHash-2-4, 64- and 128-bit outputs.
#include "net/keyed_hash.h"

namespace {

// Hashes bytes under a 16-byte key. absorb seeds four words from the key and mixes the data in,
// eight bytes at a time; finish_part then runs four more rounds and folds the state into 64 bits.
// The 128-bit form finishes the same state twice, in a fixed order.
uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// Built byte by byte, so the word is little-endian on every machine and p needs no alignment.
uint64_t load64(const uint8_t *p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; i--)
    v = (v << 8) | p[i];
  return v;
}

void store64(uint64_t v, uint8_t *p) {
  for (int i = 0; i < 8; i++)
    p[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct State {
  uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }
  void take(uint64_t m) {
    v3 ^= m;
    round();
    round();
    v0 ^= m;
  }
  uint64_t finish_part(uint64_t mark) {
    v2 ^= mark;
    for (int i = 0; i < 4; i++)
      round();
    return v0 ^ v1 ^ v2 ^ v3;
  }
};

State absorb(const uint8_t key[KEYED_HASH_KEY_BYTES], const uint8_t *data, int length, bool wide) {
  uint64_t k0 = load64(key), k1 = load64(key + 8);
  State s = {k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  if (wide)
    s.v1 ^= 0xee;
  int whole = length - length % 8;
  for (int i = 0; i < whole; i += 8)
    s.take(load64(data + i));
  // Taken even when no bytes are left over: the length modulo 256 on top, the remaining 0 to 7
  // bytes below. For 11 bytes, 11 sits in bits 56 to 63 and data[8] to data[10] in bits 0 to 23.
  uint64_t last = static_cast<uint64_t>(length & 0xFF) << 56;
  for (int i = 0; i < length % 8; i++)
    last |= static_cast<uint64_t>(data[whole + i]) << (8 * i);
  s.take(last);
  return s;
}

} // namespace

uint64_t keyed_hash_64(const uint8_t key[KEYED_HASH_KEY_BYTES], const uint8_t *data, int length) {
  State s = absorb(key, data, length, false);
  return s.finish_part(0xff);
}

void keyed_hash_128(const uint8_t key[KEYED_HASH_KEY_BYTES], const uint8_t *data, int length, uint8_t out[16]) {
  State s = absorb(key, data, length, true);
  store64(s.finish_part(0xee), out);
  // Goes on from the state the first half left, so the halves cannot be swapped.
  s.v1 ^= 0xdd;
  store64(s.finish_part(0), out + 8);
}
