// The sound bank: loading numbered samples, missing files, and what the play operations do.
#include "content/sound_bank.h"

#include "core/config.h"
#include "fixtures.h"
#include "screen/buffers.h"

#include <allegro.h>

#include <string>

namespace {

// Writes small settings and sample files into a scratch folder, loads the bank from them, and
// checks the log, the bank's queries and the recorded plays. Samples have to be on disk before
// load_with runs, because loading is when they are looked up. load_with names the main file, then
// the override, and loads last, since the bank takes its count, file names and priorities from
// that configuration. The play history is how the tests tell a play that went through from one
// that was ignored.
class SoundBank : public ScratchDir {
protected:
  // The real order: the settings file, then "Player.cfg" as the override.
  void load_with(const std::string &settings_text, const std::string &player_text = "") {
    write_file("Grubo!.cfg", settings_text);
    if (!player_text.empty())
      write_file("Player.cfg", player_text);
    config_set_main("Grubo!.cfg");
    config_set_override("Player.cfg");
    ASSERT_EQ(load_sound_bank(), 0);
  }
};

TEST_F(SoundBank, SamplesLoadWithoutASoundDevice) {
  write_wav("sound/probe.wav");
  SAMPLE *s = load_sample(path("sound/probe.wav").c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bits, 16);
  EXPECT_EQ(s->len, 64u);
  destroy_sample(s);
}

// A missing file leaves a gap and does not shift the numbers after it: sound 2 is still c.wav.
TEST_F(SoundBank, AMissingFileIsLoggedAndTheCountStillReported) {
  write_wav("sound/a.wav");
  write_wav("sound/c.wav");
  load_with("[Weapons]\nSoundCount = 3\n[Sound.0]\nFile = a.wav\n[Sound.1]\nFile = gone.wav\n"
            "[Sound.2]\nFile = c.wav\n");
  EXPECT_EQ(log_text(), "Sound not found: 1\nLoaded 3 sounds...\n");
  EXPECT_EQ(sound_bank_size(), 3);
  EXPECT_TRUE(sound_loaded(0));
  EXPECT_FALSE(sound_loaded(1));
  EXPECT_TRUE(sound_loaded(2));
}

// Sound 0 has a section without a File key and sound 1 has no section at all; both fall back to
// "default.wav". Priority defaults to 128, and a number past the bank gives -1.
TEST_F(SoundBank, ASectionWithoutFileLoadsTheDefaultSample) {
  write_wav("sound/default.wav");
  load_with("[Weapons]\nSoundCount = 2\n[Sound.0]\nPriority = 200\n");
  EXPECT_EQ(log_text(), "Loaded 2 sounds...\n");
  EXPECT_TRUE(sound_loaded(0));
  EXPECT_TRUE(sound_loaded(1));
  EXPECT_EQ(sound_priority(0), 200);
  EXPECT_EQ(sound_priority(1), 128);
  EXPECT_EQ(sound_priority(2), -1);
}

TEST_F(SoundBank, NoSoundsConfigured) {
  load_with("");
  EXPECT_EQ(log_text(), "Loaded 0 sounds...\n");
  EXPECT_EQ(sound_bank_size(), 0);
}

// The override works key by key, not by whole section: sound 0 takes its file from the player file
// but keeps priority 10 from the settings. The file is also found despite its different letter
// case.
TEST_F(SoundBank, PlayerFileKeysWin) {
  write_wav("sound/main.wav");
  write_wav("sound/Mine.WAV");
  load_with("[Weapons]\nSoundCount = 1\n[Sound.0]\nFile = main.wav\nPriority = 10\n",
            "[Weapons]\nSoundCount = 2\n[sound.0]\nfile = mine.wav\n");
  EXPECT_EQ(sound_bank_size(), 2);
  EXPECT_TRUE(sound_loaded(0));
  EXPECT_EQ(sound_priority(0), 10);
  EXPECT_FALSE(sound_loaded(1)); // "sound/default.wav" does not exist here
  EXPECT_EQ(log_text(), "Sound not found: 1\nLoaded 2 sounds...\n");
}

TEST_F(SoundBank, PlayingRecordsNumberAndVolume) {
  write_wav("sound/default.wav");
  load_with("[Weapons]\nSoundCount = 2\n");
  play_sound(1);
  play_sound_volume(0, 128);
  ASSERT_EQ(sound_history_count(), 2);
  EXPECT_EQ(sound_history_at(0).number, 1);
  // play_sound takes no volume and is recorded at 255. Index 0 is the oldest play.
  EXPECT_EQ(sound_history_at(0).volume, 255);
  EXPECT_EQ(sound_history_at(1).number, 0);
  EXPECT_EQ(sound_history_at(1).volume, 128);
}

TEST_F(SoundBank, NumbersOutsideTheBankOrUnloadedPlayNothing) {
  write_wav("sound/a.wav");
  load_with("[Weapons]\nSoundCount = 2\n[Sound.0]\nFile = a.wav\n[Sound.1]\nFile = gone.wav\n");
  // An unloaded slot, the first number past the bank, and extremes. The smallest int is written as
  // a subtraction because 2147483648 does not fit in an int.
  for (int n : {1, 2, -1, 4096, -2147483647 - 1, 2147483647}) {
    play_sound(n);
    play_sound_volume(n, 128);
  }
  EXPECT_EQ(sound_history_count(), 0);
  free_sound_bank();
  play_sound(0);
  EXPECT_EQ(sound_history_count(), 0);
  EXPECT_EQ(sound_bank_size(), 0);
}

// Five plays more than the history holds push out volumes 0 to 4, so the oldest one left is 5. The
// last volume is SOUND_HISTORY + 4, which holds only while that stays below 256, where i % 256
// would wrap.
TEST_F(SoundBank, TheHistoryKeepsTheLatestPlays) {
  write_wav("sound/default.wav");
  load_with("[Weapons]\nSoundCount = 1\n");
  for (int i = 0; i < SOUND_HISTORY + 5; i++)
    play_sound_volume(0, i % 256);
  ASSERT_EQ(sound_history_count(), SOUND_HISTORY);
  EXPECT_EQ(sound_history_at(0).volume, 5);
  EXPECT_EQ(sound_history_at(SOUND_HISTORY - 1).volume, SOUND_HISTORY + 4);
  EXPECT_EQ(sound_history_at(SOUND_HISTORY).number, -1);
}

TEST_F(SoundBank, AHugeCountIsKeptWithinBounds) {
  // Thousands of "Sound not found" lines go to the strip rather than the test's output.
  ASSERT_EQ(create_screen_buffers(), 0);
  load_with("[Weapons]\nSoundCount = 2000000000\n");
  EXPECT_EQ(sound_bank_size(), MAX_SOUNDS);
  // The log gives the configured count, although the bank itself stops at MAX_SOUNDS.
  EXPECT_NE(log_text().find("Loaded 2000000000 sounds..."), std::string::npos);
}

TEST_F(SoundBank, LoadingAgainReplacesTheBank) {
  write_wav("sound/default.wav");
  load_with("[Weapons]\nSoundCount = 3\n");
  load_with("[Weapons]\nSoundCount = 1\n");
  EXPECT_EQ(sound_bank_size(), 1);
  // Sound 2 was loaded by the first call, so this would still be true if the old entries were
  // kept.
  EXPECT_FALSE(sound_loaded(2));
}

} // namespace
