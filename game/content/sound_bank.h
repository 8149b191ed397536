// The sound bank: numbered samples from "sound/", loaded at every match start.
#pragma once

constexpr int SOUND_HISTORY = 64;
constexpr int MAX_SOUNDS = 4096;

// Reads `SoundCount` and every "Sound.%d" section and loads each sample from "sound/".
// A missing file is logged as "Sound not found: %d" and leaves that number silent. Result 0.
int load_sound_bank();
// Releases every sample and entry; the bank is empty afterwards.
void free_sound_bank();
// Plays sound `number` once at full volume, centred, normal speed. A number that is not in
// the bank, or whose file failed to load, plays nothing.
void play_sound(int number);
// As play_sound at `volume` 0 to 255.
void play_sound_volume(int number, int volume);

// Number of entries in the bank (the configured count, or 0).
int sound_bank_size();
// Whether the sound with that number has a loaded sample.
bool sound_loaded(int number);
// The priority of a loaded sample, or -1 when the number has none.
int sound_priority(int number);

// What was played, oldest first, for tests and tools: the last SOUND_HISTORY plays.
struct PlayedSound {
  int number;
  int volume;
};
int sound_history_count();
PlayedSound sound_history_at(int index);
void sound_history_reset();
