// The heads-up display over the composed frame: weapon and health bars with their brackets, the
// dead worm's texts, the weapon name, name tags, the scoreboard, the flash; and the composition
// of view, log strip and zoom window.
#include "render_fixture.h"

#include "render/compose.h"
#include "render/hud.h"
#include "render/log_strip.h"
#include "render/world_steps.h"
#include "render/world_view.h"
#include "world/world_update.h"

namespace {

// Sets worms, weapons, rules and settings by hand, draws into back_buffer, and compares the pixels
// and glyphs read back with numbers worked out in advance. DrawHud covers the plain display,
// DrawTellingHud reuses its setup with the fuller panel switched on, and ComposeFrame covers how
// the view, log strip and zoom window are put together. Table-driven tests wipe the frame before
// drawing a row, because the display paints over whatever is already there. Order matters where
// steps combine: world_update, then draw_world_view, then compose_frame, and draw_hud last, so
// that the panel lies on top of the strip.
constexpr int GREEN = 0x00FF00;
constexpr int RED = 0xFF0000;
constexpr int HEALTH = 0x80FF00;
constexpr int WHITE = 0xFFFFFF;
constexpr int GREY = 0x404040;

// The colour of a bar's row from column 85 on: how far `colour` runs (the last column holding
// it), or 84 when column 85 does not hold it.
int bar_end(int row, int colour) {
  // Column 84 holds the left bracket, so a bar's first column is 85. A bar of length L fills
  // columns 85 to 85 + L, which is L + 1 columns; an empty bar therefore still gives 85, and 84
  // means that no bar of this colour was drawn.
  int x = 85;
  while (x < FRAME_W && getpixel(back_buffer, x, row) == colour)
    x++;
  // The loop stops one column past the run, hence the step back. A full bar of length 150 would
  // reach 235, but the white bracket there ends the run, so it reads as 234.
  return x - 1;
}

// The plain display (Hud 0), exactly as it always looked; the one that tells has its own tests below.
class DrawHud : public DrawTest {
protected:
  // The weapon values are the base for the tables below: 7 rounds and a load time of 10. Hud is
  // set after the base SetUp so that this choice is the one that stands.
  void SetUp() override {
    DrawTest::SetUp();
    settings.Hud = 0;
    WeaponDef &d = weapon(0);
    d.Ammo = 7;
    d.LoadTime = 10;
    snprintf(d.Name, sizeof d.Name, "%s", "Blaster");
  }
};

// The length is 150 x ammo / Ammo, cut to a whole number: 3 of 7 gives 64.28, so 64, and the bar
// ends at 85 + 64 = 149. With no ammo left the bar turns red and measures reload_progress against
// LoadTime instead: 9 of 10 gives 135, ending at 220. A zero divisor has to give length 0, not a
// division by zero.
TEST_F(DrawHud, TheWeaponBarShowsAmmunitionInGreenOrReloadingInRed) {
  struct Row {
    const char *what;
    int ammo, progress, ammo_max, load_time;
    int colour, end; // last column of the bar
  } rows[] = {
      {"3 of 7 shots: length 64", 3, 0, 7, 10, GREEN, 149},
      {"7 of 7 shots: full, its end under the bracket", 7, 0, 7, 10, GREEN, 234},
      {"reloading, nothing done: one column", 0, 0, 7, 10, RED, 85},
      {"reloading, half done", 0, 5, 7, 10, RED, 160},
      {"reloading, 9 of 10", 0, 9, 7, 10, RED, 220},
      {"load time 0: an empty bar", 0, 4, 7, 0, RED, 85},
      {"ammo size 0: an empty bar", 2, 0, 0, 10, GREEN, 85},
      {"more shots than the weapon holds: still ends under the bracket", 9, 0, 7, 10, GREEN, 234},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_bitmap(back_buffer);
    // These two fields are the divisors, so they change with the row. The zero cases need them on
    // the weapon definition, not on the worm.
    weapon(0).Ammo = r.ammo_max;
    weapon(0).LoadTime = r.load_time;
    Worm &w = seat(0, 100, 50);
    w.current_slot = 0;
    w.ammo[0] = r.ammo;
    w.reload_progress[0] = r.progress;
    draw_hud(false);
    for (int row : {152, 153})
      EXPECT_EQ(bar_end(row, r.colour), r.end) << "row " << row;
    EXPECT_EQ(getpixel(back_buffer, 84, 152), WHITE);
    EXPECT_EQ(getpixel(back_buffer, 235, 153), WHITE);
    // A full bar is followed by the bracket, not by background, so the check for black after the
    // bar applies to shorter bars.
    if (r.end < 234) {
      EXPECT_EQ(getpixel(back_buffer, r.end + 1, 152), 0);
    }
    EXPECT_EQ(getpixel(back_buffer, 100, 151), 0) << "nothing above the bar";
    EXPECT_EQ(getpixel(back_buffer, 100, 154), 0) << "nothing between the bars";
  }
}

// Slot 3 holds weapon 1 with 5 of 10 rounds, giving length 75. Slot 0 is loaded with 7 on purpose:
// reading the wrong slot or the wrong weapon's Ammo would give a different end.
TEST_F(DrawHud, TheWeaponBarReadsTheCurrentSlotsWeapon) {
  weapon(1).Ammo = 10;
  Worm &w = seat(0, 100, 50);
  w.weapons[3] = 1;
  w.current_slot = 3;
  w.ammo[0] = 7;
  w.ammo[3] = 5;
  draw_hud(false);
  EXPECT_EQ(bar_end(152, GREEN), 85 + 75);
}

// Same scale as the weapon bar: 150 x health / MaxHealth. One point of 100 is 1.5, cut to 1, so
// the bar covers columns 85 and 86. MaxHealth 0 leaves the single column 85.
TEST_F(DrawHud, TheHealthBarOfALivingWorm) {
  struct Row {
    const char *what;
    int health, max;
    int end;
  } rows[] = {
      {"full health ends under the right bracket", 100, 100, 234},
      {"half health", 50, 100, 160},
      {"one point: truncated to length 1", 1, 100, 86},
      {"max health 0: an empty bar", 30, 0, 85},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_bitmap(back_buffer);
    // MaxHealth belongs to the rules, not to the worm, so a row can pair a healthy worm with a
    // maximum of 0.
    rules.MaxHealth = r.max;
    seat(0, 100, 50).health = r.health;
    draw_hud(false);
    for (int row : {155, 156}) {
      EXPECT_EQ(bar_end(row, HEALTH), r.end) << "row " << row;
      EXPECT_EQ(getpixel(back_buffer, 235, row), WHITE) << "the bracket covers the full bar's last column";
      EXPECT_EQ(getpixel(back_buffer, 84, row), WHITE);
    }
  }
}

// Lives decide the outcome in game type 0 and are ignored in type 1: a dead worm with 0 lives
// still gets the prompt there, and one with 4 gets no lives text. In type 0, 0 lives replaces both
// the prompt and the bar with "Game over".
TEST_F(DrawHud, ADeadWormSeesTheRespawnPromptOrGameOver) {
  struct Row {
    const char *what;
    int game_type, lives;
    bool prompt;
    const char *lives_text; // at (160, 76), centred; null when none
  } rows[] = {
      {"free for all", 1, 0, true, nullptr},
      {"free for all with lives", 1, 4, true, nullptr},
      {"lives game with 2 left", 0, 2, true, "2 lives left."},
      {"lives game with none left", 0, 0, false, nullptr},
  };
  rules.ForcedRespawn = 200;
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_bitmap(back_buffer);
    settings.GameType = r.game_type;
    game.frame_counter = 1000;
    Worm &w = seat(0, 100, 50);
    w.health = 0;
    w.lives = r.lives;
    // 50 frames are left of 200, so 150 have passed, and 150 x 150 / 200 = 112.5 is cut to 112.
    // The red bar then ends at column 197.
    w.respawn_at = 1050; // 150 of 200 frames waited: length 112
    draw_hud(false);
    const char *prompt = "Press CHANGE to respawn...";
    if (r.prompt) {
      // Glyphs are 4 columns wide, so a text of n characters centred on 160 starts at 160 - 2n.
      // The 26 characters of the prompt start at 108.
      EXPECT_EQ(read_text(back_buffer, 160 - 2 * 26, 70, 26), prompt);
      EXPECT_EQ(bar_end(155, RED), 85 + 112);
      EXPECT_EQ(bar_end(156, RED), 85 + 112);
    } else {
      EXPECT_EQ(read_text(back_buffer, 160 - 2 * 9, 70, 9), "Game over");
      EXPECT_EQ(getpixel(back_buffer, 85, 155), 0) << "no respawn bar";
      // The prompt would start at 108, well left of "Game over" at 142. Four empty cells there
      // show that the two texts are not drawn over each other.
      EXPECT_EQ(read_text(back_buffer, 160 - 2 * 26, 70, 4), "~~~~");
    }
    if (r.lives_text) {
      EXPECT_EQ(read_text(back_buffer, 160 - 2 * 13, 76, 13), r.lives_text);
    }
    // Rows 76 to 81 hold nothing but the lives text.
    int lit = 0;
    // Test glyphs are solid 4x6 blocks, so the 13 characters of the lives text light exactly 13 x
    // 4 x 6 = 312 pixels. Counting the full width also catches stray text that a read at one
    // position would miss.
    for (int y = 76; y < 82; y++)
      for (int x = 0; x < FRAME_W; x++)
        lit += getpixel(back_buffer, x, y) != 0;
    EXPECT_EQ(lit, r.lives_text ? 13 * 4 * 6 : 0);
    EXPECT_EQ(getpixel(back_buffer, 84, 155), WHITE) << "brackets drawn dead or alive";
  }
}

