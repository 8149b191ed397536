// One full world frame (the tick, the world updates, the camera's draws and the laser traces) on
// the shipped content: a typical eight-worm battle, and the worst cases with every pool full, one
// digging with the shipped weapon that digs most, one digging with every hole stamp. Every
// allocation made during the measured frames is counted and reported, and every figure is set
// against R (stretch_blit_reference.h) in the same run.
#include "bench_content.h"

#include "content/images.h"
#include "content/level.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"
#include "core/headless.h"
#include "core/message_log.h"
#include "record/replay.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"
#include "world/view_state.h"

#include "../tests/support/battle_script.h"
#include "stretch_blit_reference.h"

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// Allocation counting: malloc and friends are taken over here (glibc's own entry points do the
// work) and operator new is counted on top; only calls made while `counting` is set count.
namespace {
bool counting = false;
long mallocs = 0;
long news = 0;
} // namespace

extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void __libc_free(void *);
extern "C" void *malloc(size_t n) {
  if (counting)
    mallocs++;
  return __libc_malloc(n);
}
extern "C" void *calloc(size_t n, size_t size) {
  if (counting)
    mallocs++;
  return __libc_calloc(n, size);
}
extern "C" void *realloc(void *p, size_t n) {
  if (counting)
    mallocs++;
  return __libc_realloc(p, n);
}
void *operator new(size_t n) {
  if (counting)
    news++;
  void *p = __libc_malloc(n ? n : 1);
  if (!p)
    throw std::bad_alloc();
  return p;
}
void operator delete(void *p) noexcept { __libc_free(p); }
void operator delete(void *p, size_t) noexcept { __libc_free(p); }

