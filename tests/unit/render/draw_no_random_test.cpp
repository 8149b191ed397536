// Drawing only reads the world: it takes no random draw and changes nothing a peer shares, so a
// peer that draws stays in step with one that does not (a dedicated replay, a minimised window).
#include "render_fixture.h"

#include "app/program_state.h"
#include "content/content_load.h"
#include "core/config.h"
#include "render/compose.h"
#include "render/hud.h"
#include "render/world_view.h"
#include "world/frame.h"
#include "world/match_start.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

// A whole frame's drawing, the scoreboard too.
void draw_frame() {
  clear_bitmap(zoom_buffer);
  draw_world_view();
  compose_frame();
  draw_hud(true);
}

class DrawingMakesNoRandomDraw : public DrawTest {};

TEST_F(DrawingMakesNoRandomDraw, DrawingAFullSceneChangesNothingInTheWorldNorTheLevel) {
  make_open_level(640, 300, 200);
  rules.NumColors = 2;
  rules.RopeColors[0] = 0x123456;
  rules.RopeColors[1] = 0x654321;
  rules.DirtObject = 1;
  weapon(0).LaserSight = 0xFF0000;
  weapon(0).FirstFrame = 1;
  weapon(0).NumFrames = 2;
  weapon(0).FrameDelay = 1;
  weapon(1).FirstFrame = -1;
  weapon(1).WeaponType = 3;
  object(0).FirstFrame = 2;
  object(0).NumFrames = 1;
  object(0).FrameDelay = 1;
  object(1).Index = 1;
  object(1).FirstFrame = -1;
  special(0).NumFrames = 3;
  special(0).FrameDelay = 2;
  game.player_count = 3;
  game.random_cursor = 1234;
  game.frame_counter = 77;
  for (int s = 0; s < 3; s++) {
    Worm &w = seat(s, 100 + 60 * s, 150);
    w.rope_out = 1;
    w.hook_px = 120 + 60 * s;
    w.hook_py = 20;
    w.fire_cone_until = 100;
    w.controls[CTRL_CHANGE] = 1;
    w.ammo[0] = 1;
    name(s, "Worm");
    laser_traces[s].color = 0xFF0000;
    laser_traces[s].dot_count = 3;
  }
  game.worms[2].health = 0; // a dead worm's texts and respawn bar
  for (int i = 0; i < MAX_WEAPON_OBJECTS; i += 7) {
    game.weapon_objects[i] =
        WeaponObject{1, 0, static_cast<int16_t>(i % 2), i, 0, 0, i % 3 - 1, 0, 0, 0, i % 320, 100, i % 320 - 3, 98, 0};
  }
  for (int i = 0; i < MAX_PARTICLES; i += 5) {
    Particle &p = game.particles[i];
    p.alive = 1;
    p.def = static_cast<int16_t>(i % 2);
    p.anim = 0x804020;
    p.px = i % 320;
    p.py = 60;
    p.born_at = 70;
  }
  for (int i = 0; i < MAX_SPECIAL_OBJECTS; i += 9) {
    game.special_objects[i].alive = 1;
    game.special_objects[i].px = i % 320;
    game.special_objects[i].py = 120;
  }
  view.flash_until = 80;
  zoom(100, 100);

  static unsigned char before[sizeof(GameState)];
  memcpy(before, &game, sizeof game);
  uint64_t digest = state_digest(game);
  BITMAP *material = create_bitmap(640, 300), *image = create_bitmap(640, 300);
  blit(level.material, material, 0, 0, 0, 0, 640, 300);
  blit(level.image, image, 0, 0, 0, 0, 640, 300);
  for (int frame = 0; frame < 3; frame++)
    draw_frame();
  EXPECT_EQ(game.random_cursor, 1234);
  EXPECT_EQ(state_digest(game), digest);
  EXPECT_EQ(memcmp(before, &game, sizeof game), 0);
  int changed = 0;
  for (int y = 0; y < 300; y++)
    for (int x = 0; x < 640; x++)
      changed += getpixel(material, x, y) != getpixel(level.material, x, y) ||
                 getpixel(image, x, y) != getpixel(level.image, x, y);
  EXPECT_EQ(changed, 0);
  EXPECT_GT(pixels_other_than(back_buffer, 0), 10000) << "the scene was drawn";
  destroy_bitmap(material);
  destroy_bitmap(image);
}

