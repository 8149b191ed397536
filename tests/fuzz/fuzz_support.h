// Shared by the network fuzz targets: headless Allegro, socket pairs standing in for
// connections, and the operation codes both the targets and the corpus generator use.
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
// A connected pair of stream sockets: [0] for the program under test, [1] for the fuzzer.
bool fuzz_socket_pair(int pair[2]);
// Reads and throws away whatever waits on `fd`, so the program's sends never fill it up.
void fuzz_drain(int fd);
// Writes all of `data` to `fd` (the other end is drained, so this never waits long).
void fuzz_write(int fd, const uint8_t *data, size_t n);
// Holds Escape, so that an exchange polls at most once and never sleeps.
// Exchanges that give up at once (at most one pass, no sleeping) with a local input byte of 0.
ExchangeHooks fuzz_hooks();