// The filled part is the time already waited, forced - left, over forced: 100 of 200 gives 75 and
// ends at 160. A respawn that is 5 frames overdue stays at the full 150, and ForcedRespawn 0 must
// give the empty bar without dividing by it.
TEST_F(DrawHud, TheRespawnBarFillsUntilTheForcedRespawnAndIsEmptyWithoutOne) {
  struct Row {
    int forced, left, end;
  } rows[] = {{200, 200, 85}, {200, 100, 160}, {200, 0, 235 - 1}, {200, -5, 234}, {0, 10, 85}};
  // In game type 1 a dead worm gets its bar whatever its lives, so this test need not set them.
  settings.GameType = 1;
  for (const Row &r : rows) {
    clear_bitmap(back_buffer);
    rules.ForcedRespawn = r.forced;
    game.frame_counter = 500;
    Worm &w = seat(0, 100, 50);
    w.health = 0;
    w.respawn_at = 500 + r.left;
    draw_hud(false);
    EXPECT_EQ(bar_end(155, RED), r.end) << r.forced << " frames, " << r.left << " left";
  }
}

// Screen position is world position less camera: (130, 90) - (20, 30) = (110, 60). The name's top
// is 5 rows above that, and its 7 characters start at 110 - 14 = 96. A camera away from the origin
// makes a mix-up of world and screen coordinates show.
TEST_F(DrawHud, TheWeaponNameShowsAboveTheLivingWormWhileChangeIsHeld) {
  struct Row {
    const char *what;
    int health, change;
    bool shown;
  } rows[] = {
      {"change held", 100, 1, true},
      {"change not held", 100, 0, false},
      {"dead, change held", 0, 1, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_bitmap(back_buffer);
    Worm &w = seat(0, 130, 90);
    w.health = r.health;
    w.lives = 1;
    w.controls[CTRL_CHANGE] = static_cast<int8_t>(r.change);
    camera(20, 30);
    draw_hud(false);
    // "Blaster" centred on x 110, top at y 55.
    EXPECT_EQ(read_text(back_buffer, 110 - 14, 55, 7), r.shown ? "Blaster" : "~~~~~~~");
  }
}

// The tag's bar has 31 columns, from sx - 15 to sx + 15, and green ends at sx - 15 + 30 x health /
// max, cut to a whole number: 50 of 100 ends at sx, and 1 of 100 stays on the first column. The
// rest is red. A tag too low on the view is left out whole, not clipped: sy 145 is drawn, sy 146
// is not.
TEST_F(DrawHud, NameTagsShowOtherLivingWormsNamesAndHealthAboveTheLogStrip) {
  struct Row {
    const char *what;
    int slot, join, health, py; // with the camera at (0, 0), sy = py
    bool shown;
    int green_end; // last green column relative to sx (the bar runs sx - 15 to sx + 15)
  } rows[] = {
      {"full health: all green", 1, JOIN_IN_GAME, 100, 80, true, 15},
      {"half health", 1, JOIN_IN_GAME, 50, 80, true, 0},
      {"one point: green at its first column only", 1, JOIN_IN_GAME, 1, 80, true, -15},
      {"top row 145: still drawn", 1, JOIN_IN_GAME, 100, 145, true, 15},
      {"top row 146: would reach the log strip", 1, JOIN_IN_GAME, 100, 146, false, 0},
      {"dead", 1, JOIN_IN_GAME, 0, 80, false, 0},
      {"joining counts as present", 1, JOIN_JOINING, 100, 80, true, 15},
      {"empty slot", 1, JOIN_EMPTY, 100, 80, false, 0},
      {"the local worm has none", 0, JOIN_IN_GAME, 100, 80, false, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Starting from a cleared state keeps a worm seated by one row from showing up in the next.
    // The player count and the seats have to be set again after it.
    reset_game_state();
    game.player_count = 2;
    clear_bitmap(back_buffer);
    seat(0, 20, 20).controls[CTRL_CHANGE] = 0;
    // The local worm is moved to where the tag would be looked for, so a tag wrongly drawn for it
    // would land on the pixels checked below.
    if (r.slot == 0)
      game.worms[0].px = 150, game.worms[0].py = r.py;
    else {
      Worm &o = seat(r.slot, 150, r.py);
      o.join_state = static_cast<int8_t>(r.join);
      o.health = r.health;
      name(r.slot, "Ann");
    }
    name(0, "Me");
    camera(0, 0);
    draw_hud(false);
    int sx = 150, sy = r.py;
    if (!r.shown) {
      EXPECT_EQ(read_text(back_buffer, sx - 6, sy - 7, 3), "~~~");
      EXPECT_EQ(getpixel(back_buffer, sx - 15, sy - 1), 0);
      EXPECT_EQ(getpixel(back_buffer, sx + 15, sy - 1), 0);
      continue;
    }
    EXPECT_EQ(read_text(back_buffer, sx - 6, sy - 7, 3), "Ann");
    // Walks every column of the bar, so a wrong split between green and red fails at its exact
    // offset, which the message prints.
    for (int x = sx - 15; x <= sx + 15; x++)
      EXPECT_EQ(getpixel(back_buffer, x, sy - 1), x <= sx + r.green_end ? HEALTH : RED) << x - sx;
    EXPECT_EQ(getpixel(back_buffer, sx - 16, sy - 1), 0);
    EXPECT_EQ(getpixel(back_buffer, sx + 16, sy - 1), 0);
  }
}

// A tag that crosses the top or left edge is cut at the edge, not dropped or shifted. Worm 1 at x
// 2 has a bar from -13 to 17, so columns 0 to 17 are green. Worm 2 at y 3 has a name on rows -4 to
// 1, of which rows 0 and 1 remain, and its bar on row 2.
TEST_F(DrawHud, NameTagsAreClippedAtTheTopAndTheSides) {
  game.player_count = 3;
  seat(0, 20, 20);
  seat(1, 2, 60);  // its bar starts 13 columns left of the frame
  seat(2, 200, 3); // its name would start 4 rows above the frame
  name(1, "Left");
  name(2, "Top");
  camera(0, 0);
  draw_hud(false);
  for (int x = 0; x <= 17; x++)
    EXPECT_EQ(getpixel(back_buffer, x, 59), HEALTH) << x;
  // "Left" starts at x -6: the L is cut off, two columns of the e show.
  EXPECT_EQ(read_text(back_buffer, 2, 53, 2), "ft");
  EXPECT_EQ(getpixel(back_buffer, 0, 53), glyph_colour('e'));
  EXPECT_EQ(getpixel(back_buffer, 200 - 6, 0), glyph_colour('T')) << "the name's lower rows show";
  EXPECT_EQ(getpixel(back_buffer, 200, 2), HEALTH);
}

// Slot 1 stays empty although it lies below player_count, and slots 2 and 3 move up to rows 40 and
// 50 without a gap. A dead worm with no lives is still listed, and order follows the slot, not the
// kills. The LIVES column appears in game type 0 but not in type 1.
TEST_F(DrawHud, TabListsEverySeatedWormOnRows30To50InSlotOrder) {
  game.player_count = 4;
  seat(0, 10, 10).kills = 1;
  seat(2, 10, 10).kills = 9;
  Worm &dead = seat(3, 10, 10);
  dead.health = 0;
  dead.kills = -2;
  dead.lives = 0;
  game.worms[0].lives = 10;
  game.worms[2].lives = 3;
  name(0, "Host");
  name(2, "Guest");
  name(3, "Ghost");
  struct Row {
    int game_type;
    bool lives;
  } rows[] = {{0, true}, {1, false}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.game_type);
    settings.GameType = r.game_type;
    clear_bitmap(back_buffer);
    draw_hud(true);
    // The extra cell read after a text must come back as '~', which shows that the text ends
    // there.
    EXPECT_EQ(read_text(back_buffer, 55, 10, 5), "NAME~");
    EXPECT_EQ(read_text(back_buffer, 195, 10, 5), r.lives ? "LIVES" : "~~~~~");
    EXPECT_EQ(read_text(back_buffer, 245, 10, 6), "KILLS~");
    EXPECT_EQ(read_text(back_buffer, 55, 30, 5), "Host~");
    EXPECT_EQ(read_text(back_buffer, 55, 40, 6), "Guest~");
    EXPECT_EQ(read_text(back_buffer, 55, 50, 6), "Ghost~");
    EXPECT_EQ(read_text(back_buffer, 55, 60, 1), "~");
    EXPECT_EQ(read_text(back_buffer, 245, 30, 2), "1~");
    EXPECT_EQ(read_text(back_buffer, 245, 40, 2), "9~");
    EXPECT_EQ(read_text(back_buffer, 245, 50, 3), "-2~");
    EXPECT_EQ(read_text(back_buffer, 195, 30, 3), r.lives ? "10~" : "~~~");
    EXPECT_EQ(read_text(back_buffer, 195, 50, 2), r.lives ? "0~" : "~~");
    // Draws once more with the key up on a wiped frame; without the wipe, the old list would still
    // be standing there.
    clear_bitmap(back_buffer);
    draw_hud(false);
    EXPECT_EQ(read_text(back_buffer, 55, 10, 4), "~~~~") << "Tab released";
  }
}

// While t, the frames left, is at least FlashDimTime, the view is plain white. Below that, white
// is blended with alpha 255 x t / 15: t 14 gives 238, t 13 gives 221, t 1 gives 17. At 0 or less
// nothing is drawn. The view ends at row 149, so rows 150 and 199 must stay grey throughout.
TEST_F(DrawHud, TheFlashIsSolidWhiteThenFadesOverItsLastDimFramesOverTheViewOnly) {
  rules.FlashDimTime = 15;
  // Flash time 30: solid for t = 30 .. 15 (16 frames), then alphas 255 x t / 15 for t = 14 .. 1.
  struct Row {
    int t; // flash_until - frame_counter
    int want;
  } rows[] = {
      {30, WHITE},
      {16, WHITE},
      {15, WHITE},
      {14, blend(WHITE, GREY, 238)},
      {13, blend(WHITE, GREY, 221)},
      {1, blend(WHITE, GREY, 17)},
      {0, GREY},
      {-3, GREY},
  };
  for (const Row &r : rows) {
    // The background is grey, not black, so a partly transparent white gives a colour that depends
    // on both the alpha and what lies below.
    clear_to_color(back_buffer, GREY);
    game.frame_counter = 400;
    view.flash_until = 400 + r.t;
    settings.GameType = 1;
    seat(0, 100, 50);
    draw_hud(false);
    EXPECT_EQ(getpixel(back_buffer, 0, 0), r.want) << "t " << r.t;
    EXPECT_EQ(getpixel(back_buffer, 319, 149), r.want) << "t " << r.t;
    EXPECT_EQ(getpixel(back_buffer, 300, 150), GREY) << "the log strip is not covered, t " << r.t;
    EXPECT_EQ(getpixel(back_buffer, 300, 199), GREY) << "nor the zoom window, t " << r.t;
  }
}

// One frame is left, which with a dim time of 15 would be nearly transparent. With a dim time of 0
// that frame is still solid, and the fade's division by the dim time must not be reached.
TEST_F(DrawHud, AFlashWithoutDimTimeStaysSolidToItsEnd) {
  rules.FlashDimTime = 0;
  clear_to_color(back_buffer, GREY);
  game.frame_counter = 10;
  view.flash_until = 11;
  seat(0, 100, 50);
  draw_hud(false);
  EXPECT_EQ(getpixel(back_buffer, 5, 5), WHITE);
}

// --- The heads-up display that tells (Hud 1, the default) ------------------------------------

// The panel over the log strip's top rows (150 to 163): on line 151 the weapon's name, its bar
// (rows 153 and 154) and its rounds; on line 157 kills and lives, the health bar (rows 159 and
// 160) and health. The ranked scoreboard while Tab is held.
class DrawTellingHud : public DrawHud {
protected:
  // The base SetUp sets Hud to 0, so the change to 1 has to come after it.
  void SetUp() override {
    DrawHud::SetUp();
    settings.Hud = 1;
  }
};

// Bars use the plain display's scale on other rows: health 40 gives length 60 and ends at 145. The
// text on the right changes with the state: rounds or "reload", health or "dead". Lives of 0 and
// of -3 both read "No lives". Dead and out of lives in game type 0 draws no bar, hence 84, while
// in type 1 the respawn bar ends at 85 + 112 = 197.
TEST_F(DrawTellingHud, ThePanelNamesTheWeaponAndSaysItsRoundsHealthKillsAndLives) {
  struct Row {
    const char *what;
    int game_type, ammo, progress, health, kills, lives;
    const char *rounds, *left, *right;
    int weapon_colour, weapon_end, health_colour, health_end;
  } rows[] = {
      {"3 of 7 rounds", 0, 3, 0, 100, 2, 10, "3/7", "Kills 2 Lives 10", "100", GREEN, 149, HEALTH, 234},
      {"reloading half way, hurt", 0, 0, 5, 40, 0, 3, "reload", "Kills 0 Lives 3", "40", RED, 160, HEALTH, 145},
      {"free for all, lives used up", 1, 7, 0, 100, -1, 0, "7/7", "Kills -1 No lives", "100", GREEN, 234, HEALTH, 234},
      {"lives game, out of lives: no respawn bar", 0, 7, 0, 0, 4, 0, "7/7", "Kills 4 No lives", "dead", GREEN, 234, RED,
       84},
      {"free for all, dead: the respawn bar", 1, 7, 0, 0, 4, -3, "7/7", "Kills 4 No lives", "dead", GREEN, 234, RED,
       85 + 112},
  };
  rules.ForcedRespawn = 200;
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_bitmap(back_buffer);
    settings.GameType = r.game_type;
    game.frame_counter = 1000;
    Worm &w = seat(0, 100, 50);
    w.current_slot = 0;
    w.ammo[0] = r.ammo;
    w.reload_progress[0] = r.progress;
    w.health = r.health;
    w.kills = r.kills;
    w.lives = r.lives;
    w.respawn_at = 1050; // 150 of 200 frames waited: length 112
    draw_hud(false);
    EXPECT_EQ(read_text(back_buffer, 2, 151, 8), "Blaster~");
    // Padding with '~' to a fixed width checks that nothing follows the text. A new table text
    // must not be longer than that width, since the subtraction is unsigned and would wrap to a
    // huge count.
    EXPECT_EQ(read_text(back_buffer, 239, 151, 7), std::string(r.rounds) + std::string(7 - strlen(r.rounds), '~'));
    EXPECT_EQ(read_text(back_buffer, 2, 157, 20), std::string(r.left) + std::string(20 - strlen(r.left), '~'));
    EXPECT_EQ(read_text(back_buffer, 239, 157, 5), std::string(r.right) + std::string(5 - strlen(r.right), '~'));
    for (int row : {153, 154})
      EXPECT_EQ(bar_end(row, r.weapon_colour), r.weapon_end) << "row " << row;
    for (int row : {159, 160})
      EXPECT_EQ(bar_end(row, r.health_colour), r.health_end) << "row " << row;
    for (int row : {153, 154, 159, 160}) {
      EXPECT_EQ(getpixel(back_buffer, 84, row), WHITE) << "row " << row;
      EXPECT_EQ(getpixel(back_buffer, 235, row), WHITE) << "row " << row;
    }
    for (int row : {152, 155, 158, 161})
      EXPECT_EQ(getpixel(back_buffer, 100, row), 0) << "nothing beside a bar, row " << row;
  }
}

