// Shared by the network fuzz targets: headless Allegro, a clock the input drives, and the
// operation codes both the targets and the corpus generator use. Connections are memory ones
// (memory_transport.h).
#pragma once

#include "net/net_io.h"

#include <cstddef>
#include <cstdint>

// One operation byte: the action in the low 4 bits, a slot (0 to 7) in bits 4 to 6.
inline int op_action(uint8_t op) { return op & 0x0F; }
inline int op_slot(uint8_t op) { return (op >> 4) & 0x07; }

// Reads fuzz input front to back; past the end every read yields 0 and `done` turns true.
struct FuzzReader {
  const uint8_t *data;
  size_t size;
  size_t at;
  bool done() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // Up to `n` bytes (fewer at the end of the input); returns how many `out` got.
  size_t bytes(uint8_t *out, size_t n);
};

// Allegro without a display and the log out of the way; once per process.
void fuzz_init_once();
// Every state the network code touches back to program start (the whole program's reset
// also reloads tables the network never reads, which would cost most of each run).
void fuzz_reset_state();
// The network's waits read a clock that stands still but for the exchanges' passes, each of which
// moves it on by FUZZ_PASS_MS: few passes reach every threshold of a wait (2 s, InputTimeout).
constexpr int FUZZ_PASS_MS = 250;
void fuzz_clock_start();
// How many passes the following exchanges make before they give up (each after the first moving
// the clock on). 0 (the start): one pass.
void fuzz_set_wait(int passes);
// Exchanges that give up after the wait set (never sleeping) with a local input byte of 0.
ExchangeHooks fuzz_hooks();
