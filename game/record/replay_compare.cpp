// Comparing two runs of a match: digests first (cheap, every frame), then the images at
// checkpoints, then the one frame where they part, field by field.
#include "record/replay_compare.h"

#include "content/level.h"
#include "core/settings.h"
#include "record/content_fingerprint.h"
#include "record/digest_log.h"
#include "record/replay.h"
#include "record/world_dump.h"
#include "world/game_state.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"
#include "world/state_fields.h"

#include <allegro.h>

#include <cinttypes>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// ---- running a recording

constexpr int CHECKPOINT = 16; // frames between the image checks of the first pass

struct Frame {
  uint64_t digest;
  uint32_t level_crc, material_crc; // at checkpoints only, else 0
};

// Runs `r` from its match start up to and including frame `last` (or its end), calling `seen`
// after every frame's update with frame_counter still that frame's number. Result 0, or 1 with
// the reason in `error`.
// `content`, when given, gets the fingerprint of the content as the match starts.
int run(const Recording &r, const Settings &loaded, int last, const std::function<void()> &seen,
        char error[RECORDING_ERROR_BYTES], ContentFingerprint *content = nullptr) {
  settings = loaded; // the game line of the run before does not carry over
  ReplayCursor cursor;
  if (replay_start_match(r, cursor, error) != 0)
    return 1;
  if (content)
    *content = content_fingerprint();
  clear_sound_requests();
  while (game.frame_counter <= last && replay_frame(r, cursor)) {
    seen();
    clear_sound_requests();
    game.frame_counter++;
  }
  return 0;
}

// ---- one frame's world, kept

struct Snapshot {
  GameState state;
  BITMAP *level_image = nullptr;
  BITMAP *material = nullptr;
};

BITMAP *copy_image(BITMAP *from) {
  if (!from)
    return nullptr;
  BITMAP *to = create_bitmap_ex(bitmap_color_depth(from), from->w, from->h);
  if (to)
    blit(from, to, 0, 0, 0, 0, from->w, from->h);
  return to;
}

void take_snapshot(Snapshot &s) {
  s.state = game;
  s.level_image = copy_image(level.image);
  s.material = copy_image(level.material);
}

void free_snapshot(Snapshot &s) {
  if (s.level_image)
    destroy_bitmap(s.level_image);
  if (s.material)
    destroy_bitmap(s.material);
  s.level_image = s.material = nullptr;
}

// ---- field by field

const char *record_label(const char *field_name) {
  if (strcmp(field_name, "worms") == 0)
    return "worm";
  if (strcmp(field_name, "weapon_objects") == 0)
    return "wobj";
  if (strcmp(field_name, "particles") == 0)
    return "part";
  if (strcmp(field_name, "special_objects") == 0)
    return "spec";
  if (strcmp(field_name, "worm_jumps") == 0)
    return "jump";
  return field_name;
}

// The fields of one record that differ; `prefix` names it ("worm 3 ").
int diff_record(FILE *out, const std::string &prefix, const void *a, const void *b,
                std::span<const StateField> fields) {
  int found = 0;
  for (const StateField &f : fields) {
    if (f.kind == FieldKind::in_use || f.kind == FieldKind::records)
      continue;
    if (f.kind == FieldKind::text) {
      const char *ta = static_cast<const char *>(a) + f.offset, *tb = static_cast<const char *>(b) + f.offset;
      if (strncmp(ta, tb, f.count) != 0) {
        fprintf(out, "%s%s: %.*s vs %.*s\n", prefix.c_str(), f.name, static_cast<int>(f.count), ta,
                static_cast<int>(f.count), tb);
        found++;
      }
      continue;
    }
    for (uint32_t i = 0; i < f.count; i++) {
      int32_t va = field_value(a, f, i), vb = field_value(b, f, i);
      if (va == vb)
        continue;
      if (f.count > 1)
        fprintf(out, "%s%s[%u]: %d vs %d\n", prefix.c_str(), f.name, i, va, vb);
      else
        fprintf(out, "%s%s: %d vs %d\n", prefix.c_str(), f.name, va, vb);
      found++;
    }
  }
  return found;
}

