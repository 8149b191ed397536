// A shown frame's sounds: played in the world's order, or dropped, and never carried over.
#include "app/frame_output.h"

#include "content/sound_bank.h"
#include "core/config.h"
#include "fixtures.h"
#include "world/sound_requests.h"

#include <vector>

namespace {

class FrameSounds : public ScratchDir {
protected:
  // The bank has three numbers but only 0 and 2 name a file, which leaves number 1 without a
  // sample. The files and the main configuration have to be in place before load_sound_bank()
  // reads them.
  void SetUp() override {
    ScratchDir::SetUp();
    write_wav("sound/a.wav");
    write_wav("sound/b.wav");
    write_file("Grubo!.cfg", "[Weapons]\nSoundCount = 3\n[Sound.0]\nFile = a.wav\n[Sound.2]\nFile = b.wav\n");
    config_set_main("Grubo!.cfg");
    ASSERT_EQ(load_sound_bank(), 0);
  }
};

TEST_F(FrameSounds, PlayedInOrderOrDroppedAndClearedEitherWay) {
  struct Played {
    int number, volume;
  };
  const struct Row {
    const char *what;
    bool audible;
    std::vector<Played> played;
  } rows[] = {
      // Sound 1 has no sample: asked for, never heard.
      {"audible: the bank's sounds in the order asked", true, {{2, 255}, {0, 90}}},
      {"inaudible: nothing heard", false, {}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    sound_history_reset();
    // The requests go 2, 1, 0, so a bank played by number would come out in the wrong order.
    // world_sound() gives no volume and is expected at 255, the other two at their own.
    world_sound(2);
    world_sound_volume(1, 40);
    world_sound_volume(0, 90);
    play_frame_sounds(r.audible);
    EXPECT_EQ(sound_request_count(), 0) << "the next frame starts with no request";
    ASSERT_EQ(sound_history_count(), static_cast<int>(r.played.size()));
    for (size_t i = 0; i < r.played.size(); i++) {
      EXPECT_EQ(sound_history_at(static_cast<int>(i)).number, r.played[i].number);
      EXPECT_EQ(sound_history_at(static_cast<int>(i)).volume, r.played[i].volume);
    }
    // This second call is audible in both rows, so sounds dropped by an inaudible frame would show
    // up here if they had been kept.
    play_frame_sounds(true);
    EXPECT_EQ(sound_history_count(), static_cast<int>(r.played.size())) << "a frame's sounds are heard once";
  }
}

} // namespace
