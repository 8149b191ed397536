// Snapshots of the world, kept as a history that any of them can be restored from: the state
// record, what this peer sees of it (ViewState), where the replay stood, and the level and
// material images.
//
// The images are kept in tiles (level_changes): the first snapshot copies every tile, each later
// one only the tiles the world changed since the one before; a tile at any snapshot is its newest
// copy at or before it. So a snapshot costs the state record (about 130 KB) and the tiles that
// changed, and a restore the state record and the tiles that differ between the world as it
// stands and the snapshot.
//
// The history stands on one snapshot at a time, its base: the world is the base snapshot plus
// the changes logged since. A snapshot is taken only beyond the last one, with the base the last;
// running again through frames the history already holds, the caller passes each snapshot as its
// frame comes round (history_pass), which is then the base.
#pragma once

#include "record/replay.h"
#include "world/game_state.h"
#include "world/view_state.h"

#include <cstdint>
#include <memory>
#include <vector>

// Per tile: the level image's pixels, then the material's, LEVEL_TILE rows of LEVEL_TILE each.
constexpr int TILE_WORDS = 2 * 16 * 16;

struct WorldSnapshot {
  int32_t frame; // game.frame_counter when it was taken
  std::unique_ptr<GameState> state;
  ViewState view;
  ReplayCursor cursor;
  std::vector<int32_t> tiles; // tiles copied at this snapshot (every one at the first)
};

struct TileCopy {
  int32_t frame; // the snapshot's frame
  int32_t block; // where its pixels are
};

struct WorldHistory {
  std::vector<WorldSnapshot> snapshots;      // by frame, ascending
  int32_t base = -1;                         // the snapshot the world stands on; -1 before history_begin
  std::vector<std::vector<TileCopy>> copies; // per tile, by frame, ascending
  // Tile pixels, TILE_WORDS a block, in chunks that never move.
  std::vector<std::unique_ptr<uint32_t[]>> chunks;
  int32_t blocks_made = 0;
  std::vector<int32_t> free_blocks;
  std::vector<uint8_t> picked;      // per tile, for one restore
  std::vector<int32_t> to_fix;      // the tiles one restore copies back
  int64_t byte_limit = 0;           // history_thin keeps the history within it, where it can
  std::vector<WorldSnapshot> spare; // records given back, filled again by the next takes
};

// What a history may hold before it is thinned: a 20-minute battle of eight that digs all the
// time keeps a snapshot about every 20 s within it.
constexpr int64_t HISTORY_BYTES_DEFAULT = 64LL << 20;

// Begins a history on the world as it stands (a match start): its first snapshot, of every tile,
// and the level's change log begun. Result 0, or 1 when the level has no 32-bit level and material
// images of one size (nothing can be kept then).
int history_begin(WorldHistory &h, const ReplayCursor &cursor, int64_t byte_limit = HISTORY_BYTES_DEFAULT);
// Ends it: everything freed, the change log stopped.
void history_end(WorldHistory &h);

// Takes a snapshot of the world at game.frame_counter. The base must be the last snapshot and the
// frame beyond it: result 0, else -1 (nothing taken).
int history_take(WorldHistory &h, const ReplayCursor &cursor);
// The world has run again up to snapshot `index` (base + 1, at its frame): it is the base now.
void history_pass(WorldHistory &h, int index);
// Restores snapshot `index`: the world, the view but its local slot (whom this peer follows),
// and `cursor`. It is then the base.
void history_restore(WorldHistory &h, int index, ReplayCursor &cursor);
// Forgets every snapshot after `index`, whose frames will run differently (prediction). The base
// must not be after it: result 0, else -1 (nothing forgotten).
int history_forget_after(WorldHistory &h, int index);

// The last snapshot at or before `frame` (the first when none is).
int history_at_or_before(const WorldHistory &h, int32_t frame);
// Bytes the history holds: its state records and its tiles.
int64_t history_bytes(const WorldHistory &h);
// While the history holds more than its limit, every other snapshot but the first, the base and
// the last is dropped (their tiles kept where a later snapshot still needs them). Result: how many
// were dropped.
int history_thin(WorldHistory &h);
