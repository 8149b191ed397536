// Text in the 4x6 font and the message log: glyph placement, masking, the strip, stdout.
#include "core/message_log.h"
#include "render/log_strip.h"
#include "render/text.h"

#include "content/images.h"
#include "fixtures.h"
#include "screen/buffers.h"

#include <allegro.h>

#include <string>

namespace {

// Allegro's mask colour in true-colour depths: masked drawing skips such pixels.
constexpr int MAGENTA = 0xFF00FF;
// Differs from black, from the mask and from all glyph colours, whose low byte is 0x11, so an
// untouched pixel can't pass for a drawn one.
constexpr int BACKGROUND = 0x123456;

// Glyph g's pixel (x, y): a colour naming g, x and y, or see-through where (x + y + g) % 3 is 0.
int glyph_pixel(int g, int x, int y) {
  // The diagonal pattern shifts with g, so neighbouring glyphs have their holes in different
  // places. For 'A' (65), pixel (1, 0) gives 66 and is see-through, while (0, 0) gives 65 and is
  // opaque.
  if ((x + y + g) % 3 == 0)
    return MAGENTA;
  // The fields don't overlap, as x is at most 3 and y at most 5: 'A' at (0, 0) is 0x410011. The
  // fixed 0x11 keeps an opaque pixel from ever equalling the mask, black or BACKGROUND.
  return (g << 16) | (x << 12) | (y << 8) | 0x11;
}

// Swaps the game's font for a synthetic one whose pixels name their own glyph and place, so a
// wrong glyph, a shift by one pixel or a lost mask each shows up as a wrong colour.
class Text : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // 128 glyphs side by side, four pixels wide and six high, make 512x6; glyph g starts at column
    // 4 * g.
    font_image = make_bitmap(512, 6, 0);
    for (int g = 0; g < 128; g++)
      for (int y = 0; y < GLYPH_HEIGHT; y++)
        for (int x = 0; x < GLYPH_WIDTH; x++)
          putpixel(font_image, 4 * g + x, y, glyph_pixel(g, x, y));
    target = make_bitmap(64, 20, BACKGROUND);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the fixture's own bitmap goes before the base class cleans up.
    destroy_bitmap(target);
    ScratchDir::TearDown();
  }
  // Whether the 4x6 cell at (cx, cy) of `b` shows glyph g over `under` (rows outside `b` skipped).
  static ::testing::AssertionResult shows_glyph(BITMAP *b, int cx, int cy, int g, int under) {
    for (int y = 0; y < GLYPH_HEIGHT; y++)
      for (int x = 0; x < GLYPH_WIDTH; x++) {
        int px = cx + x, py = cy + y;
        // A clipped pixel can't be read back, so it is left out of the comparison. A cell wholly
        // outside the bitmap therefore counts as shown.
        if (px < 0 || py < 0 || px >= b->w || py >= b->h)
          continue;
        // A see-through glyph pixel must leave what was there before, so the caller passes that
        // colour as `under`.
        int want = glyph_pixel(g, x, y) == MAGENTA ? under : glyph_pixel(g, x, y);
        if (getpixel(b, px, py) != want)
          return ::testing::AssertionFailure()
                 << "glyph " << g << " at (" << cx << "," << cy << "): pixel (" << px << "," << py << ") is "
                 << std::hex << getpixel(b, px, py) << ", want " << want;
      }
    return ::testing::AssertionSuccess();
  }
  // Whether nothing but `color` lies in the rectangle.
  static bool all(BITMAP *b, int x0, int y0, int x1, int y1, int color) {
    // Both corners are inclusive: (0, 0, 63, 19) is the whole 64x20 target.
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++)
        if (getpixel(b, x, y) != color)
          return false;
    return true;
  }
  BITMAP *target = nullptr;
};

