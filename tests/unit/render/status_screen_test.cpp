// The lobby status screen: texts, worms by team row, fire cones for players in the game.
#include "fixtures.h"

#include "app/startup.h"
#include "content/images.h"
#include "core/session.h"
#include "core/settings.h"
#include "render/status_screen.h"
#include "screen/buffers.h"
#include "world/game_state.h"

#include <allegro.h>

#include <cstring>
#include <string>

namespace {

constexpr int MAGENTA = 0xFF00FF;

// Glyph g is a solid 4x6 block of its own colour, so drawn text can be read back exactly.
int glyph_colour(int g) { return 0x100000 + g * 0x000101; }

// Reads `n` characters drawn with the top-left corner at (x, y); '~' where no glyph is drawn.
std::string read_text(BITMAP *b, int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    int c = getpixel(b, x + 4 * i, y);
    int g = (c - 0x100000) / 0x101;
    s += (g >= 0 && g < 128 && glyph_colour(g) == c) ? static_cast<char>(g) : '~';
  }
  return s;
}

class StatusScreen : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    reset_session();
    back_buffer = create_bitmap(FRAME_W, FRAME_H);
    clear_bitmap(back_buffer);
    font_image = create_bitmap(512, 6);
    for (int g = 0; g < 128; g++)
      rectfill(font_image, 4 * g, 0, 4 * g + 3, 5, glyph_colour(g));
    // Row r of the worm image is coloured by r; column 13 of each row is marked.
    worm_image = create_bitmap(432, 16 * 4);
    clear_to_color(worm_image, MAGENTA);
    for (int r = 0; r < 4; r++)
      rectfill(worm_image, 208 + 4, 16 * r + 2, 208 + 11, 16 * r + 13, 0x000040 * (r + 1));
    fire_frames[4] = create_bitmap(16, 16);
    clear_to_color(fire_frames[4], MAGENTA);
    rectfill(fire_frames[4], 0, 0, 1, 1, 0xFFA000);
  }
  void TearDown() override {
    release_display_resources(); // the images and the buffers made above
    ScratchDir::TearDown();
  }
  void seat(int slot, int state, int team, const char *name) {
    game.worms[slot].join_state = static_cast<int8_t>(state);
    game.worms[slot].team = static_cast<int8_t>(team);
    strcpy(game.worms[slot].name, name);
  }
};

TEST_F(StatusScreen, DrawsTheHeadingsSettingsAndLevel) {
  struct Row {
    int game_type, teamplay;
    const char *type_text, *team_text;
  } rows[] = {
      {0, 0, "Kill 'em all", "Teamplay OFF"},
      {1, 1, "Free for all", "Teamplay ON~"},
      {7, -1, "~~~~~~~~~~~~", "~~~~~~~~~~~~"}, // values without a text show nothing
  };
  strcpy(level_name, "Cavern");
  for (const Row &r : rows) {
    clear_bitmap(back_buffer);
    settings.GameType = r.game_type;
    settings.Teamplay = r.teamplay;
    draw_status_screen();
    EXPECT_EQ(read_text(back_buffer, 10, 0, 22), "Grubo! - serv0r status");
    EXPECT_EQ(read_text(back_buffer, 210, 0, 10), "Game mode:");
    EXPECT_EQ(read_text(back_buffer, 220, 10, 12), r.type_text);
    EXPECT_EQ(read_text(back_buffer, 220, 20, 12), r.team_text);
    EXPECT_EQ(read_text(back_buffer, 210, 30, 6), "Level:");
    EXPECT_EQ(read_text(back_buffer, 220, 40, 7), "Cavern~");
  }
}

TEST_F(StatusScreen, EachSlotShowsItsWormNameAndFireOrWaiting) {
  seat(0, JOIN_IN_GAME, 2, "Host");
  seat(1, JOIN_JOINING, 1, "Newcomer");
  game.player_count = 2; // rows are drawn for all eight slots whatever the count
  seat(5, JOIN_IN_GAME, 3, "Late");
  draw_status_screen();

  // Row 0: team 2's worm cell, the fire cone at (14, 26), the name at (40, 30).
  EXPECT_EQ(getpixel(back_buffer, 10 + 4, 28 + 2), 0x0000C0);
  EXPECT_EQ(getpixel(back_buffer, 14, 26), 0xFFA000);
  EXPECT_EQ(read_text(back_buffer, 40, 30, 5), "Host~");
  // Row 1: joining, so the worm without the fire cone.
  EXPECT_EQ(getpixel(back_buffer, 10 + 4, 48 + 2), 0x000080);
  EXPECT_EQ(getpixel(back_buffer, 14, 46), 0);
  EXPECT_EQ(read_text(back_buffer, 40, 50, 8), "Newcomer");
  // Row 5 is seated although player_count is 2.
  EXPECT_EQ(getpixel(back_buffer, 10 + 4, 128 + 2), 0x000100);
  EXPECT_EQ(read_text(back_buffer, 40, 130, 4), "Late");
  for (int row : {2, 3, 4, 6, 7}) {
    EXPECT_EQ(read_text(back_buffer, 40, 30 + 20 * row, 9), "[WAITING]") << row;
    EXPECT_EQ(getpixel(back_buffer, 10 + 4, 28 + 20 * row + 2), 0) << "no worm in row " << row;
  }
}

TEST_F(StatusScreen, ATeamBeyondTheWormImageOrAnUnterminatedNameDrawsSafely) {
  seat(0, JOIN_IN_GAME, 100, "");
  memset(game.worms[0].name, 'A', sizeof game.worms[0].name); // no terminator
  seat(1, JOIN_IN_GAME, -3, "Neg");
  draw_status_screen();
  EXPECT_EQ(read_text(back_buffer, 40, 30, 21), std::string(20, 'A') + "~");
  EXPECT_EQ(getpixel(back_buffer, 10 + 4, 28 + 2), 0) << "no worm row 100 in the image";
  EXPECT_EQ(read_text(back_buffer, 40, 50, 3), "Neg");
}

TEST_F(StatusScreen, ANoticeGoesBelowTheRowsAndMovesNothing) {
  seat(0, JOIN_IN_GAME, 0, "Host");
  draw_status_screen();
  BITMAP *without = create_bitmap(FRAME_W, FRAME_H);
  blit(back_buffer, without, 0, 0, 0, 0, FRAME_W, FRAME_H);
  clear_bitmap(back_buffer);
  draw_status_screen("Connection to serv0r lost...");
  EXPECT_EQ(read_text(back_buffer, STATUS_NOTICE_X, STATUS_NOTICE_Y, 28), "Connection to serv0r lost...");
  int changed_above = 0;
  for (int y = 0; y < STATUS_NOTICE_Y; y++)
    for (int x = 0; x < FRAME_W; x++)
      changed_above += getpixel(back_buffer, x, y) != getpixel(without, x, y);
  EXPECT_EQ(changed_above, 0);
  EXPECT_GT(STATUS_NOTICE_Y, 170 + 6) << "below the last row's text";
  destroy_bitmap(without);
}

} // namespace