// Text starts at column 2 and the bracket stands at 84, so 20 glyphs fit, ending at column 81. The
// score line would run to "Lives 10" but is cut after its 20th character, at "Live". Column 83
// must stay black on both lines.
TEST_F(DrawTellingHud, TheLongestNameAndAHugeScoreStopShortOfTheBracket) {
  snprintf(weapon(0).Name, sizeof weapon(0).Name, "%s", std::string(WEAPON_NAME_CHARS, 'W').c_str());
  Worm &w = seat(0, 100, 50);
  w.kills = 123456789;
  w.lives = 10;
  draw_hud(false);
  EXPECT_EQ(read_text(back_buffer, 2, 151, 20), std::string(WEAPON_NAME_CHARS, 'W') + "~");
  EXPECT_EQ(read_text(back_buffer, 2, 157, 21), "Kills 123456789 Live~");
  for (int y : {151, 157})
    EXPECT_EQ(getpixel(back_buffer, 83, y), 0);
}

// 80 glyphs of 4 columns span the whole 320, so a log line left uncovered would show at the sides
// and between the bars too. Lines are 6 rows high, and the newest starts at row 194, so the six
// lines from row 164 down stay readable: five of '#' and the one of '@'.
TEST_F(DrawTellingHud, ThePanelCoversTheLogsOldestLinesAndNoLineRunsUnderTheBars) {
  // Eight full lines of '#', then one of '@' (glyphs no panel text holds): the strip is full.
  for (int i = 0; i < 8; i++)
    log_strip_append(std::string(80, '#').c_str());
  log_strip_append(std::string(80, '@').c_str());
  clear_to_color(view_buffer, 0x202020);
  // A weapon without a laser keeps the zoom window closed; an open one would hide the right end of
  // the log lines.
  weapon(0).LaserSight = -1;
  Worm &w = seat(0, 10, 10);
  w.ammo[0] = 7;
  compose_frame();
  draw_hud(false);
  for (int y = 150; y <= 163; y++)
    for (int x = 0; x < FRAME_W; x++) {
      int c = getpixel(back_buffer, x, y);
      // An assertion that ends the test at the first bad pixel, since a leaking line would
      // otherwise report hundreds of failures out of the 4480 pixels.
      ASSERT_TRUE(c != glyph_colour('#') && c != glyph_colour('@')) << "a log line at (" << x << "," << y << ")";
    }
  EXPECT_EQ(read_text(back_buffer, 0, 164, 3), "###") << "the six newest lines show below it";
  EXPECT_EQ(read_text(back_buffer, 0, 194, 3), "@@@");
}