// The newline is in the string to show that it neither breaks the line nor is skipped: it takes
// its own cell as glyph 10, at x 11, and '~' follows at x 15.
TEST_F(Text, EachByteDrawsItsGlyphFourPixelsOnAndMagentaIsSeeThrough) {
  draw_text(target, "Ab\n~", 3, 2);
  const int glyphs[] = {'A', 'b', 10, '~'};
  for (int i = 0; i < 4; i++)
    EXPECT_TRUE(shows_glyph(target, 3 + 4 * i, 2, glyphs[i], BACKGROUND)) << i;
  // Nothing outside the 16x6 text.
  EXPECT_TRUE(all(target, 0, 0, 63, 1, BACKGROUND));
  // The text fills columns 3 to 18 and rows 2 to 7, so row 8 is the first one below it and column
  // 19 the first to its right.
  EXPECT_TRUE(all(target, 0, 8, 63, 19, BACKGROUND));
  EXPECT_TRUE(all(target, 0, 2, 2, 7, BACKGROUND));
  EXPECT_TRUE(all(target, 19, 2, 63, 7, BACKGROUND));
}

// The font has 128 glyphs, so a byte loses its top bit: 0xC1 is 193, less 128 is 65, 'A'. Where
// char is signed these bytes are negative and would index before the font if used as they are.
TEST_F(Text, HighBytesUseTheGlyphOfTheirValueLess128) {
  draw_text(target, "\xC1\x80\xFF", 0, 0);
  EXPECT_TRUE(shows_glyph(target, 0, 0, 0x41, BACKGROUND));
  EXPECT_TRUE(shows_glyph(target, 4, 0, 0, BACKGROUND));
  EXPECT_TRUE(shows_glyph(target, 8, 0, 127, BACKGROUND));
}

// A glyph is four pixels wide, so half the text is two pixels per character: 160 - 2 * 3 = 154.
TEST_F(Text, CentredTextStartsTwiceItsLengthToTheLeft) {
  BITMAP *wide = make_bitmap(320, 10, BACKGROUND);
  draw_text_centered(wide, "abc", 160, 1);
  EXPECT_TRUE(shows_glyph(wide, 154, 1, 'a', BACKGROUND));
  EXPECT_TRUE(shows_glyph(wide, 158, 1, 'b', BACKGROUND));
  EXPECT_TRUE(shows_glyph(wide, 162, 1, 'c', BACKGROUND));
  // Its pixels run from 154 to 165.
  EXPECT_TRUE(all(wide, 0, 0, 153, 9, BACKGROUND));
  EXPECT_TRUE(all(wide, 166, 0, 319, 9, BACKGROUND));
  destroy_bitmap(wide);
}

TEST_F(Text, ClippedAtEveryEdge) {
  // At -2 half of 'H' is cut off and 'i' is whole; at 62 two columns of 'H' remain and 'i' is
  // outside. The last x is one above the lowest int, where subtracting even two more would
  // overflow.
  const struct { int x, y; } places[] = {{-2, 0}, {62, 0}, {0, -3}, {0, 17}, {-100, -100}, {1000, 5}, {-2147483647, 0}};
  for (const auto &p : places) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    // Wipes the previous place's text, which would otherwise show where this one expects
    // background.
    clear_to_color(target, BACKGROUND);
    draw_text(target, "Hi", p.x, p.y);
    EXPECT_TRUE(shows_glyph(target, p.x, p.y, 'H', BACKGROUND));
    EXPECT_TRUE(shows_glyph(target, p.x + 4, p.y, 'i', BACKGROUND));
  }
}

TEST_F(Text, NothingToDraw) {
  draw_text(target, "", 0, 0);
  draw_text_centered(target, "", 10, 10);
  draw_text(target, nullptr, 0, 0);
  draw_text(nullptr, "x", 0, 0);
  EXPECT_TRUE(all(target, 0, 0, 63, 19, BACKGROUND));
  // The pointer is cleared along with the bitmap, so that draw_text meets a missing font and not a
  // dangling one.
  destroy_bitmap(font_image);
  font_image = nullptr;
  draw_text(target, "x", 0, 0);
  EXPECT_TRUE(all(target, 0, 0, 63, 19, BACKGROUND));
}

