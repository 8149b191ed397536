// Comparing two runs of a match: digests first (cheap, every frame), then the images at
// checkpoints, then the one frame where they part, field by field.
#include "record/replay_compare.h"

#include "content/level.h"
#include "core/message_log.h"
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

// Runs `recording` from its match start up to and including frame `last` (or its end), calling `seen`
// after every frame's update with frame_counter still that frame's number. Result 0, or 1 with
// the reason in `error`.
// `content`, when given, gets the fingerprint of the content as the match starts.
int run(const Recording &recording, const Settings &loaded, int last, const std::function<void()> &seen,
        char error[RECORDING_ERROR_BYTES], ContentFingerprint *content = nullptr) {
  settings = loaded; // the game line of the run before does not carry over
  ReplayCursor cursor;
  if (replay_start_match(recording, cursor, error) != 0)
    return 1;
  if (content)
    *content = content_fingerprint();
  clear_sound_requests();
  while (game.frame_counter <= last && replay_frame(recording, cursor)) {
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

void take_snapshot(Snapshot &snapshot) {
  snapshot.state = game;
  snapshot.level_image = copy_image(level.image);
  snapshot.material = copy_image(level.material);
}

void free_snapshot(Snapshot &snapshot) {
  if (snapshot.level_image)
    destroy_bitmap(snapshot.level_image);
  if (snapshot.material)
    destroy_bitmap(snapshot.material);
  snapshot.level_image = snapshot.material = nullptr;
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

// A text of the world or a recording (at most `width` bytes), as a terminal may be shown it.
std::string shown_text(const char *text, size_t width) {
  char bounded[64];
  size_t n = strnlen(text, width < sizeof bounded ? width : sizeof bounded - 1);
  memcpy(bounded, text, n);
  bounded[n] = 0;
  char out[2 * sizeof bounded];
  log_sanitize_for_terminal(bounded, out, sizeof out);
  return out;
}

// The fields of one record that differ; `prefix` names it ("worm 3 ").
int diff_record(FILE *out, const std::string &prefix, const void *record_a, const void *record_b,
                std::span<const StateField> fields) {
  int found = 0;
  for (const StateField &field : fields) {
    if (field.kind == FieldKind::in_use || field.kind == FieldKind::records)
      continue;
    if (field.kind == FieldKind::text) {
      const char *text_a = static_cast<const char *>(record_a) + field.offset;
      const char *text_b = static_cast<const char *>(record_b) + field.offset;
      if (strncmp(text_a, text_b, field.count) != 0) {
        fprintf(out, "%s%s: %s vs %s\n", prefix.c_str(), field.name, shown_text(text_a, field.count).c_str(),
                shown_text(text_b, field.count).c_str());
        found++;
      }
      continue;
    }
    for (uint32_t i = 0; i < field.count; i++) {
      int32_t value_a = field_value(record_a, field, i), value_b = field_value(record_b, field, i);
      if (value_a == value_b)
        continue;
      if (field.count > 1)
        fprintf(out, "%s%s[%u]: %d vs %d\n", prefix.c_str(), field.name, i, value_a, value_b);
      else
        fprintf(out, "%s%s: %d vs %d\n", prefix.c_str(), field.name, value_a, value_b);
      found++;
    }
  }
  return found;
}

bool alive(const void *record, std::span<const StateField> fields) {
  for (const StateField &field : fields)
    if (field.kind == FieldKind::in_use)
      return field_value(record, field) != 0;
  return true; // worms have no such flag
}

int diff_state(FILE *out, const GameState &state_a, const GameState &state_b) {
  int found = diff_record(out, "", &state_a, &state_b, game_state_fields());
  int worm_slots = std::max(std::min(std::max(state_a.player_count, state_b.player_count), MAX_PLAYERS), 0);
  for (const StateField &field : game_state_fields()) {
    if (field.kind != FieldKind::records)
      continue;
    const char *label = record_label(field.name);
    bool worms = strcmp(field.name, "worms") == 0;
    uint32_t count = worms ? static_cast<uint32_t>(worm_slots) : field.count;
    for (uint32_t i = 0; i < count; i++) {
      const size_t at = field.offset + i * field.element_size;
      const unsigned char *record_a = reinterpret_cast<const unsigned char *>(&state_a) + at;
      const unsigned char *record_b = reinterpret_cast<const unsigned char *>(&state_b) + at;
      bool live_a = alive(record_a, field.element_fields), live_b = alive(record_b, field.element_fields);
      std::string prefix = std::string(label) + " " + std::to_string(i) + " ";
      if (live_a != live_b) {
        fprintf(out, "%s %u: %s vs %s\n", label, i, live_a ? "live" : "free", live_b ? "live" : "free");
        found++;
      } else if (live_a) {
        found += diff_record(out, prefix, record_a, record_b, field.element_fields);
      }
    }
  }
  return found;
}

int pixel_at(BITMAP *image, int x, int y) { return getpixel(image, x, y) & 0xFFFFFF; }

int diff_image(FILE *out, const char *what, BITMAP *image_a, BITMAP *image_b) {
  if (!image_a || !image_b || image_a->w != image_b->w || image_a->h != image_b->h) {
    fprintf(out, "%s: sizes differ\n", what);
    return 1;
  }
  long count = 0;
  int left = image_a->w, top = image_a->h, right = -1, bottom = -1, first_x = 0, first_y = 0;
  for (int y = 0; y < image_a->h; y++)
    for (int x = 0; x < image_a->w; x++) {
      if (pixel_at(image_a, x, y) == pixel_at(image_b, x, y))
        continue;
      if (count == 0) {
        first_x = x;
        first_y = y;
      }
      count++;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  if (count == 0)
    return 0;
  fprintf(out, "%s: %ld pixels differ within (%d,%d)-(%d,%d); the first (%d,%d): %06x vs %06x\n", what, count, left,
          top, right, bottom, first_x, first_y, pixel_at(image_a, first_x, first_y),
          pixel_at(image_b, first_x, first_y));
  return 1;
}

void print_fingerprint(FILE *out, const char *name, const ContentFingerprint &fingerprint) {
  fprintf(out, "%s %08x (definitions %08x rules %08x level %08x)", name, fingerprint.all, fingerprint.definitions,
          fingerprint.rules, fingerprint.level);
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
  for (const auto &[name, recording] : sides)
    if (recording->has_content && !(recording->content == here)) {
      fingerprint_difference(recording->content, here, parts, sizeof parts);
      fprintf(out, "content: %s was recorded with other content than this folder's: %s differ; ", name, parts);
      print_fingerprint(out, "recorded", recording->content);
      fputs(", ", out);
      print_fingerprint(out, "here", here);
      fputc('\n', out);
      found++;
    }
  if (strcmp(a.level, b.level) != 0) {
    fprintf(out, "level: %s vs %s\n", shown_text(a.level, sizeof a.level).c_str(),
            shown_text(b.level, sizeof b.level).c_str());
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
    const RecordedPlayer &player_a = a.players[slot], &player_b = b.players[slot];
    bool same = player_a.seated == player_b.seated &&
                (!player_a.seated || (strcmp(player_a.name, player_b.name) == 0 && player_a.team == player_b.team &&
                                      memcmp(player_a.weapons, player_b.weapons, sizeof player_a.weapons) == 0));
    if (!same) {
      fprintf(out, "player %d: seated differently, or with another name, team or weapons\n", slot);
      found++;
    }
  }
  return found;
}

std::string input_bytes(const Recording &recording, int exchange) {
  std::string text;
  const uint8_t *table = recording_exchange(recording, exchange);
  char hex[4];
  for (int i = 0; i < recording.player_count; i++) {
    snprintf(hex, sizeof hex, i ? " %02x" : "%02x", table[i]);
    text += hex;
  }
  return text;
}

// The first exchange up to frame `frame` whose inputs or departures differ, if any.
void compare_inputs(FILE *out, const Recording &a, const Recording &b, int frame) {
  int exchanges = std::min(recording_exchange_count(a), recording_exchange_count(b));
  for (int exchange = 0; exchange < exchanges && 2 * exchange + 1 <= frame; exchange++) {
    std::string inputs_a = input_bytes(a, exchange), inputs_b = input_bytes(b, exchange);
    if (inputs_a != inputs_b) {
      fprintf(out, "exchange %d (frame %d) inputs: %s vs %s\n", exchange, 2 * exchange + 1, inputs_a.c_str(),
              inputs_b.c_str());
      return;
    }
  }
}

// ---- the passes

constexpr int NO_FRAME = std::numeric_limits<int>::max(); // no frame found: the runs agree

// The two recordings and the settings every run starts from.
struct Sides {
  const Recording *recording[2];
  Settings loaded;
};

// First pass: every frame's digest of each side, the images at checkpoints; `here` gets the
// content's fingerprint as A's match starts. Result 0, or 1 with the reason in `error`.
int digest_pass(const Sides &sides, std::vector<Frame> frames[2], ContentFingerprint &here,
                char error[RECORDING_ERROR_BYTES]) {
  for (int side = 0; side < 2; side++) {
    std::vector<Frame> &seen = frames[side];
    auto keep_frame = [&] {
      Frame frame{state_digest(game), 0, 0};
      if (game.frame_counter % CHECKPOINT == 0) {
        frame.level_crc = image_crc(level.image);
        frame.material_crc = image_crc(level.material);
      }
      seen.push_back(frame);
    };
    if (run(*sides.recording[side], sides.loaded, NO_FRAME, keep_frame, error, side == 0 ? &here : nullptr) != 0)
      return 1;
  }
  return 0;
}

// The first of the `common` frames whose digests differ, or the first checkpoint whose images
// do, whichever comes first; NO_FRAME when neither.
int first_difference_seen(const std::vector<Frame> frames[2], int common) {
  int digest_at = NO_FRAME, images_at = NO_FRAME;
  for (int frame = 0; frame < common && digest_at == NO_FRAME; frame++)
    if (frames[0][frame].digest != frames[1][frame].digest)
      digest_at = frame;
  for (int frame = 0; frame < common && images_at == NO_FRAME; frame += CHECKPOINT)
    if (frames[0][frame].level_crc != frames[1][frame].level_crc ||
        frames[0][frame].material_crc != frames[1][frame].material_crc)
      images_at = frame;
  return std::min(digest_at, images_at);
}

// The images may have parted after the last checkpoint: whether they differ after `last`, the
// last common frame. Result 0, or 1 with the reason in `error`.
int last_images_pass(const Sides &sides, int last, bool &differ, char error[RECORDING_ERROR_BYTES]) {
  uint32_t crcs[2][2] = {};
  for (int side = 0; side < 2; side++) {
    auto keep_last = [&] {
      if (game.frame_counter == last) {
        crcs[side][0] = image_crc(level.image);
        crcs[side][1] = image_crc(level.material);
      }
    };
    if (run(*sides.recording[side], sides.loaded, last, keep_last, error) != 0)
      return 1;
  }
  differ = crcs[0][0] != crcs[1][0] || crcs[0][1] != crcs[1][1];
  return 0;
}

// Second pass: the images frame by frame from the checkpoint after the last one that agreed up to
// `until`, where the first pass saw them part; `parted` gets the first frame whose images
// differ, or `until`. Result 0, or 1 with the reason in `error`.
int exact_frame_pass(const Sides &sides, int until, int &parted, char error[RECORDING_ERROR_BYTES]) {
  const int from = until == 0 ? 0 : ((until - 1) / CHECKPOINT) * CHECKPOINT + 1;
  std::vector<std::pair<uint32_t, uint32_t>> crcs[2];
  for (int side = 0; side < 2; side++) {
    auto keep_images = [&] {
      if (game.frame_counter >= from)
        crcs[side].emplace_back(image_crc(level.image), image_crc(level.material));
    };
    if (run(*sides.recording[side], sides.loaded, until, keep_images, error) != 0)
      return 1;
  }
  parted = until;
  for (int frame = from; frame < until; frame++)
    if (crcs[0][static_cast<size_t>(frame - from)] != crcs[1][static_cast<size_t>(frame - from)]) {
      parted = frame;
      break;
    }
  return 0;
}

// Third pass: each side's world and images after frame `parted`. Result 0, or 1 with the reason
// in `error`.
int snapshot_pass(const Sides &sides, int parted, Snapshot snapshots[2], char error[RECORDING_ERROR_BYTES]) {
  for (int side = 0; side < 2; side++) {
    auto keep_world = [&] {
      if (game.frame_counter == parted)
        take_snapshot(snapshots[side]);
    };
    if (run(*sides.recording[side], sides.loaded, parted, keep_world, error) != 0)
      return 1;
  }
  return 0;
}

// What differs after frame `parted`: its digests, the exchange before it whose inputs differ,
// every differing field of the worlds, and the images' changed pixels.
void report_parting(FILE *out, const Sides &sides, int parted, const std::vector<Frame> frames[2],
                    const Snapshot snapshots[2]) {
  fprintf(out, "frame %d: the worlds differ (digest %016" PRIx64 " vs %016" PRIx64 ")\n", parted,
          frames[0][static_cast<size_t>(parted)].digest, frames[1][static_cast<size_t>(parted)].digest);
  compare_inputs(out, *sides.recording[0], *sides.recording[1], parted);
  diff_state(out, snapshots[0].state, snapshots[1].state);
  diff_image(out, "level image", snapshots[0].level_image, snapshots[1].level_image);
  diff_image(out, "material image", snapshots[0].material, snapshots[1].material);
}

} // namespace

int compare_digest_logs(const std::string &a, const std::string &b, FILE *out, char error[RECORDING_ERROR_BYTES]) {
  error[0] = 0;
  std::vector<DigestLine> lines_a, lines_b;
  if (!parse_digest_log(a, lines_a, "A", error) || !parse_digest_log(b, lines_b, "B", error))
    return COMPARE_TROUBLE;
  size_t common = std::min(lines_a.size(), lines_b.size());
  for (size_t i = 0; i < common; i++) {
    const DigestLine &line_a = lines_a[i], &line_b = lines_b[i];
    if (line_a.frame != line_b.frame) {
      fprintf(out, "line %zu: frame %ld vs frame %ld\n", i + 1, line_a.frame, line_b.frame);
      return COMPARE_DIFFERENT;
    }
    if (line_a.digest != line_b.digest) {
      fprintf(out, "frame %ld: digest %016" PRIx64 " vs %016" PRIx64 "\n", line_a.frame, line_a.digest, line_b.digest);
      return COMPARE_DIFFERENT;
    }
  }
  if (lines_a.size() != lines_b.size())
    fprintf(out, "A runs %zu frames, B %zu; the first %zu agree\n", lines_a.size(), lines_b.size(), common);
  else
    fprintf(out, "no difference in %zu frames\n", common);
  return COMPARE_SAME;
}

int compare_recordings(const Recording &a, const Recording &b, FILE *out, char error[RECORDING_ERROR_BYTES]) {
  error[0] = 0;
  const Sides sides{{&a, &b}, settings};
  std::vector<Frame> frames[2];
  ContentFingerprint here{};
  if (digest_pass(sides, frames, here, error) != 0)
    return COMPARE_TROUBLE;
  int header_differences = compare_headers(out, a, b, here);
  const int common = static_cast<int>(std::min(frames[0].size(), frames[1].size()));
  int until = first_difference_seen(frames, common);
  if (until == NO_FRAME && common > 0) {
    bool last_differ = false;
    if (last_images_pass(sides, common - 1, last_differ, error) != 0)
      return COMPARE_TROUBLE;
    if (last_differ)
      until = common - 1;
  }
  if (frames[0].size() != frames[1].size())
    fprintf(out, "A runs %zu frames, B %zu; compared the first %d\n", frames[0].size(), frames[1].size(), common);
  if (until == NO_FRAME) {
    fprintf(out, "no difference in %d frames\n", common);
    return header_differences ? COMPARE_DIFFERENT : COMPARE_SAME;
  }
  int parted = until;
  if (exact_frame_pass(sides, until, parted, error) != 0)
    return COMPARE_TROUBLE;
  static Snapshot snapshots[2]; // two whole worlds: too large for the stack
  int result = snapshot_pass(sides, parted, snapshots, error) != 0 ? COMPARE_TROUBLE : COMPARE_DIFFERENT;
  if (result == COMPARE_DIFFERENT)
    report_parting(out, sides, parted, frames, snapshots);
  for (Snapshot &snapshot : snapshots)
    free_snapshot(snapshot);
  return result;
}