// The window covers columns 271 to 319 from row 151 down, so it shares rows with the panel. The
// panel's right-hand texts start at 239, which leaves 8 glyphs before they would run into it.
TEST_F(DrawTellingHud, ThePanelLeavesTheZoomWindowAlone) {
  weapon(0).LaserSight = 0xFF0000;
  clear_to_color(zoom_buffer, GREY);
  sniper_image = create_bitmap_ex(32, 49, 49);
  // A fully see-through overlay lets the grey of zoom_buffer come through unchanged.
  clear_to_color(sniper_image, 0);
  seat(0, 10, 10);
  compose_frame();
  // Makes sure the window is open before the panel is drawn; otherwise the checks after draw_hud
  // would say nothing about it.
  ASSERT_EQ(getpixel(back_buffer, 280, 155), GREY);
  draw_hud(false);
  EXPECT_EQ(getpixel(back_buffer, 280, 155), GREY);
  EXPECT_EQ(getpixel(back_buffer, 271, 151), GREY);
  destroy_bitmap(sniper_image);
  // sniper_image is shared with the drawing code, so it must not keep pointing at the destroyed
  // bitmap.
  sniper_image = nullptr;
}

// More kills come first, and equal kills are settled by fewer deaths: Tied B with 2 deaths goes
// above Tied A with 4, although its slot is later. Deaths here are 10 less the lives left, so
// Leader with 2 lives shows 8 and Out with 0 shows 10. A worm with no lives shows "none" and keeps
// its place by kills.
TEST_F(DrawTellingHud, TabRanksTheWormsByKillsThenDeathsOnADarkPanelAndMarksTheLocalRow) {
  game.player_count = 5;
  struct Seat {
    int slot;
    const char *name;
    int kills, lives;
  } seats[] = {{0, "Host", 1, 10}, {1, "Tied A", 3, 6}, {2, "Tied B", 3, 8}, {3, "Leader", 9, 2}, {4, "Out", -2, 0}};
  for (const Seat &t : seats) {
    Worm &w = seat(t.slot, 10, 10);
    w.kills = t.kills;
    w.lives = t.lives;
    name(t.slot, t.name);
  }
  game.worms[4].health = 0;
  // The local worm is neither slot 0 nor the first rank, so marking by slot number or always
  // marking the top row would fail.
  view.local_slot = 2;
  draw_hud(true);
  EXPECT_EQ(read_text(back_buffer, 55, 10, 5), "NAME~");
  EXPECT_EQ(read_text(back_buffer, 155, 10, 6), "KILLS~");
  EXPECT_EQ(read_text(back_buffer, 195, 10, 7), "DEATHS~");
  EXPECT_EQ(read_text(back_buffer, 245, 10, 6), "LIVES~");
  struct Line {
    const char *name, *kills, *deaths, *lives;
  } lines[] = {
      {"Leader", "9", "8", "2"}, {"Tied B", "3", "2", "8"},   {"Tied A", "3", "4", "6"},
      {"Host", "1", "0", "10"},  {"Out", "-2", "10", "none"},
  };
  // n must be at least the text's length, because the difference sets how many '~' are added.
  auto padded = [](const char *t, int n) { return std::string(t) + std::string(n - strlen(t), '~'); };
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(lines[i].name);
    int y = 30 + 10 * i;
    EXPECT_EQ(read_text(back_buffer, 55, y, 7), padded(lines[i].name, 7));
    EXPECT_EQ(read_text(back_buffer, 155, y, 3), padded(lines[i].kills, 3));
    EXPECT_EQ(read_text(back_buffer, 195, y, 3), padded(lines[i].deaths, 3));
    EXPECT_EQ(read_text(back_buffer, 245, y, 5), padded(lines[i].lives, 5));
  }
  EXPECT_EQ(read_text(back_buffer, 55, 80, 1), "~");
  // Column 50 is inside the panel but left of the names at 55, so these reads meet background, not
  // glyphs. Row 42 lies in the second line, which starts at 40.
  const int panel = getpixel(back_buffer, 50, 20), marked = getpixel(back_buffer, 50, 42);
  EXPECT_NE(panel, 0) << "a dark panel behind the list";
  EXPECT_EQ(getpixel(back_buffer, 50, 62), panel) << "other rows on the panel";
  EXPECT_NE(marked, panel) << "the local worm's row (Tied B, second) is marked";
  // The three channels must add up to less than 192, an average below 64, so the panel's exact
  // colour can change as long as it stays dark.
  EXPECT_EQ((panel >> 16 & 0xFF) + (panel >> 8 & 0xFF) + (panel & 0xFF) < 3 * 0x40, true) << "dark";
  EXPECT_EQ(getpixel(back_buffer, 40, 20), 0) << "the panel's left edge";
}