TEST_F(Text, ATargetOfAnotherDepthGetsConvertedGlyphs) {
  // Asked for in 16 bits, so glyph colours have to be converted on the way, unlike in the other
  // tests.
  BITMAP *small = create_bitmap_ex(16, 16, 8);
  const int under = makecol_depth(16, 0x20, 0x40, 0x60);
  clear_to_color(small, under);
  draw_text(small, "Az", 0, 1);
  for (int i = 0; i < 2; i++) {
    int g = i ? 'z' : 'A';
    for (int y = 0; y < GLYPH_HEIGHT; y++)
      for (int x = 0; x < GLYPH_WIDTH; x++) {
        int c = glyph_pixel(g, x, y);
        // The mask is judged on the font's own colour, and the rest goes through the same
        // per-channel reduction as the drawing. Comparing with the unconverted colour would fail,
        // as 16 bits can't hold it.
        int want = c == MAGENTA ? under : makecol_depth(16, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        ASSERT_EQ(getpixel(small, 4 * i + x, 1 + y), want) << g << " " << x << "," << y;
      }
  }
  destroy_bitmap(small);
}

class LogStrip : public Text {
protected:
  void SetUp() override {
    Text::SetUp();
    // A fatal failure here also keeps the test body from running, so no test goes on without its
    // buffers. The sink comes after this because it draws into log_buffer.
    ASSERT_EQ(create_screen_buffers(), 0);
    log_set_sink(log_strip_append);
  }
};

TEST_F(LogStrip, StartsBlackAndTheNewestLineIsAtTheBottom) {
  // With 50 rows and lines six rows high, the bottom line starts at row 44. Eight lines fit whole
  // in rows 2 to 49, and two rows are left over at the top.
  ASSERT_EQ(log_buffer->w, 320);
  ASSERT_EQ(log_buffer->h, 50);
  EXPECT_TRUE(all(log_buffer, 0, 0, 319, 49, 0));
  log_print("AB");
  EXPECT_TRUE(shows_glyph(log_buffer, 0, 44, 'A', 0));
  EXPECT_TRUE(shows_glyph(log_buffer, 4, 44, 'B', 0));
  EXPECT_TRUE(all(log_buffer, 0, 0, 319, 43, 0));
  EXPECT_TRUE(all(log_buffer, 8, 44, 319, 49, 0));
}

TEST_F(LogStrip, LinesMoveUpSixRowsEachAndTheNinthOlderLeavesTwoRows) {
  const char lines[] = "ABCDEFGHIJ";
  for (int n = 0; n < 10; n++) {
    log_print(std::string(1, lines[n]).c_str());
    int count = n + 1;
    SCOPED_TRACE(count);
    for (int k = 0; k < count; k++) {
      // Line k has count - 1 - k newer lines below it, six rows each. With ten lines, the second
      // (k = 1) is at 44 - 48 = -4.
      int top = 44 - 6 * (count - 1 - k);
      // A line pushed fully above the strip has nothing left to compare: with ten lines the first
      // is at -10 and ends before row 0.
      if (top + GLYPH_HEIGHT > 0) {
        EXPECT_TRUE(shows_glyph(log_buffer, 0, top, lines[k], 0)) << "line " << k;
      }
    }
  }
  // After nine lines the first one's lowest two rows were at 0-1; the tenth took them away,
  // and rows 0-1 now hold the lowest two rows of the second line.
  EXPECT_TRUE(shows_glyph(log_buffer, 0, -4, 'B', 0));
}

TEST_F(LogStrip, AfterNineLinesTheFirstShowsOnlyItsLowestRows) {
  for (const char *line : {"Z", "1", "2", "3", "4", "5", "6", "7", "8"})
    log_print(line);
  for (int x = 0; x < GLYPH_WIDTH; x++) {
    // 'Z' has eight newer lines below it, so its top is at 44 - 48 = -4 and its rows 4 and 5 land
    // on strip rows 0 and 1.
    int r4 = glyph_pixel('Z', x, 4), r5 = glyph_pixel('Z', x, 5);
    EXPECT_EQ(getpixel(log_buffer, x, 0), r4 == MAGENTA ? 0 : r4);
    EXPECT_EQ(getpixel(log_buffer, x, 1), r5 == MAGENTA ? 0 : r5);
  }
  log_print("9");
  for (int x = 0; x < GLYPH_WIDTH; x++) {
    int r4 = glyph_pixel('1', x, 4);
    EXPECT_EQ(getpixel(log_buffer, x, 0), r4 == MAGENTA ? 0 : r4);
  }
}

// An empty line draws no glyph but still counts: 'X' moves from row 44 to 38, and the history
// gains an entry.
TEST_F(LogStrip, AnEmptyLineStillScrolls) {
  log_print("X");
  log_print("");
  EXPECT_TRUE(shows_glyph(log_buffer, 0, 38, 'X', 0));
  EXPECT_TRUE(all(log_buffer, 0, 44, 319, 49, 0));
  EXPECT_EQ(log_history_count(), 2);
  EXPECT_STREQ(log_history_line(1), "");
}

// While a recording is watched the bottom line is the progress line's: lines go above it, and
// drawing there never scrolls into the strip.
TEST_F(LogStrip, WithTheBottomLineKeptLinesGoAboveIt) {
  // The newest line now goes to row 38, and rows 44 to 49 stay out of the scrolling.
  log_strip_keep_bottom_line(true);
  log_print("A");
  log_print("B");
  EXPECT_TRUE(shows_glyph(log_buffer, 0, 32, 'A', 0));
  EXPECT_TRUE(shows_glyph(log_buffer, 0, 38, 'B', 0));
  EXPECT_TRUE(all(log_buffer, 0, 44, 319, 49, 0));
  rectfill(log_buffer, 0, 44, 319, 49, 0x123456); // whatever was drawn there
  log_print("C");
  EXPECT_TRUE(shows_glyph(log_buffer, 0, 38, 'C', 0));
  EXPECT_TRUE(shows_glyph(log_buffer, 0, 32, 'B', 0));
  EXPECT_TRUE(all(log_buffer, 0, 0, 319, 25, 0)) << "nothing of the bottom line moved up";
  // Back in the ordinary mode the whole strip scrolls again: 'C' goes from 38 to 32 and 'D' takes
  // row 44.
  log_strip_keep_bottom_line(false);
  log_print("D");
  EXPECT_TRUE(shows_glyph(log_buffer, 0, 44, 'D', 0));
  EXPECT_TRUE(shows_glyph(log_buffer, 0, 32, 'C', 0));
}

// Scrolling by copying leaves the old bottom row in place. Unless it is blacked out first, the
// tail of the ten W's would show behind the single 'i'.
TEST_F(LogStrip, ANewLineClearsWhatWasBelowIt) {
  log_print("WWWWWWWWWW");
  log_print("i");
  EXPECT_TRUE(shows_glyph(log_buffer, 0, 44, 'i', 0));
  EXPECT_TRUE(all(log_buffer, 4, 44, 319, 49, 0));
}

TEST_F(LogStrip, ALongLineShowsItsFirstEightyCharacters) {
  std::string line;
  // Codes 33 to 113 are all different and below 128, so a character in the wrong column is
  // noticed. Eighty of them fill the 320 pixels; the 81st would start at column 320, outside.
  for (int i = 0; i < 81; i++)
    line += static_cast<char>(33 + i);
  log_print(line.c_str());
  for (int i = 0; i < 80; i++)
    EXPECT_TRUE(shows_glyph(log_buffer, 4 * i, 44, 33 + i, 0)) << i;
  // The history keeps the whole line.
  EXPECT_EQ(std::string(log_history_line(0)), line);
}

TEST_F(LogStrip, DedicatedModeWritesStandardOutputAndLeavesTheStripAlone) {
  log_set_stdout(true);
  testing::internal::CaptureStdout();
  log_print("first line");
  log_printf("bell\a esc\x1b[2J tab\t del\x7f %d", 5);
  std::string out = testing::internal::GetCapturedStdout();
  // Bytes that could steer a terminal come out as '?', tab and DEL among them. The escape sequence
  // loses its lead byte and is left as plain text.
  EXPECT_EQ(out, "first line\nbell? esc?[2J tab? del? 5\n");
  EXPECT_TRUE(all(log_buffer, 0, 0, 319, 49, 0));
  // The history keeps what was asked for.
  EXPECT_STREQ(log_history_line(1), "bell\a esc\x1b[2J tab\t del\x7f 5");
}

// Unlike the stdout mode above, echo adds standard output to the strip instead of replacing it.
TEST_F(LogStrip, WithEchoTheStripShowsALineAndStandardOutputGetsItToo) {
  log_set_echo(true);
  testing::internal::CaptureStdout();
  log_print("Waiting for Ann...");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Waiting for Ann...\n");
  EXPECT_FALSE(all(log_buffer, 0, 0, 319, 49, 0)) << "the strip shows it";
}

TEST(MessageLog, WithoutAStripLinesGoToStandardOutput) {
  // The log's state is global, so a sink or mode set by an earlier test is dropped here, and the
  // reset at the end does the same for later ones.
  log_reset();
  testing::internal::CaptureStdout();
  log_print("one");
  log_print("two");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "one\ntwo\n");
  EXPECT_EQ(log_total_lines(), 2);
  log_reset();
}

