// Fuzz target: the recording reader fed arbitrary text. Whatever it accepts is within bounds, and
// writing it out and reading that back gives the same recording.
#include "record/recording.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void check(const Recording &r) {
  if (r.player_count < 1 || r.player_count > MAX_PLAYERS || r.local_slot < 0 || r.local_slot >= MAX_PLAYERS)
    abort();
  if (r.inputs.size() % static_cast<size_t>(r.player_count) != 0)
    abort();
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (!r.players[i].seated)
      continue;
    if (i >= r.player_count || memchr(r.players[i].name, 0, NAME_BYTES) == nullptr)
      abort();
  }
  for (const RecordedQuit &q : r.quits)
    if (q.slot < 0 || q.slot >= r.player_count || q.exchange < 0 || q.exchange > recording_exchange_count(r))
      abort();
  if (memchr(r.level, 0, LEVEL_NAME_BYTES) == nullptr || memchr(r.date, 0, RECORDING_TEXT_BYTES) == nullptr ||
      memchr(r.version, 0, RECORDING_TEXT_BYTES) == nullptr)
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Recording r, back;
  char error[RECORDING_ERROR_BYTES];
  if (parse_recording(reinterpret_cast<const char *>(data), size, r, error) != 0) {
    if (memchr(error, 0, sizeof error) == nullptr || error[0] == 0)
      abort();
    return 0;
  }
  check(r);
  char *text = nullptr;
  size_t length = 0;
  FILE *f = open_memstream(&text, &length);
  write_recording(f, r);
  fclose(f);
  bool same = parse_recording(text, length, back, error) == 0 && back.player_count == r.player_count &&
              back.local_slot == r.local_slot && back.inputs == r.inputs && strcmp(back.level, r.level) == 0 &&
              back.quits.size() == r.quits.size() && back.has_game == r.has_game && back.game_type == r.game_type &&
              back.teamplay == r.teamplay && strcmp(back.date, r.date) == 0 && strcmp(back.version, r.version) == 0 &&
              back.has_content == r.has_content && back.content == r.content;
  for (int i = 0; same && i < MAX_PLAYERS; i++)
    same = back.players[i].seated == r.players[i].seated &&
           (!r.players[i].seated || (back.players[i].team == r.players[i].team &&
                                     memcmp(back.players[i].weapons, r.players[i].weapons, WEAPON_SLOTS) == 0));
  free(text);
  if (!same)
    abort();
  return 0;
}