class ComposeFrame : public DrawTest {
protected:
  // The view, the strip and the zoom window get different plain colours, so one pixel tells which
  // buffer it came from.
  void SetUp() override {
    DrawTest::SetUp();
    clear_to_color(view_buffer, 0x202020);
    clear_to_color(log_buffer, 0x101010);
    clear_to_color(zoom_buffer, GREY);
    // The overlay: see-through but for a blue corner and a half-white pixel beside it.
    sniper_image = create_bitmap_ex(32, 49, 49);
    clear_to_color(sniper_image, 0);
    // The top byte is the alpha, which is why the overlay needs 32 bits: 0xFF covers the grey,
    // 0x80 mixes half white into it, matching the blend with alpha 128 expected below. The cast is
    // needed because putpixel takes a signed int.
    putpixel(sniper_image, 0, 0, static_cast<int>(0xFF0000FFu));
    putpixel(sniper_image, 1, 0, static_cast<int>(0x80FFFFFFu));
  }
};

// Row 149 is the view's last and row 150 the strip's first, so the two reads on either side pin
// the boundary.
TEST_F(ComposeFrame, TheViewAndTheLogStripFillTheFrame) {
  weapon(0).LaserSight = -1;
  seat(0, 10, 10);
  compose_frame();
  EXPECT_EQ(getpixel(back_buffer, 0, 0), 0x202020);
  EXPECT_EQ(getpixel(back_buffer, 319, 149), 0x202020);
  EXPECT_EQ(getpixel(back_buffer, 0, 150), 0x101010);
  EXPECT_EQ(getpixel(back_buffer, 290, 180), 0x101010) << "no zoom window";
}