TEST(MessageLog, HistoryKeepsTheLatestLinesCut) {
  log_reset();
  log_set_stdout(true);
  testing::internal::CaptureStdout();
  for (int i = 0; i < LOG_HISTORY_LINES + 3; i++)
    log_printf("%d", i);
  // This is line LOG_HISTORY_LINES + 4, so the four oldest, "0" to "3", have dropped out and "4"
  // is at index 0. It is cut to LOG_LINE_BYTES - 1 characters, which leaves room for the
  // terminator.
  log_print(std::string(500, 'x').c_str());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(log_history_count(), LOG_HISTORY_LINES);
  EXPECT_STREQ(log_history_line(0), "4");
  EXPECT_EQ(std::string(log_history_line(LOG_HISTORY_LINES - 1)), std::string(LOG_LINE_BYTES - 1, 'x'));
  EXPECT_STREQ(log_history_line(LOG_HISTORY_LINES), "");
  EXPECT_EQ(log_total_lines(), LOG_HISTORY_LINES + 4);
  log_reset();
}

TEST(MessageLog, TerminalCopyLetsNoControlSequenceThrough) {
  struct Row {
    const char *what, *text, *shown;
  };
  // Some literals are split because a hex escape takes in all hex digits that follow: "\x9b2J" in
  // one piece would read 9b2 as one number. Bytes 0x80 to 0x9F become '?' when they stand alone
  // but stay inside a valid UTF-8 letter; an encoded C1 character, two bytes, becomes a single
  // '?'.
  const Row rows[] = {
      {"OSC 52 ended by BEL", "\x1b]52;c;aGk=\x07", "?]52;c;aGk=?"},
      {"a C1 CSI as one byte",
       "\x9b"
       "2J",
       "?2J"},
      {"a C1 OSC and ST in UTF-8",
       "\xc2\x9d"
       "52;c;x\xc2\x9c",
       "?52;c;x?"},
      {"every C1 byte", "\x80\x85\x8d\x90\x9f", "?????"},
      {"UTF-8 letters stay, continuation bytes of 0x80 to 0x9F too", "H\xc3\xb6hle \xc5\x9b\xc4\x85",
       "H\xc3\xb6hle \xc5\x9b\xc4\x85"},
      {"a Latin-1 name stays", "Zo\xeb", "Zo\xeb"},
      {"an overlong form is no character", "\xc1\x9b", "\xc1?"},
      {"a cut UTF-8 sequence", "a\xe2\x82", "a\xe2?"},
  };
  for (const Row &r : rows) {
    char out[64];
    log_sanitize_for_terminal(r.text, out, sizeof out);
    EXPECT_STREQ(out, r.shown) << r.what;
  }
  // A character is copied whole or not at all.
  char small[4];
  // The two-byte letter would need five bytes with the terminator, so it is dropped instead of
  // being cut in half.
  log_sanitize_for_terminal("ab\xc3\xa9", small, sizeof small);
  EXPECT_STREQ(small, "ab");
}

TEST(MessageLog, TerminalCopyReplacesControlBytes) {
  // Exactly fits: seven characters and the terminator.
  char out[8];
  log_sanitize_for_terminal("a\x01\x1f \x7f\xe9z", out, sizeof out);
  EXPECT_STREQ(out, "a?? ?\xe9z");
  char small[3];
  log_sanitize_for_terminal("abcdef", small, sizeof small);
  EXPECT_STREQ(small, "ab");
}

} // namespace
