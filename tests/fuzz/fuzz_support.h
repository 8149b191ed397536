// Shared by the network fuzz targets: headless Allegro, a clock the input drives, and the
// operation codes both the targets and the corpus generator use. Connections are memory ones
// (memory_transport.h).
#pragma once

#include "fuzz_input.h"
#include "net/net_io.h"

#include <cstddef>
#include <cstdint>

// One operation byte: the action in the low 4 bits, a slot (0 to 7) in bits 4 to 6.
inline int op_action(uint8_t op) { return op & 0x0F; }
inline int op_slot(uint8_t op) { return (op >> 4) & 0x07; }

// Allegro without a display and the log out of the way; once per process.
void fuzz_init_once();
// Every state the network code touches back to program start (the whole program's reset
// also reloads tables the network never reads, which would cost most of each run).
void fuzz_reset_state();
void fuzz_clock_start();
// How many passes the following exchanges make before they give up (each after the first moving
// the clock on). 0 (the start): one pass.
void fuzz_set_wait(int passes);
// Exchanges that give up after the wait set (never sleeping) with a local input byte of 0.
ExchangeHooks fuzz_hooks();
