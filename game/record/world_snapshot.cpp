// The history of world snapshots: state records, and the level's tiles as they changed.
#include "record/world_snapshot.h"

#include "content/level.h"
#include "world/level_changes.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>

namespace {

// Keeps past worlds to return to: each snapshot owns a full copy of the game state, the view and
// the replay cursor, while the level's pixels are kept per tile and copied again only where they
// changed since the snapshot before. `base` is the snapshot that `level_changes` is counted from,
// so taking, passing and restoring each move it and clear the changes together. history_begin
// comes first, as it copies every tile; restoring then rewrites just the tiles that can differ.
constexpr int TILE_PIXELS = LEVEL_TILE * LEVEL_TILE;
static_assert(TILE_WORDS == 2 * TILE_PIXELS, "a block holds one tile of each image");
constexpr int BLOCKS_PER_CHUNK = 256; // 512 KB a chunk

bool direct_image(const BITMAP *b) {
  return b && bitmap_color_depth(const_cast<BITMAP *>(b)) == 32 && is_memory_bitmap(const_cast<BITMAP *>(b));
}

uint32_t *block_pixels(WorldHistory &h, int32_t block) {
  return h.chunks[static_cast<size_t>(block / BLOCKS_PER_CHUNK)].get() +
         static_cast<size_t>(block % BLOCKS_PER_CHUNK) * TILE_WORDS;
}

// Freed blocks are used first. Otherwise a chunk is added when the count reaches a multiple of
// 256: blocks 0 to 255 lie in chunk 0, and making block 256 adds chunk 1. Chunks are allocated
// separately, so earlier blocks' pixels stay in place.
int32_t new_block(WorldHistory &h) {
  if (!h.free_blocks.empty()) {
    int32_t b = h.free_blocks.back();
    h.free_blocks.pop_back();
    return b;
  }
  if (h.blocks_made % BLOCKS_PER_CHUNK == 0)
    h.chunks.push_back(std::make_unique<uint32_t[]>(static_cast<size_t>(BLOCKS_PER_CHUNK) * TILE_WORDS));
  return h.blocks_made++;
}

// The part of tile `t` inside the images.
struct TileRect {
  int x, y, w, h;
};

// Tiles at the right and bottom edges are cut to the image: with 16-pixel tiles and a width of
// 100, column 6 starts at 96 and is 4 wide.
TileRect tile_rect(int32_t t) {
  const LevelChanges &c = level_changes;
  TileRect r{(t % c.columns) * LEVEL_TILE, (t / c.columns) * LEVEL_TILE, 0, 0};
  r.w = std::min(LEVEL_TILE, c.width - r.x);
  r.h = std::min(LEVEL_TILE, c.height - r.y);
  return r;
}

void copy_tile_out(int32_t t, uint32_t *to) {
  TileRect r = tile_rect(t);
  size_t row = static_cast<size_t>(r.w) * sizeof(uint32_t);
  for (int j = 0; j < r.h; j++) {
    // Rows in a block are LEVEL_TILE words apart even for a cut tile, and the material's half
    // starts at TILE_PIXELS; copy_tile_in relies on the same layout.
    memcpy(to + j * LEVEL_TILE, reinterpret_cast<const uint32_t *>(level.image->line[r.y + j]) + r.x, row);
    memcpy(to + TILE_PIXELS + j * LEVEL_TILE, reinterpret_cast<const uint32_t *>(level.material->line[r.y + j]) + r.x,
           row);
  }
}

void copy_tile_in(int32_t t, const uint32_t *from) {
  TileRect r = tile_rect(t);
  size_t row = static_cast<size_t>(r.w) * sizeof(uint32_t);
  for (int j = 0; j < r.h; j++) {
    memcpy(reinterpret_cast<uint32_t *>(level.image->line[r.y + j]) + r.x, from + j * LEVEL_TILE, row);
    memcpy(reinterpret_cast<uint32_t *>(level.material->line[r.y + j]) + r.x, from + TILE_PIXELS + j * LEVEL_TILE, row);
  }
}

// The newest copy of tile `t` at or before `frame`; every tile has one at the first snapshot.
std::vector<TileCopy>::iterator copy_at(WorldHistory &h, int32_t t, int32_t frame) {
  std::vector<TileCopy> &list = h.copies[static_cast<size_t>(t)];
  // Needs the list ascending by frame. With copies at 0, 400 and 1200, frame 800 finds 1200 and
  // steps back to 400.
  auto after =
      std::upper_bound(list.begin(), list.end(), frame, [](int32_t f, const TileCopy &c) { return f < c.frame; });
  return after == list.begin() ? list.begin() : after - 1;
}

void free_copy(WorldHistory &h, int32_t t, std::vector<TileCopy>::iterator c) {
  h.free_blocks.push_back(c->block);
  h.copies[static_cast<size_t>(t)].erase(c);
}

// A snapshot record to fill: one given back by a forget or a thinning (a prediction takes one
// every frame), else a new one.
WorldSnapshot fresh_snapshot(std::vector<WorldSnapshot> &spare) {
  if (!spare.empty()) {
    WorldSnapshot s = std::move(spare.back());
    spare.pop_back();
    // A reused record still carries its old tile list; its state is overwritten by fill_snapshot.
    s.tiles.clear();
    return s;
  }
  WorldSnapshot s{};
  s.state = std::make_unique<GameState>();
  return s;
}

void fill_snapshot(WorldSnapshot &s, const ReplayCursor &cursor) {
  s.frame = game.frame_counter;
  *s.state = game;
  s.view = view;
  s.cursor = cursor;
}

// Snapshot `j` (neither the first nor the last) goes. Its copies that the next snapshot does not
// replace are the next one's now.
void drop_snapshot(WorldHistory &h, int j) {
  WorldSnapshot &gone = h.snapshots[static_cast<size_t>(j)];
  WorldSnapshot &next = h.snapshots[static_cast<size_t>(j + 1)];
  for (int32_t t : gone.tiles) {
    // This copy may be older than `gone` itself, if an earlier drop handed the tile on.
    auto mine = copy_at(h, t, gone.frame);
    auto newest = copy_at(h, t, next.frame);
    // A newer copy at `next` leaves this one unused. Otherwise the tile must be listed under
    // `next`, or a restore crossing that snapshot would miss the change.
    if (newest->frame > gone.frame)
      free_copy(h, t, mine);
    else
      next.tiles.push_back(t);
  }
  h.spare.push_back(std::move(gone));
  h.snapshots.erase(h.snapshots.begin() + j);
  if (h.base > j)
    h.base--;
}

} // namespace