namespace {

// Bytes in use by malloc, from glibc's own books: equal before and after the measured frames
// when nothing was kept.
size_t heap_in_use() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct FrameCounts {
  long frames = 0;
  long allocations = 0;
  long heap_growth = 0;
};

// One measured frame: the world's frame alone, as the game runs it, with the allocation counters
// on. Clearing the sound list belongs to the program, not the frame.
double timed_frame(const uint8_t *inputs, FrameCounts &c) {
  long before = mallocs + news;
  size_t heap = heap_in_use();
  counting = true;
  auto t0 = std::chrono::steady_clock::now();
  world_frame(inputs);
  auto t1 = std::chrono::steady_clock::now();
  counting = false;
  c.allocations += mallocs + news - before;
  c.heap_growth += static_cast<long>(heap_in_use()) - static_cast<long>(heap);
  c.frames++;
  clear_sound_requests();
  game.frame_counter++;
  return std::chrono::duration<double>(t1 - t0).count();
}

void report(benchmark::State &state, const FrameCounts &c) {
  state.counters["allocs/frame"] = c.frames ? static_cast<double>(c.allocations) / static_cast<double>(c.frames) : 0;
  state.counters["heap_growth"] = static_cast<double>(c.heap_growth);
}

int live_objects() {
  int n = 0;
  for (const WeaponObject &o : game.weapon_objects)
    n += o.alive;
  for (const Particle &p : game.particles)
    n += p.alive;
  for (const SpecialObject &s : game.special_objects)
    n += s.alive;
  return n;
}

bool start(const Recording &r, ReplayCursor &cursor) {
  char error[RECORDING_ERROR_BYTES];
  if (replay_start_match(r, cursor, error) != 0) {
    fprintf(stderr, "%s\n", error);
    return false;
  }
  clear_sound_requests();
  return true;
}

// Runs the recording's frames until frame_counter reaches `frame` (unmeasured).
void run_until(const Recording &r, ReplayCursor &cursor, int frame) {
  while (game.frame_counter < frame && replay_frame(r, cursor)) {
    clear_sound_requests();
    game.frame_counter++;
  }
}

// (a) A typical battle: eight worms on the Default level, Fire held in about a quarter of the
// control patterns, measured frame after frame as it goes on (after a warm-up of ten seconds).
void BM_WorldFrame_TypicalBattle(benchmark::State &state) {
  static Recording r = battle_recording("Default", 8, 60000, 4242, 1);
  ReplayCursor cursor;
  if (!start(r, cursor)) {
    state.SkipWithError("no match");
    return;
  }
  run_until(r, cursor, 400);
  FrameCounts counts;
  StretchBlitReference r_unit;
  long objects = 0;
  for (auto _ : state) {
    if (game.frame_counter % 2 != 0 && cursor.exchange >= recording_exchange_count(r)) {
      start(r, cursor);
      run_until(r, cursor, 400);
    }
    if (game.frame_counter % 2 != 0) {
      memcpy(cursor.table, recording_exchange(r, cursor.exchange), static_cast<size_t>(r.player_count));
      cursor.exchange++;
    }
    const double t = timed_frame(cursor.table, counts);
    state.SetIterationTime(t);
    r_unit.add(t);
    objects += live_objects();
  }
  report(state, counts);
  r_unit.report(state);
  state.counters["live_objects"] =
      counts.frames ? static_cast<double>(objects) / static_cast<double>(counts.frames) : 0;
}
BENCHMARK(BM_WorldFrame_TypicalBattle)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (b) The worst case: a heavy battle until its pools are busy, then every free slot of all three
// pools filled with a copy of a live object of the same pool, moved a little, so that all 512
// weapon objects, 2048 particles and 1024 special objects are alive; every worm alive and aiming
// a weapon with a laser sight. Every fourth weapon object lies still on diggable ground as a
// projectile that explodes there, so 128 explosions cut their holes in every measured frame: with
// the shipped weapon whose explosion digs most (b), or each with one of every hole stamp in turn
// (c), through a weapon and explosion made for each stamp from that one. Each measured frame
// starts from the same saved world (and level images).
struct WorstCase {
  std::unique_ptr<GameState> saved = std::make_unique<GameState>();
  BITMAP *image = nullptr, *material = nullptr;
  uint8_t inputs[MAX_PLAYERS] = {};
  bool ready = false;
};

template <typename T, int N> void fill_pool(T (&pool)[N], uint32_t &seed) {
  int live[N];
  int count = 0;
  for (int i = 0; i < N; i++)
    if (pool[i].alive)
      live[count++] = i;
  for (int i = 0; i < N; i++) {
    if (pool[i].alive)
      continue;
    seed = seed * 1664525u + 1013904223u;
    if (count > 0)
      pool[i] = pool[live[(seed >> 8) % static_cast<uint32_t>(count)]];
    pool[i].alive = 1;
  }
}

int digging_pixels(int stamp) {
  BITMAP *h = hole_stamp(stamp);
  int n = 0;
  for (int y = 0; h && y < HOLE_SIZE; y++)
    for (int x = 0; x < HOLE_SIZE; x++)
      n += getpixel(h, x, y) == 0xFFFFFF;
  return n;
}

// The shipped weapon that goes off where it lies whose explosion's stamp digs the most pixels.
int heaviest_digger() {
  int best = -1, most = 0;
  for (int n = 0; n < weapon_count; n++) {
    const WeaponDef &w = weapon_defs[n];
    const SpecialDef *s = special_def(w.Explosion);
    if (!w.ExplodeOnGround || !s)
      continue;
    int dug = digging_pixels(s->Hole);
    if (dug > most) {
      best = n;
      most = dug;
    }
  }
  return best;
}

// For case (c): one weapon and one explosion for each hole stamp, copies of the heaviest digger's
// with the stamp changed, added after the shipped definitions while the case runs. The first new
// weapon's number; -1 when the tables have no room.
struct AddedDefs {
  int weapons = 0, specials = 0;
};
int add_one_weapon_per_stamp(int digger, AddedDefs &added) {
  added = {weapon_count, special_count};
  if (weapon_count + hole_stamp_count > MAX_DEFINITIONS || special_count + hole_stamp_count > MAX_DEFINITIONS)
    return -1;
  const int first = weapon_count;
  for (int k = 0; k < hole_stamp_count; k++) {
    special_defs[special_count] = special_defs[weapon_defs[digger].Explosion];
    special_defs[special_count].Hole = k;
    weapon_defs[weapon_count] = weapon_defs[digger];
    weapon_defs[weapon_count].Explosion = special_count;
    special_count++;
    weapon_count++;
  }
  return first;
}
void remove_added(const AddedDefs &added) {
  for (int n = added.weapons; n < weapon_count; n++)
    weapon_defs[n] = WeaponDef{};
  for (int n = added.specials; n < special_count; n++)
    special_defs[n] = SpecialDef{};
  weapon_count = added.weapons;
  special_count = added.specials;
}

// The full-pool world of (b) and (c); `first_stamp_weapon` is -1 for (b), else the first of the
// weapons add_one_weapon_per_stamp made.
void make_worst_case(WorstCase &w, int first_stamp_weapon) {
  static Recording r = battle_recording("Default", 8, 4000, 99, 4);
  ReplayCursor cursor;
  if (!start(r, cursor))
    return;
  run_until(r, cursor, 1200);
  uint32_t seed = 7;
  fill_pool(game.weapon_objects, seed);
  fill_pool(game.particles, seed);
  fill_pool(game.special_objects, seed);
  // Diggable ground, sampled every few pixels.
  static int ground[4096][2];
  int ground_count = 0;
  for (int y = 4; y < level.Height - 4 && ground_count < 4096; y += 5)
    for (int x = 4 + (y % 3); x < level.Width - 4 && ground_count < 4096; x += 7)
      if ((material_at(x, y) & (MAT_DIGGABLE | MAT_OBJECT_SOLID)) == (MAT_DIGGABLE | MAT_OBJECT_SOLID)) {
        ground[ground_count][0] = x;
        ground[ground_count][1] = y;
        ground_count++;
      }
  const int digger = heaviest_digger();
  // The other copies spread out a little around their originals.
  for (int i = 0; i < MAX_WEAPON_OBJECTS; i++) {
    WeaponObject &o = game.weapon_objects[i];
    o.x += (i % 23 - 11) * 3000;
    o.y += (i % 17 - 8) * 3000;
    if (i % 4 == 0 && ground_count > 0 && digger >= 0) {
      // Lying still on the ground, it explodes in its first physics step.
      const int *g = ground[(i * 37) % ground_count];
      o.x = g[0] * 1000 + 500;
      o.y = g[1] * 1000 + 500;
      o.vx = o.vy = 0;
      o.born_at = game.frame_counter;
      o.def = static_cast<int16_t>(first_stamp_weapon < 0 ? digger : first_stamp_weapon + (i / 4) % hole_stamp_count);
    }
    o.px = o.x / 1000;
    o.py = o.y / 1000;
    o.prev_x = o.x;
    o.prev_y = o.y;
  }
  for (int i = 0; i < MAX_PARTICLES; i++) {
    Particle &p = game.particles[i];
    p.x += (i % 29 - 14) * 2000;
    p.y += (i % 19 - 9) * 2000;
    p.px = p.x / 1000;
    p.py = p.y / 1000;
    p.prev_x = p.x;
    p.prev_y = p.y;
  }
  // Every worm alive, each with a laser-sight weapon selected (slot 3 of both weapon sets).
  for (int i = 0; i < game.player_count; i++) {
    Worm &wm = game.worms[i];
    if (wm.health <= 0) {
      wm.health = 100;
      wm.x = (60 + 70 * i) * 1000;
      wm.y = 100 * 1000;
      wm.px = wm.x / 1000;
      wm.py = wm.y / 1000;
    }
    wm.current_slot = 3;
    w.inputs[i] = 0x02; // Fire held
  }
  *w.saved = game;
  w.image = create_bitmap_ex(32, level.image->w, level.image->h);
  w.material = create_bitmap_ex(32, level.material->w, level.material->h);
  blit(level.image, w.image, 0, 0, 0, 0, level.image->w, level.image->h);
  blit(level.material, w.material, 0, 0, 0, 0, level.material->w, level.material->h);
  w.ready = true;
}

WorstCase &worst_case() {
  static WorstCase w;
  if (!w.ready)
    make_worst_case(w, -1);
  return w;
}

void run_worst_case(benchmark::State &state, WorstCase &w) {
  if (!w.ready) {
    state.SkipWithError("no match");
    return;
  }
  FrameCounts counts;
  StretchBlitReference r_unit;
  long weapon_objects = 0, particles = 0, specials = 0, gone = 0, dug = 0;
  for (auto _ : state) {
    game = *w.saved;
    blit(w.image, level.image, 0, 0, 0, 0, w.image->w, w.image->h);
    blit(w.material, level.material, 0, 0, 0, 0, w.material->w, w.material->h);
    for (const WeaponObject &o : game.weapon_objects)
      weapon_objects += o.alive;
    for (const Particle &p : game.particles)
      particles += p.alive;
    for (const SpecialObject &s : game.special_objects)
      specials += s.alive;
    const double t = timed_frame(w.inputs, counts);
    state.SetIterationTime(t);
    r_unit.add(t);
    // What the frame did, counted outside the measured time: projectiles gone (exploded or
    // timed out) and material pixels dug away.
    for (int i = 0; i < MAX_WEAPON_OBJECTS; i++) {
      const WeaponObject &before = w.saved->weapon_objects[i], &after = game.weapon_objects[i];
      gone += !after.alive || after.born_at != before.born_at;
    }
    for (int y = 0; y < w.material->h; y++) {
      const uint32_t *a = reinterpret_cast<const uint32_t *>(w.material->line[y]);
      const uint32_t *b = reinterpret_cast<const uint32_t *>(level.material->line[y]);
      for (int x = 0; x < w.material->w; x++)
        dug += a[x] != b[x];
    }
  }
  report(state, counts);
  r_unit.report(state);
  double frames = counts.frames ? static_cast<double>(counts.frames) : 1;
  state.counters["wobj_gone"] = static_cast<double>(gone) / frames;
  state.counters["pixels_dug"] = static_cast<double>(dug) / frames;
  state.counters["weapon_objects"] = static_cast<double>(weapon_objects) / frames;
  state.counters["particles"] = static_cast<double>(particles) / frames;
  state.counters["specials"] = static_cast<double>(specials) / frames;
}

void BM_WorldFrame_WorstCase(benchmark::State &state) { run_worst_case(state, worst_case()); }
BENCHMARK(BM_WorldFrame_WorstCase)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WorldFrame_WorstCaseEveryStamp(benchmark::State &state) {
  AddedDefs added;
  const int first = add_one_weapon_per_stamp(heaviest_digger(), added);
  WorstCase w;
  if (first >= 0)
    make_worst_case(w, first);
  run_worst_case(state, w);
  state.counters["stamps"] = hole_stamp_count;
  remove_added(added);
  if (w.image)
    destroy_bitmap(w.image);
  if (w.material)
    destroy_bitmap(w.material);
}
BENCHMARK(BM_WorldFrame_WorstCaseEveryStamp)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The world's digest, which a peer writing the digest log takes after every frame: every field
// of every worm and pool slot, alive or not, so its cost does not depend on the battle (target:
// well under 1 ms of the 25 ms frame).
void BM_StateDigest(benchmark::State &state) {
  WorstCase &w = worst_case();
  if (!w.ready) {
    state.SkipWithError("no match");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(state_digest(*w.saved));
}
BENCHMARK(BM_StateDigest)->Unit(benchmark::kMicrosecond);

// The counters see a malloc and a new made while counting, or the zero they report means nothing.
bool counting_works() {
  counting = true;
  void *volatile p = malloc(24);
  int *volatile q = new int(5);
  counting = false;
  free(p);
  delete q;
  bool ok = mallocs >= 1 && news == 1;
  mallocs = news = 0;
  return ok;
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (!counting_works()) {
    fprintf(stderr, "allocation counting does not see allocations\n");
    return 1;
  }
  if (!bench_load_content())
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