// LaserSight decides: -1 never opens the window, -2 and any colour do, and -3 opens it while
// zoom_on_object is set. Colour 0 counts as a laser, so a test for non-zero would be wrong.
TEST_F(ComposeFrame, TheZoomWindowShowsForLaserWeaponsAndForAGuidedOneWhileItFollowsAProjectile) {
  struct Row {
    const char *what;
    int laser, on_object;
    bool shown;
  } rows[] = {
      {"no laser", -1, 0, false},
      {"traced, not drawn", -2, 0, true},
      {"guided, no projectile", -3, 0, false},
      {"guided, following", -3, 1, true},
      {"a coloured laser", 0xFF0000, 0, true},
      {"a laser of colour 0", 0, 0, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_bitmap(back_buffer);
    clear_to_color(zoom_buffer, GREY);
    weapon(0).LaserSight = r.laser;
    Worm &w = seat(0, 10, 10);
    w.health = 0; // health, ammunition and reloading do not matter
    w.ammo[0] = 0;
    view.worms[0].zoom_on_object = static_cast<int8_t>(r.on_object);
    compose_frame();
    // The window's corners are (271, 151) and (319, 199), 49 pixels each way. The blue and
    // half-white pixels show that the overlay is laid over the zoom picture, and column 270 must
    // still be strip.
    EXPECT_EQ(getpixel(back_buffer, 271, 151), r.shown ? 0x0000FF : 0x101010);
    EXPECT_EQ(getpixel(back_buffer, 272, 151), r.shown ? blend(WHITE, GREY, 128) : 0x101010);
    EXPECT_EQ(getpixel(back_buffer, 271 + 48, 151 + 48), r.shown ? GREY : 0x101010);
    EXPECT_EQ(getpixel(back_buffer, 270, 160), 0x101010);
  }
}

// With weapon_count 0 the worm's slot names no existing weapon, so there is no LaserSight to go by
// and the strip must show through.
TEST_F(ComposeFrame, AWormWithoutAWeaponShowsNoZoomWindow) {
  weapon_count = 0;
  seat(0, 10, 10);
  compose_frame();
  EXPECT_EQ(getpixel(back_buffer, 290, 180), 0x101010);
}

// Exercises drawing and composing alone: the test sets the flag and the zoom origin itself instead
// of running the world. The position (20, 10) puts the window's origin at (-4, -14), outside the
// level, and the projectile must still be at its centre.
TEST_F(ComposeFrame, TheZoomWindowFollowsAGuidedProjectile) {
  make_open_level(640, 300, 300);
  WeaponDef &guided = weapon(2);
  guided.LaserSight = -3;
  guided.FirstFrame = 1;
  guided.NumFrames = 1;
  guided.FrameDelay = 1;
  Worm &w = seat(0, 50, 50);
  w.weapons[1] = 2;
  // The guided weapon is in slot 1, so the window has to follow the slot in use.
  w.current_slot = 1;
  WeaponObject &o = game.weapon_objects[10];
  o.alive = 1;
  o.owner = 0;
  o.def = 2;
  o.vx = 100;
  camera(0, 0);
  struct Row {
    int px, py;
  } path[] = {{300, 100}, {340, 120}, {20, 10}};
  for (const Row &p : path) {
    SCOPED_TRACE(p.px);
    o.px = p.px;
    o.py = p.py;
    // The world centres the window on its projectile.
    view.worms[0].zoom_on_object = 1;
    zoom(p.px - 24, p.py - 24);
    clear_bitmap(zoom_buffer);
    draw_world_view();
    compose_frame();
    // The sprite's 7x7 cell sits at the window's centre: (24 - 3, 24 - 3) inside it.
    EXPECT_TRUE(cell_at(back_buffer, WEAPON_IDS + 1, 7, 271 + 21, 151 + 21, false));
  }
  // The projectile gone, the window goes.
  view.worms[0].zoom_on_object = 0;
  clear_to_color(log_buffer, 0x101010);
  compose_frame();
  EXPECT_EQ(getpixel(back_buffer, 271 + 24, 151 + 24), 0x101010);
}

} // namespace