int history_begin(WorldHistory &h, const ReplayCursor &cursor, int64_t byte_limit) {
  history_end(h);
  h.byte_limit = byte_limit;
  // Tiles are copied as raw 32-bit rows, and one rectangle serves both images, so both must be
  // direct and equal in size. On failure `base` stays -1, as history_end left it.
  if (!direct_image(level.image) || !direct_image(level.material) || level.image->w != level.material->w ||
      level.image->h != level.material->h)
    return 1;
  level_changes_begin(level.image->w, level.image->h);
  size_t tiles = level_changes.marked.size();
  h.copies.assign(tiles, {});
  h.picked.assign(tiles, 0);
  h.to_fix.reserve(tiles);
  WorldSnapshot first = fresh_snapshot(h.spare);
  fill_snapshot(first, cursor);
  for (size_t t = 0; t < tiles; t++) {
    int32_t b = new_block(h);
    copy_tile_out(static_cast<int32_t>(t), block_pixels(h, b));
    h.copies[t].push_back(TileCopy{first.frame, b});
    first.tiles.push_back(static_cast<int32_t>(t));
  }
  h.snapshots.push_back(std::move(first));
  h.base = 0;
  return 0;
}

void history_end(WorldHistory &h) {
  for (WorldSnapshot &s : h.snapshots)
    h.spare.push_back(std::move(s));
  // A few records stay for the next history; the rest go.
  if (h.spare.size() > 4)
    h.spare.resize(4);
  h.snapshots.clear();
  h.base = -1;
  h.copies.clear();
  h.chunks.clear();
  h.blocks_made = 0;
  h.free_blocks.clear();
  h.picked.clear();
  h.to_fix.clear();
  level_changes_stop();
}

int history_take(WorldHistory &h, const ReplayCursor &cursor) {
  int last = static_cast<int>(h.snapshots.size()) - 1;
  // The changed tiles are relative to `base`, so a new snapshot can only follow the newest one,
  // and its frame must be later to keep the searches' order.
  if (last < 0 || h.base != last || game.frame_counter <= h.snapshots.back().frame)
    return -1;
  WorldSnapshot s = fresh_snapshot(h.spare);
  fill_snapshot(s, cursor);
  s.tiles.assign(level_changes.changed.begin(), level_changes.changed.end());
  for (int32_t t : s.tiles) {
    int32_t b = new_block(h);
    copy_tile_out(t, block_pixels(h, b));
    h.copies[static_cast<size_t>(t)].push_back(TileCopy{s.frame, b});
  }
  level_changes_clear();
  h.snapshots.push_back(std::move(s));
  h.base = last + 1;
  return 0;
}

