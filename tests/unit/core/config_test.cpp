// The configuration lookup: file name resolution, override order, letter case, 8-bit values.
#include "core/config.h"

#include "fixtures.h"

#include <cstring>
#include <filesystem>

namespace {

using ConfigLookup = ScratchDir;

// Returns the resolved path for comparison by the caller and fails the running test if the call
// reports an error. The path must fit in 512 bytes with its terminator.
std::string resolved(const char *p) {
  char out[512];
  EXPECT_EQ(config_resolve_path(p, out, sizeof out), 0);
  return out;
}

// Each part of a path is matched against the directory by itself, so "data/grubo!.cfg" finds
// "DATA/Grubo!.CFG". A leading "./" is kept as written.
TEST_F(ConfigLookup, ResolvesEveryComponentWithoutRegardToCase) {
  write_file("grubo!.cfg", "");
  write_file("player.cfg", "");
  write_file("DATA/Grubo!.CFG", "");
  write_file("Lev/Cave/LEVEL.cfg", "");
  struct Row {
    const char *asked, *expected;
  } rows[] = {
      {"Grubo!.cfg", "grubo!.cfg"},
      {"Player.cfg", "player.cfg"},
      {"data/grubo!.cfg", "DATA/Grubo!.CFG"},
      {"lev/cave/level.cfg", "Lev/Cave/LEVEL.cfg"},
      // An unmatched component keeps its spelling; the matched ones before it are resolved.
      {"lev/Other/level.cfg", "Lev/Other/level.cfg"},
      {"missing.cfg", "missing.cfg"},
      {"./player.CFG", "./player.cfg"},
  };
  for (const Row &r : rows)
    EXPECT_EQ(resolved(r.asked), r.expected) << r.asked;
}

TEST_F(ConfigLookup, ResolvesAbsolutePaths) {
  write_file("Sub/File.TXT", "");
  EXPECT_EQ(resolved((dir_ + "/sub/file.txt").c_str()), dir_ + "/Sub/File.TXT");
}

// Needs a file system that tells upper from lower case, since the three names must be three files.
// The expected winner for an inexact name is the first of them in byte order, where capitals come
// before small letters.
TEST_F(ConfigLookup, ExactSpellingWinsAndAmbiguityIsStable) {
  write_file("player.cfg", "");
  write_file("Player.cfg", "");
  write_file("PLAYER.cfg", "");
  EXPECT_EQ(resolved("Player.cfg"), "Player.cfg");
  EXPECT_EQ(resolved("player.cfg"), "player.cfg");
  // No exact spelling: whatever order the directory lists its entries in, the same name wins.
  EXPECT_EQ(resolved("PlAyEr.cfg"), "PLAYER.cfg");
}

TEST_F(ConfigLookup, ResolveRefusesASmallOutput) {
  char out[8];
  // The name has 13 characters and needs 14 bytes with its terminator. The refusal returns 1 and
  // leaves an empty string, not a cut path that could name another file.
  EXPECT_EQ(config_resolve_path("long-name.cfg", out, sizeof out), 1);
  EXPECT_EQ(out[0], 0);
  // With size 0 there is no room even for the terminator, so only the return value can tell.
  EXPECT_EQ(config_resolve_path("x", out, 0), 1);
}

// Each lookup goes through the override, then the main file, then the caller's default, separately
// for each key. So "main_only" still comes from the main file although the override has the same
// section.
TEST_F(ConfigLookup, OverrideThenMainThenDefault) {
  write_file("main.cfg", "[s]\nboth = 1\nmain_only = 2\nname = main\n");
  write_file("over.cfg", "[s]\nboth = 10\nover_only = 20\nname = over\n");
  config_set_main("main.cfg");
  config_set_override("over.cfg");
  EXPECT_EQ(config_int("s", "both", -1), 10);
  EXPECT_EQ(config_int("s", "main_only", -1), 2);
  EXPECT_EQ(config_int("s", "over_only", -1), 20);
  EXPECT_EQ(config_int("s", "neither", -1), -1);
  EXPECT_EQ(config_int("other", "both", -7), -7);
  char text[16];
  config_text("s", "name", "none", text, sizeof text);
  EXPECT_STREQ(text, "over");
  config_text("s", "absent", "none", text, sizeof text);
  EXPECT_STREQ(text, "none");
}

TEST_F(ConfigLookup, ANewOverrideReplacesTheOldOne) {
  write_file("main.cfg", "[s]\nk = 1\n");
  write_file("a.cfg", "[s]\nk = 2\nonly_a = 3\n");
  write_file("b.cfg", "[s]\nk = 4\n");
  config_set_main("main.cfg");
  config_set_override("a.cfg");
  config_set_override("b.cfg");
  EXPECT_EQ(config_int("s", "k", 0), 4);
  // This key exists only in the first override, so the default shows that overrides replace one
  // another and do not pile up.
  EXPECT_EQ(config_int("s", "only_a", 0), 0);
  // A missing override file still replaces the previous one.
  config_set_override("absent.cfg");
  EXPECT_EQ(config_int("s", "k", 0), 1);
}

TEST_F(ConfigLookup, SectionAndKeyNamesIgnoreCase) {
  write_file("main.cfg", "[GRUBO!]\nlimitfps = 33\n[Rope]\nNUMCOLORS=4\n");
  config_set_main("main.cfg");
  EXPECT_EQ(config_int("grubo!", "LimitFps", 0), 33);
  EXPECT_EQ(config_int("Grubo!", "LIMITFPS", 0), 33);
  EXPECT_EQ(config_int("rope", "NumColors", 0), 4);
}

TEST_F(ConfigLookup, MissingFilesGiveDefaultsAndResetForgetsFiles) {
  // Neither file exists here; naming them is not an error and lookups simply give their defaults.
  config_set_main("Grubo!.cfg");
  config_set_override("Player.cfg");
  EXPECT_EQ(config_int("grubo!", "LimitFps", 40), 40);
  write_file("main.cfg", "[s]\nk = 5\n");
  config_set_main("main.cfg");
  ASSERT_EQ(config_int("s", "k", 0), 5);
  // After the reset the main file is forgotten even though it is still on disk, so the lookup
  // below gives the default 0.
  config_reset();
  EXPECT_EQ(config_int("s", "k", 0), 0);
}

TEST_F(ConfigLookup, CommentsAndSpacesAroundTheEqualsSign) {
  write_file("main.cfg", "# a comment\n[s]\n#k = 9\na=1\nb = 2\nc   =   3\n");
  config_set_main("main.cfg");
  // The line "#k = 9" must be skipped entirely, so the key counts as absent.
  EXPECT_EQ(config_int("s", "k", -1), -1);
  EXPECT_EQ(config_int("s", "a", 0), 1);
  EXPECT_EQ(config_int("s", "b", 0), 2);
  EXPECT_EQ(config_int("s", "c", 0), 3);
}

// Values wrap by 256 into the range -128 to 127: 300 - 256 = 44, 200 - 256 = -56 and -129 + 256 =
// 127. The rows 127 and 128 sit on either side of the upper edge.
TEST_F(ConfigLookup, EightBitValuesKeepTheLowByteAsSigned) {
  write_file("main.cfg", "[s]\na=300\nb=200\nc=256\nd=-1\ne=127\nf=128\ng=-129\nh=257\n");
  config_set_main("main.cfg");
  struct Row {
    const char *key;
    int expected;
  } rows[] = {{"a", 44}, {"b", -56}, {"c", 0}, {"d", -1}, {"e", 127}, {"f", -128}, {"g", 127}, {"h", 1}};
  for (const Row &r : rows)
    EXPECT_EQ(config_int8("s", r.key, 0), r.expected) << r.key;
  // The default goes through the same truncation.
  EXPECT_EQ(config_int8("s", "absent", 300), 44);
}

// A file's bytes are its characters: a name in Latin-1 keeps its line, and no byte sequence,
// however it would read as UTF-8, stops the reading or runs into the next line.
TEST_F(ConfigLookup, EveryByteIsOneCharacter) {
  struct Row {
    const char *what, *value;
  } rows[] = {
      {"Latin-1 letter before CR LF", "Zo\xe9"},
      {"Latin-1 letters around ASCII", "\xe9t\xe9"},
      {"a six-byte UTF-8 lead and its tail", "x\xfd\xb6\x91\x8f\x8a\x8b"},
      {"bytes that are never UTF-8", "\xfe\xff\xf8"},
      {"a lone continuation byte", "\xb6"},
  };
  for (const Row &r : rows) {
    // The key after the name shows that the line end was still seen: a reader that took a high
    // byte as the start of a longer character could swallow the CR LF and lose "after".
    write_file("main.cfg", std::string("[s]\r\nname=") + r.value + "\r\nafter=7\r\n");
    config_set_main("main.cfg");
    char out[32];
    config_text("s", "name", "", out, sizeof out);
    EXPECT_STREQ(out, r.value) << r.what;
    EXPECT_EQ(config_int("s", "after", -1), 7) << r.what;
  }
}

TEST_F(ConfigLookup, TextIsCutToTheField) {
  write_file("main.cfg", "[s]\nname = abcdefghijklmnopqrstuvwxyz\n");
  config_set_main("main.cfg");
  char out[6];
  // Filled with a visible character so that the terminator found later must have been written by
  // the call.
  memset(out, 'X', sizeof out);
  config_text("s", "name", "", out, sizeof out);
  // Six bytes hold five characters and the terminator.
  EXPECT_STREQ(out, "abcde");
  // A field of one byte has room for the terminator alone, so the result is an empty string.
  char one[1] = {'X'};
  config_text("s", "name", "", one, sizeof one);
  EXPECT_EQ(one[0], 0);
}

// While memory files are in use they replace the disk completely: the file on disk holds 11, yet
// no lookup returns that before the reset. Each entry has a path, its text and a length without
// the terminator.
TEST_F(ConfigLookup, MemoryFilesStandInForTheDiskUntilTheReset) {
  write_file("Grubo!.cfg", "[grubo!]\nLimitFps = 11\n");
  static const char main_text[] = "[grubo!]\nLimitFps = 22\nMap = Memory\n";
  static const char override_text[] = "[grubo!]\nLimitFps = 33\n";
  const ConfigMemoryFile files[] = {{"Grubo!.cfg", main_text, static_cast<int>(strlen(main_text))},
                                    {"data/grubo!.cfg", override_text, static_cast<int>(strlen(override_text))}};
  config_use_memory_files(files, 2);
  config_set_main("GRUBO!.CFG");
  EXPECT_EQ(config_int("grubo!", "LimitFps", 0), 22) << "found without regard to case, not read from the disk";
  config_set_override("data/grubo!.cfg");
  EXPECT_EQ(config_int("grubo!", "LimitFps", 0), 33);
  char map[32];
  config_text("grubo!", "Map", "", map, sizeof map);
  EXPECT_STREQ(map, "Memory") << "the main file behind the override";
  config_set_override("Player.cfg");
  EXPECT_EQ(config_int("grubo!", "LimitFps", 0), 22) << "a path not among them reads as empty";
  // Drops the memory files and also the main and override names, so the main file has to be named
  // again before the disk version can be read.
  config_reset();
  config_set_main("Grubo!.cfg");
  EXPECT_EQ(config_int("grubo!", "LimitFps", 0), 11) << "the disk again after the reset";
}

// Text set as resident acts as part of the main file's content. It is set before the main file is
// named, and it lasts until the reset.
TEST_F(ConfigLookup, TheResidentTextEndsEveryMainFileWhateverIsInFront) {
  const std::string settings_text = "[grubo!]\r\nLimitFps = 11\r\n";
  write_file("Grubo!.cfg", settings_text);
  write_file("data/grubo!.cfg", "[grubo!]\nLimitFps = 33\n");
  config_set_resident("[xkeymap]\nkeycode51 = 60\n");
  config_set_main("Grubo!.cfg");
  EXPECT_EQ(config_int("grubo!", "LimitFps", 0), 11) << "the file is read as before";
  EXPECT_EQ(config_int("xkeymap", "keycode51", 0), 60);
  config_set_override("data/grubo!.cfg");
  EXPECT_EQ(config_int("grubo!", "LimitFps", 0), 33);
  EXPECT_EQ(config_int("xkeymap", "keycode51", 0), 60) << "the override does not hide it";
  // The size on disk must equal the text written, CR LF included, which shows that the resident
  // text is added in memory only.
  EXPECT_EQ(std::filesystem::file_size(path("Grubo!.cfg")), settings_text.size()) << "no file is written with it";
  config_reset();
  config_set_main("Grubo!.cfg");
  EXPECT_EQ(config_int("xkeymap", "keycode51", 0), 0) << "forgotten at the reset";
}

} // namespace
