// Fuzz target: names and levels from the fuzzer through the recording's writer and back through
// both readers, the game's (from text and as a stream) and the summary the launcher lists from.
// Whatever the bytes, the recording is printable lines no longer than RECORDING_LINE_CHARS, and
// every reader gets back the very bytes it was given.
//
// Input: up to nine texts separated by zero bytes: the level, then the names of slots 0 to 7 (a
// missing name leaves its seat empty; slot 0 is always seated), each cut to 20 bytes; then two
// bytes of game type and teamplay, widened to 32 bits with the rest.
#include "content/level.h"
#include "record/recording.h"
#include "record/recording_summary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool same_players(const Recording &a, const Recording &b) {
  for (int i = 0; i < MAX_PLAYERS; i++) {
    const RecordedPlayer &p = a.players[i], &q = b.players[i];
    if (p.seated != q.seated || (p.seated && (strcmp(p.name, q.name) != 0 || p.team != q.team ||
                                              memcmp(p.weapons, q.weapons, WEAPON_SLOTS) != 0)))
      return false;
  }
  return true;
}

bool same(const Recording &a, const Recording &b) {
  return strcmp(a.level, b.level) == 0 && same_players(a, b) && a.player_count == b.player_count &&
         a.local_slot == b.local_slot && a.inputs == b.inputs && a.game_type == b.game_type &&
         a.teamplay == b.teamplay && a.has_game == b.has_game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Recording r, back;
  r = Recording{};
  std::string texts[1 + MAX_PLAYERS];
  int count = 0;
  size_t at = 0;
  while (count < 1 + MAX_PLAYERS && at < size) {
    const void *zero = memchr(data + at, 0, size - at);
    size_t end = zero ? static_cast<size_t>(static_cast<const uint8_t *>(zero) - data) : size;
    texts[count++].assign(reinterpret_cast<const char *>(data + at), end - at);
    at = end + 1;
  }
  uint32_t numbers = 0;
  for (int i = 0; i < 4 && at < size; i++)
    numbers = numbers << 8 | data[at++];
  snprintf(r.level, sizeof r.level, "%.*s", LEVEL_NAME_CHARS, texts[0].c_str());
  if (!level_name_is_safe(r.level))
    return 0; // no level the game could have loaded, nor so recorded
  for (int slot = 0; slot < MAX_PLAYERS; slot++) {
    if (slot > 0 && 1 + slot >= count)
      continue;
    RecordedPlayer &p = r.players[slot];
    p.seated = true;
    snprintf(p.name, sizeof p.name, "%.*s", NAME_CHARS, texts[1 + slot].c_str());
    p.team = static_cast<int8_t>(numbers >> slot);
    for (int k = 0; k < WEAPON_SLOTS; k++)
      p.weapons[k] = static_cast<int8_t>(numbers >> (slot + k));
    r.player_count = slot + 1;
  }
  r.local_slot = static_cast<int>(numbers % static_cast<uint32_t>(r.player_count));
  r.has_game = (numbers & 1) != 0;
  if (r.has_game) {
    r.game_type = static_cast<int32_t>(numbers);
    r.teamplay = static_cast<int32_t>(~numbers);
  }
  for (int i = 0; i < r.player_count; i++)
    r.inputs.push_back(static_cast<uint8_t>(numbers >> i));

  char *text = nullptr;
  size_t length = 0;
  FILE *f = open_memstream(&text, &length);
  write_recording(f, r);
  fclose(f);

  // Printable lines within the longest a reader takes.
  size_t line_start = 0;
  for (size_t i = 0; i < length; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      if (i - line_start > static_cast<size_t>(RECORDING_LINE_CHARS))
        abort();
      line_start = i + 1;
    } else if (c < 0x20 || c >= 0x7F) {
      abort();
    }
  }

  char error[RECORDING_ERROR_BYTES];
  if (parse_recording(text, length, back, error) != 0 || !same(r, back))
    abort();
  FILE *stream = fmemopen(text, length, "rb");
  if (read_recording_stream(stream, back, error) != 0 || !same(r, back))
    abort();
  fclose(stream);

  RecordingSummary summary;
  line_start = 0;
  for (size_t i = 0; i < length; i++)
    if (text[i] == '\n') {
      recording_summary_line(summary, text + line_start, i - line_start);
      line_start = i + 1;
    }
  if (!recording_summary_complete(summary) || strcmp(summary.level, r.level) != 0 || summary.exchanges != 1)
    abort();
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    if (summary.seated[slot] != r.players[slot].seated ||
        (summary.seated[slot] && strcmp(summary.names[slot], r.players[slot].name) != 0))
      abort();
  free(text);
  return 0;
}
