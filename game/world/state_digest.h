// A digest of the world state that every peer shares, to prove lock-step.
#pragma once

#include <cstdint>

struct GameState;

// Hashes every field of `state`: the counters, the random cursor, every field of every worm and
// of every pool slot, free or not. (What each peer sees alone lives outside it, in ViewState.)
// A worm's name counts up to its terminator only (the bytes after it are unspecified), and as
// a recording writes it: spaces and control bytes as '_', an empty name as "_".
// Field values are hashed, never addresses or padding, so equal states give equal digests.
uint64_t state_digest(const GameState &state);