// Two peers play the same inputs on the shipped content: one draws every frame, one never does.
class DrawingInLockStep : public testing::Test {
protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(GRUBO_SOURCE_DIR "/content");
  }
  void TearDown() override {
    reset_program_state();
    std::filesystem::current_path(previous_);
  }

  // A fresh program with the content loaded and two worms seated; the level loaded anew, since
  // play cuts holes into it.
  void start(bool with_buffers) {
    reset_program_state();
    images_set_directory(GRUBO_SOURCE_DIR "/content");
    config_set_main(SETTINGS_FILE);
    load_content();
    ASSERT_EQ(load_worm_image() | load_crosshair_image() | load_weapons_image() | load_special_image() |
                  load_fire_frames() | load_font_image() | load_hole_stamps(),
              0);
    if (with_buffers) {
      ASSERT_EQ(create_screen_buffers(), 0);
    }
    ASSERT_EQ(load_level("Default"), 0);
    const int8_t loadout[2][WEAPON_SLOTS] = {{1, 6, 8, 2, 4}, {4, 5, 7, 3, 0}};
    game.player_count = 2;
    for (int s = 0; s < 2; s++) {
      Worm &w = game.worms[s];
      snprintf(w.name, sizeof w.name, "Peer %d", s);
      w.join_state = JOIN_IN_GAME;
      w.team = static_cast<int8_t>(s);
      for (int c = 0; c < WEAPON_SLOTS; c++)
        w.weapons[c] = loadout[s][c];
    }
    prepare_worms_for_match();
    view.auto_screenshot_at = -1;
  }

  // Each worm's input byte for `frame`: respawn, walk both ways, aim, throw and release the rope,
  // change weapons and fire, in a pattern that differs between the two worms.
  static void inputs_for(int frame, uint8_t out[MAX_PLAYERS]) {
    for (int s = 0; s < MAX_PLAYERS; s++)
      out[s] = 0;
    for (int s = 0; s < 2; s++) {
      int phase = (frame / 20 + 3 * s) % 8;
      uint8_t b = 0;
      if (frame < 10)
        b |= 1 << CTRL_CHANGE; // respawn
      switch (phase) {
      case 0:
        b |= 1 << CTRL_RIGHT;
        break;
      case 1:
        b |= (1 << CTRL_FIRE) | (1 << CTRL_UP);
        break;
      case 2:
        b |= (1 << CTRL_LEFT) | (1 << CTRL_JUMP);
        break;
      case 3:
        b |= (1 << CTRL_JUMP) | (1 << CTRL_CHANGE);
        break; // the rope
      case 4:
        b |= (1 << CTRL_FIRE) | (1 << CTRL_DOWN);
        break;
      case 5:
        b |= (1 << CTRL_CHANGE) | (1 << CTRL_RIGHT);
        break; // the next weapon
      case 6:
        b |= 1 << CTRL_FIRE;
        break;
      default:
        b |= (1 << CTRL_LEFT) | (1 << CTRL_RIGHT);
        break; // dig
      }
      out[s] = b;
    }
  }

  // The world's digest after each frame of `frames`.
  std::vector<uint64_t> play(int frames, bool draw) {
    std::vector<uint64_t> digests;
    uint8_t inputs[MAX_PLAYERS];
    for (int f = 0; f < frames; f++) {
      inputs_for(f, inputs);
      world_frame(inputs);
      clear_sound_requests();
      if (draw)
        draw_frame();
      game.frame_counter++;
      digests.push_back(state_digest(game));
    }
    return digests;
  }
  std::filesystem::path previous_;
};

TEST_F(DrawingInLockStep, APeerThatDrawsAndOneThatDoesNotReachTheSameWorldEveryFrame) {
  const int frames = 600;
  start(true);
  int cursor_at_start = game.random_cursor;
  std::vector<uint64_t> drawn = play(frames, true);
  int cursor_drawn = game.random_cursor;
  int alive = 0;
  for (const Worm &w : game.worms)
    alive += w.health > 0;
  start(false);
  std::vector<uint64_t> undrawn = play(frames, false);
  ASSERT_EQ(drawn.size(), undrawn.size());
  for (int f = 0; f < frames; f++)
    ASSERT_EQ(drawn[f], undrawn[f]) << "the worlds part at frame " << f;
  EXPECT_EQ(game.random_cursor, cursor_drawn);
  // The game did play: the camera alone draws twice a frame, and the worms came to life.
  EXPECT_NE(cursor_drawn, cursor_at_start);
  EXPECT_GT(alive, 0);
  EXPECT_NE(drawn.front(), drawn.back());
}

// The heads-up display that tells draws more, and draws nothing from the random table beyond the
// plain one's: a match drawn with either has the same digest after every frame.
TEST_F(DrawingInLockStep, AMatchsDigestsAreTheSameWhicheverHeadsUpDisplayDrawsIt) {
  const int frames = 600;
  std::vector<uint64_t> by_hud[2];
  for (int hud = 0; hud < 2; hud++) {
    start(true);
    settings.Hud = hud;
    by_hud[hud] = play(frames, true);
  }
  ASSERT_EQ(by_hud[0].size(), by_hud[1].size());
  for (int f = 0; f < frames; f++)
    ASSERT_EQ(by_hud[0][f], by_hud[1][f]) << "the worlds part at frame " << f;
  EXPECT_NE(by_hud[1].front(), by_hud[1].back()) << "the match moved";
}

} // namespace
