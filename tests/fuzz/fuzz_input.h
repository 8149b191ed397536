// What every network fuzz target shares without linking the harness: the input read front to
// back, and how far a pass of an exchange's wait moves the clock on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads fuzz input front to back; past the end every read yields 0 and `done` turns true.
struct FuzzReader {
  const uint8_t *data;
  size_t size;
  size_t at;
  bool done() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // Up to `n` bytes (fewer at the end of the input); returns how many `out` got.
  size_t bytes(uint8_t *out, size_t n) {
    size_t k = at < size ? (size - at < n ? size - at : n) : 0;
    memcpy(out, data + at, k);
    at += k;
    return k;
  }
};

// The network's waits read a clock that stands still but for the exchanges' passes, each of which
// moves it on by FUZZ_PASS_MS: few passes reach every threshold of a wait (2 s, InputTimeout).
constexpr int FUZZ_PASS_MS = 250;