// For a world that has reached a kept snapshot's frame by running: its pixels already match, so
// only the reference point moves.
void history_pass(WorldHistory &h, int index) {
  if (index < 0 || index >= static_cast<int>(h.snapshots.size()))
    return;
  h.base = index;
  level_changes_clear();
}

void history_restore(WorldHistory &h, int index, ReplayCursor &cursor) {
  if (index < 0 || index >= static_cast<int>(h.snapshots.size()) || h.base < 0)
    return;
  const WorldSnapshot &s = h.snapshots[static_cast<size_t>(index)];
  // What differs between the world and the snapshot: the tiles changed since the base, and
  // those copied at the snapshots between the base and the one restored.
  h.to_fix.clear();
  auto pick = [&h](int32_t t) {
    if (!h.picked[static_cast<size_t>(t)]) {
      h.picked[static_cast<size_t>(t)] = 1;
      h.to_fix.push_back(t);
    }
  };
  for (int32_t t : level_changes.changed)
    pick(t);
  int lo = std::min(index, h.base), hi = std::max(index, h.base);
  // Either direction needs the same lists: between snapshots 2 and 5 they are those of 3, 4 and 5,
  // since each list tells what changed after the snapshot before it.
  for (int i = lo + 1; i <= hi; i++)
    for (int32_t t : h.snapshots[static_cast<size_t>(i)].tiles)
      pick(t);
  for (int32_t t : h.to_fix) {
    // The flags go back to 0 here, ready for the next restore.
    h.picked[static_cast<size_t>(t)] = 0;
    copy_tile_in(t, block_pixels(h, copy_at(h, t, s.frame)->block));
  }
  game = *s.state;
  // The followed slot belongs to whoever is watching, so it outlives the restored view.
  int32_t followed = view.local_slot;
  view = s.view;
  view.local_slot = followed;
  cursor = s.cursor;
  level_changes_clear();
  h.base = index;
}

int history_forget_after(WorldHistory &h, int index) {
  // A base beyond `index` would be removed, leaving the changes counted from nothing.
  if (index < 0 || h.base > index)
    return -1;
  int32_t kept = h.snapshots[static_cast<size_t>(index)].frame;
  while (static_cast<int>(h.snapshots.size()) > index + 1) {
    WorldSnapshot &gone = h.snapshots.back();
    for (int32_t t : gone.tiles) {
      std::vector<TileCopy> &list = h.copies[static_cast<size_t>(t)];
      // Several dropped snapshots may list the same tile; the first one met frees all its copies
      // later than `kept`.
      while (!list.empty() && list.back().frame > kept)
        free_copy(h, t, list.end() - 1);
    }
    h.spare.push_back(std::move(gone));
    h.snapshots.pop_back();
  }
  return 0;
}

// Snapshots at 0, 400 and 800 give index 1 for frame 799; a frame before the first gives 0.
int history_at_or_before(const WorldHistory &h, int32_t frame) {
  auto after = std::upper_bound(h.snapshots.begin(), h.snapshots.end(), frame,
                                [](int32_t f, const WorldSnapshot &s) { return f < s.frame; });
  return after == h.snapshots.begin() ? 0 : static_cast<int>(after - h.snapshots.begin()) - 1;
}

int64_t history_bytes(const WorldHistory &h) {
  // Free blocks are not counted, so thinning lowers the figure although the chunks stay allocated
  // until history_end.
  int64_t blocks = h.blocks_made - static_cast<int64_t>(h.free_blocks.size());
  return static_cast<int64_t>(h.snapshots.size()) * static_cast<int64_t>(sizeof(GameState)) +
         blocks * TILE_WORDS * static_cast<int64_t>(sizeof(uint32_t));
}

// Drops the odd indices, sparing the first, the last and the base: of 0 to 6, snapshots 5, 3 and 1
// go, which doubles the spacing. Passes repeat until the size fits or three or fewer remain.
int history_thin(WorldHistory &h) {
  int dropped = 0;
  while (history_bytes(h) > h.byte_limit && h.snapshots.size() > 3) {
    int before = dropped;
    // From the back, so that the indices still to visit stay where they are.
    for (int j = static_cast<int>(h.snapshots.size()) - 2; j >= 1; j--)
      if (j % 2 == 1 && j != h.base) {
        drop_snapshot(h, j);
        dropped++;
      }
    // With four snapshots and base 1 there is nothing to drop, and the loop would never end.
    if (dropped == before)
      break;
  }
  return dropped;
}