bool alive(const void *record, std::span<const StateField> fields) {
  for (const StateField &f : fields)
    if (f.kind == FieldKind::in_use)
      return field_value(record, f) != 0;
  return true; // worms have no such flag
}

int diff_state(FILE *out, const GameState &a, const GameState &b) {
  int found = diff_record(out, "", &a, &b, game_state_fields());
  int worm_slots = std::max(std::min(std::max(a.player_count, b.player_count), MAX_PLAYERS), 0);
  for (const StateField &f : game_state_fields()) {
    if (f.kind != FieldKind::records)
      continue;
    const char *label = record_label(f.name);
    bool worms = strcmp(f.name, "worms") == 0;
    uint32_t count = worms ? static_cast<uint32_t>(worm_slots) : f.count;
    for (uint32_t i = 0; i < count; i++) {
      const unsigned char *ra = reinterpret_cast<const unsigned char *>(&a) + f.offset + i * f.element_size;
      const unsigned char *rb = reinterpret_cast<const unsigned char *>(&b) + f.offset + i * f.element_size;
      bool la = alive(ra, f.element_fields), lb = alive(rb, f.element_fields);
      std::string prefix = std::string(label) + " " + std::to_string(i) + " ";
      if (la != lb) {
        fprintf(out, "%s %u: %s vs %s\n", label, i, la ? "live" : "free", lb ? "live" : "free");
        found++;
      } else if (la) {
        found += diff_record(out, prefix, ra, rb, f.element_fields);
      }
    }
  }
  return found;
}

int pixel_at(BITMAP *b, int x, int y) { return getpixel(b, x, y) & 0xFFFFFF; }