namespace {

// Here world_update sets the zoom flag and origin itself. Positions are in thousandths of a pixel,
// so x 100000 matches px 100 and vx 2000 moves it 2 pixels a frame.
TEST_F(ComposeFrame, TheWorldsGuidedProjectileStaysAtTheWindowsCentreAsItFlies) {
  make_open_level(640, 300, 280);
  WeaponDef &guided = weapon(2);
  guided.LaserSight = -3;
  guided.FirstFrame = 1;
  guided.NumFrames = 1;
  guided.FrameDelay = 1;
  guided.PhysicsLoop = 1;
  Worm &w = seat(0, 50, 200);
  w.weapons[0] = 2;
  WeaponObject &o = game.weapon_objects[5];
  o.alive = 1;
  o.owner = 0;
  o.def = 2;
  // The fixed-point position, the previous position and the whole-pixel position must agree at the
  // start, or the first frame's expected px of 102 would not hold.
  o.x = o.prev_x = 100000;
  o.y = o.prev_y = 100000;
  o.px = 100;
  o.py = 100;
  o.vx = 2000; // two pixels a frame, no gravity
  camera(0, 0);
  for (int frame = 0; frame < 5; frame++) {
    SCOPED_TRACE(frame);
    world_update();
    clear_bitmap(zoom_buffer);
    draw_world_view();
    compose_frame();
    // Stops at once if the world did not turn the zoom on, as the window would be closed and the
    // sprite check pointless.
    ASSERT_TRUE(view.worms[0].zoom_on_object);
    // Centred where the frame's events found it, before it moved on by two pixels.
    EXPECT_EQ(o.px, 100 + 2 * (frame + 1));
    // The window is centred before the move and the sprite drawn after it, so the cell sits 2
    // columns right of centre, at 294. The offset stays 2 in all five frames and does not add up.
    EXPECT_TRUE(cell_at(back_buffer, WEAPON_IDS + 1, 7, 271 + 21 + 2, 151 + 21, false, ANYTHING));
    game.frame_counter++;
  }
}

} // namespace
