// A digest of the world state that every peer shares, to prove lock-step.
#pragma once

#include <cstdint>

struct GameState;

// Hashes every shared field of `state`: the counters, the random cursor, every field of every
// worm and of every pool slot, free or not. Left out on purpose, because they follow the local
// view or the server's bookkeeping and feed nothing back into the shared state: `local_slot`,
// each worm's `camera_x`, `camera_y`, `zoom_x`, `zoom_y`, `zoom_on_object` and
// `input_received`, and `flash_until`, `shake_until`, `auto_screenshot_at`.
// A worm's name counts up to its terminator only (the bytes after it are unspecified).
// Field values are hashed, never addresses or padding, so equal states give equal digests.
uint64_t state_digest(const GameState &state);