int diff_image(FILE *out, const char *what, BITMAP *a, BITMAP *b) {
  if (!a || !b || a->w != b->w || a->h != b->h) {
    fprintf(out, "%s: sizes differ\n", what);
    return 1;
  }
  long count = 0;
  int x0 = a->w, y0 = a->h, x1 = -1, y1 = -1, fx = 0, fy = 0;
  for (int y = 0; y < a->h; y++)
    for (int x = 0; x < a->w; x++) {
      if (pixel_at(a, x, y) == pixel_at(b, x, y))
        continue;
      if (count == 0) {
        fx = x;
        fy = y;
      }
      count++;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  if (count == 0)
    return 0;
  fprintf(out, "%s: %ld pixels differ within (%d,%d)-(%d,%d); the first (%d,%d): %06x vs %06x\n", what, count, x0, y0,
          x1, y1, fx, fy, pixel_at(a, fx, fy), pixel_at(b, fx, fy));
  return 1;
}

void print_fingerprint(FILE *out, const char *name, const ContentFingerprint &f) {
  fprintf(out, "%s %08x (definitions %08x rules %08x level %08x)", name, f.all, f.definitions, f.rules, f.level);
}

// What the headers say differently, the content first. Result: how many differences.
int compare_headers(FILE *out, const Recording &a, const Recording &b, const ContentFingerprint &here) {
  int found = 0;
  const std::pair<const char *, const Recording *> sides[2] = {{"A", &a}, {"B", &b}};
  char parts[48];
  if (a.has_content && b.has_content && !(a.content == b.content)) {
    fingerprint_difference(a.content, b.content, parts, sizeof parts);
    fprintf(out, "content: A and B were recorded with other content: %s differ; ", parts);
    print_fingerprint(out, "A", a.content);
    fputs(", ", out);
    print_fingerprint(out, "B", b.content);
    fputc('\n', out);
    found++;
  }
  for (const auto &[name, r] : sides)
    if (r->has_content && !(r->content == here)) {
      fingerprint_difference(r->content, here, parts, sizeof parts);
      fprintf(out, "content: %s was recorded with other content than this folder's: %s differ; ", name, parts);
      print_fingerprint(out, "recorded", r->content);
      fputs(", ", out);
      print_fingerprint(out, "here", here);
      fputc('\n', out);
      found++;
    }
  if (strcmp(a.level, b.level) != 0) {
    fprintf(out, "level: %s vs %s\n", a.level, b.level);
    found++;
  }
  if (a.player_count != b.player_count) {
    fprintf(out, "players: %d vs %d\n", a.player_count, b.player_count);
    found++;
  }
  if (a.has_game && b.has_game && (a.game_type != b.game_type || a.teamplay != b.teamplay)) {
    fprintf(out, "game: %d %d vs %d %d\n", a.game_type, a.teamplay, b.game_type, b.teamplay);
    found++;
  }
  for (int slot = 0; slot < MAX_PLAYERS; slot++) {
    const RecordedPlayer &pa = a.players[slot], &pb = b.players[slot];
    bool same = pa.seated == pb.seated && (!pa.seated || (strcmp(pa.name, pb.name) == 0 && pa.team == pb.team &&
                                                          memcmp(pa.weapons, pb.weapons, sizeof pa.weapons) == 0));
    if (!same) {
      fprintf(out, "player %d: seated differently, or with another name, team or weapons\n", slot);
      found++;
    }
  }
  return found;
}

std::string input_bytes(const Recording &r, int exchange) {
  std::string s;
  const uint8_t *t = recording_exchange(r, exchange);
  char hex[4];
  for (int i = 0; i < r.player_count; i++) {
    snprintf(hex, sizeof hex, i ? " %02x" : "%02x", t[i]);
    s += hex;
  }
  return s;
}

// The first exchange up to frame `frame` whose inputs or departures differ, if any.
void compare_inputs(FILE *out, const Recording &a, const Recording &b, int frame) {
  int exchanges = std::min(recording_exchange_count(a), recording_exchange_count(b));
  for (int e = 0; e < exchanges && 2 * e + 1 <= frame; e++) {
    std::string ia = input_bytes(a, e), ib = input_bytes(b, e);
    if (ia != ib) {
      fprintf(out, "exchange %d (frame %d) inputs: %s vs %s\n", e, 2 * e + 1, ia.c_str(), ib.c_str());
      return;
    }
  }
}

} // namespace

int compare_digest_logs(const std::string &a, const std::string &b, FILE *out, char error[RECORDING_ERROR_BYTES]) {
  error[0] = 0;
  std::vector<DigestLine> la, lb;
  if (!parse_digest_log(a, la, "A", error) || !parse_digest_log(b, lb, "B", error))
    return COMPARE_TROUBLE;
  size_t common = std::min(la.size(), lb.size());
  for (size_t i = 0; i < common; i++) {
    if (la[i].frame != lb[i].frame) {
      fprintf(out, "line %zu: frame %ld vs frame %ld\n", i + 1, la[i].frame, lb[i].frame);
      return COMPARE_DIFFERENT;
    }
    if (la[i].digest != lb[i].digest) {
      fprintf(out, "frame %ld: digest %016" PRIx64 " vs %016" PRIx64 "\n", la[i].frame, la[i].digest, lb[i].digest);
      return COMPARE_DIFFERENT;
    }
  }
  if (la.size() != lb.size())
    fprintf(out, "A runs %zu frames, B %zu; the first %zu agree\n", la.size(), lb.size(), common);
  else
    fprintf(out, "no difference in %zu frames\n", common);
  return COMPARE_SAME;
}

