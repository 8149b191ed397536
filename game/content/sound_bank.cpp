// The sound bank on Allegro samples.
#include "content/sound_bank.h"

#include "core/config.h"
#include "core/message_log.h"

#include <allegro.h>

#include <cstdio>
#include <vector>

namespace {

// Indexed by sound number: each number 0 to SoundCount - 1 has exactly one entry, so the
// entry a lookup finds is the one with that number.
std::vector<SAMPLE *> bank;

struct History {
  PlayedSound plays[SOUND_HISTORY];
  int first, count;
};
History history;

void remember(int number, int volume) {
  int at = (history.first + history.count) % SOUND_HISTORY;
  if (history.count == SOUND_HISTORY)
    history.first = (history.first + 1) % SOUND_HISTORY;
  else
    history.count++;
  history.plays[at] = PlayedSound{number, volume};
}

} // namespace

int load_sound_bank() {
  free_sound_bank();
  int configured = config_int("Weapons", "SoundCount", 0);
  // A typing slip in the count must not exhaust memory; far more sounds than any content uses.
  int count = configured < 0 ? 0 : (configured > MAX_SOUNDS ? MAX_SOUNDS : configured);
  bank.assign(static_cast<size_t>(count), nullptr);
  for (int n = 0; n < count; n++) {
    char section[32];
    snprintf(section, sizeof section, "Sound.%d", n);
    char file[256];
    config_text(section, "File", "default.wav", file, sizeof file);
    char path[300], resolved[300];
    snprintf(path, sizeof path, "sound/%s", file);
    config_resolve_path(path, resolved, sizeof resolved);
    SAMPLE *s = load_sample(resolved);
    if (s)
      s->priority = config_int(section, "Priority", 128);
    else
      log_printf("Sound not found: %d", n);
    bank[static_cast<size_t>(n)] = s;
  }
  log_printf("Loaded %d sounds...", configured);
  return 0;
}

void free_sound_bank() {
  for (SAMPLE *s : bank)
    if (s)
      destroy_sample(s);
  bank.clear();
}

void play_sound(int number) { play_sound_volume(number, 255); }

void play_sound_volume(int number, int volume) {
  if (!sound_loaded(number))
    return;
  remember(number, volume);
  play_sample(bank[static_cast<size_t>(number)], volume, 128, 1000, 0);
}

int sound_bank_size() { return static_cast<int>(bank.size()); }

bool sound_loaded(int number) {
  return number >= 0 && number < static_cast<int>(bank.size()) && bank[static_cast<size_t>(number)];
}

int sound_priority(int number) { return sound_loaded(number) ? bank[static_cast<size_t>(number)]->priority : -1; }

int sound_history_count() { return history.count; }

PlayedSound sound_history_at(int index) {
  if (index < 0 || index >= history.count)
    return PlayedSound{-1, 0};
  return history.plays[(history.first + index) % SOUND_HISTORY];
}

void sound_history_reset() { history = History{}; }