int compare_recordings(const Recording &a, const Recording &b, FILE *out, char error[RECORDING_ERROR_BYTES]) {
  error[0] = 0;
  const Settings loaded = settings;
  const int end = std::numeric_limits<int>::max();

  // First pass: every frame's digest, the images at checkpoints.
  std::vector<Frame> runs[2];
  const Recording *recs[2] = {&a, &b};
  ContentFingerprint here{};
  for (int k = 0; k < 2; k++) {
    std::vector<Frame> &frames = runs[k];
    if (run(
            *recs[k], loaded, end,
            [&] {
              Frame f{state_digest(game), 0, 0};
              if (game.frame_counter % CHECKPOINT == 0) {
                f.level_crc = image_crc(level.image);
                f.material_crc = image_crc(level.material);
              }
              frames.push_back(f);
            },
            error, k == 0 ? &here : nullptr) != 0)
      return COMPARE_TROUBLE;
  }
  int header_differences = compare_headers(out, a, b, here);
  const int common = static_cast<int>(std::min(runs[0].size(), runs[1].size()));
  int digest_at = end, image_checkpoint = end;
  for (int f = 0; f < common && digest_at == end; f++)
    if (runs[0][f].digest != runs[1][f].digest)
      digest_at = f;
  for (int f = 0; f < common && image_checkpoint == end; f += CHECKPOINT)
    if (runs[0][f].level_crc != runs[1][f].level_crc || runs[0][f].material_crc != runs[1][f].material_crc)
      image_checkpoint = f;
  // The images may have parted after the last checkpoint: check the last common frame too.
  int last_image_crc[2][2] = {};
  if (image_checkpoint == end && digest_at == end && common > 0) {
    for (int k = 0; k < 2; k++)
      if (run(
              *recs[k], loaded, common - 1,
              [&] {
                if (game.frame_counter == common - 1) {
                  last_image_crc[k][0] = static_cast<int>(image_crc(level.image));
                  last_image_crc[k][1] = static_cast<int>(image_crc(level.material));
                }
              },
              error) != 0)
        return COMPARE_TROUBLE;
    if (last_image_crc[0][0] != last_image_crc[1][0] || last_image_crc[0][1] != last_image_crc[1][1])
      image_checkpoint = common - 1;
  }
  if (runs[0].size() != runs[1].size())
    fprintf(out, "A runs %zu frames, B %zu; compared the first %d\n", runs[0].size(), runs[1].size(), common);
  int until = std::min(digest_at, image_checkpoint);
  if (until == end) {
    fprintf(out, "no difference in %d frames\n", common);
    return header_differences ? COMPARE_DIFFERENT : COMPARE_SAME;
  }

  // Second pass: the frame exactly, between the last checkpoint whose images agreed and `until`.
  int from = until == 0 ? 0 : ((until - 1) / CHECKPOINT) * CHECKPOINT + 1;
  std::vector<std::pair<uint32_t, uint32_t>> window[2];
  for (int k = 0; k < 2; k++)
    if (run(
            *recs[k], loaded, until,
            [&] {
              if (game.frame_counter >= from)
                window[k].emplace_back(image_crc(level.image), image_crc(level.material));
            },
            error) != 0)
      return COMPARE_TROUBLE;
  int parted = until;
  for (int f = from; f < until; f++)
    if (window[0][static_cast<size_t>(f - from)] != window[1][static_cast<size_t>(f - from)]) {
      parted = f;
      break;
    }

  // Third pass: the worlds after that frame, field by field.
  static Snapshot snaps[2];
  for (int k = 0; k < 2; k++)
    if (run(
            *recs[k], loaded, parted,
            [&] {
              if (game.frame_counter == parted)
                take_snapshot(snaps[k]);
            },
            error) != 0)
      return COMPARE_TROUBLE;
  fprintf(out, "frame %d: the worlds differ (digest %016" PRIx64 " vs %016" PRIx64 ")\n", parted,
          runs[0][static_cast<size_t>(parted)].digest, runs[1][static_cast<size_t>(parted)].digest);
  compare_inputs(out, a, b, parted);
  diff_state(out, snaps[0].state, snaps[1].state);
  diff_image(out, "level image", snaps[0].level_image, snaps[1].level_image);
  diff_image(out, "material image", snaps[0].material, snaps[1].material);
  for (Snapshot &s : snaps)
    free_snapshot(s);
  return COMPARE_DIFFERENT;
}
