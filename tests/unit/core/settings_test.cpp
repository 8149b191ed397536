// The settings of section "grubo!": defaults, the override order at start-up, 8-bit values.
#include "core/settings.h"

#include "core/config.h"
#include "core/message_log.h"
#include "fixtures.h"

#include <string>

namespace {

// Writes small configuration files into a scratch directory, runs the start-up loads on them, and
// compares the global `settings` and the log text with expected values. SettingsFile takes the
// lines of one main file, while SettingsOverride writes two competing files from one table, so
// that a value shows which file it came from. The results live in globals, so the load has to run
// before the checks. Tests that load once per row rebuild the scratch directory first, so that
// each row is judged on its own.
class SettingsFile : public ScratchDir {
protected:
  // A fresh start-up whose settings file holds only `lines` in section "grubo!".
  void start_with(const std::string &lines, bool dedicated) {
    // The framework runs this pair only around a whole test, so a loop over rows has to repeat it
    // by hand. Tearing down first keeps the calls paired: the framework's own final TearDown then
    // answers the last SetUp made here.
    TearDown();
    SetUp();
    // `lines` may hold several settings parted by newlines; only the last one needs its newline
    // added here.
    write_file("Grubo!.cfg", "[grubo!]\n" + lines + "\n");
    run_startup_loads(dedicated);
  }
};

TEST_F(SettingsFile, NoSettingsFileGivesEveryDefault) {
  run_startup_loads(false);
  EXPECT_EQ(settings.AsyncServer, 0);
  EXPECT_EQ(settings.LimitFps, 40);
  EXPECT_STREQ(settings.Map, "Default");
  EXPECT_EQ(settings.FullScreen, 1);
  EXPECT_EQ(settings.Teamplay, 0);
  EXPECT_EQ(settings.GameType, 1);
  EXPECT_EQ(settings.FriendlyFire, 500);
  EXPECT_EQ(settings.Stretch, 0);
  EXPECT_EQ(settings.InstantReload, 0);
  EXPECT_EQ(settings.InputTimeout, 20);
  EXPECT_EQ(settings.Bots, 0);
  EXPECT_EQ(settings.BotSkill, 1);
  EXPECT_EQ(settings.AutoRecord, 1);
  EXPECT_EQ(settings.KeepRecordings, 50);
  EXPECT_STREQ(settings.ListServer, "");
  EXPECT_EQ(settings.ListHeartbeat, 15);
  EXPECT_EQ(settings.UPnP, 1);
  EXPECT_EQ(settings.MaxWatchers, 16);
  EXPECT_EQ(settings.WatchDelay, 0);
  EXPECT_EQ(settings.Port, 2778);
  // With no file the raw values are already usable, so both helpers hand them back unchanged. The
  // 8-bit test below has the cases where they step in.
  EXPECT_EQ(effective_fps(), 40);
  EXPECT_EQ(effective_stretch(), 0);
}

// Each setting is written with one value into "Grubo!.cfg" and another into "data/grubo!.cfg".
struct OverrideRow {
  const char *key;
  // main_value differs from rules_value and from the default in each row, so a passing check
  // proves which source was used. Keep that when adding a row. AutoRecord's rules_value equals its
  // default, which is harmless because the main file's 0 is the value expected there.
  int main_value, rules_value;
  bool rules_file_wins; // on a playing host or a client
  // False means that a dedicated start-up leaves the setting at default_value even though both
  // files name it.
  bool read_when_dedicated;
  int default_value;
  // Reads the global at the moment of the call, so the table can be built before any load has run.
  int (*get)();
};

// Values have to lie inside the range their setting accepts, such as 0 to 7 for Bots or 0 to 4 for
// WindowScale, or start-up would replace them and the comparison would fail for the wrong reason.
// The int{...} form widens the 8-bit settings to the getter's return type.
const OverrideRow override_rows[] = {
    {"AsyncServer", 3, 4, false, true, 0, [] { return settings.AsyncServer; }},
    {"LimitFps", 30, 50, false, true, 40, [] { return int{settings.LimitFps}; }},
    {"FullScreen", 0, 2, true, false, 1, [] { return settings.FullScreen; }},
    {"Teamplay", 1, 2, true, true, 0, [] { return settings.Teamplay; }},
    {"GameType", 0, 7, true, true, 1, [] { return settings.GameType; }},
    {"FriendlyFire", 250, 750, true, true, 500, [] { return settings.FriendlyFire; }},
    {"Stretch", 2, 3, true, false, 0, [] { return int{settings.Stretch}; }},
    {"InstantReload", 1, 2, true, true, 0, [] { return int{settings.InstantReload}; }},
    {"InputTimeout", 5, 9, false, true, 20, [] { return settings.InputTimeout; }},
    {"Port", 2790, 2791, false, true, 2778, [] { return settings.Port; }},
    {"Bots", 3, 5, false, true, 0, [] { return settings.Bots; }},
    {"BotSkill", 2, 0, false, true, 1, [] { return settings.BotSkill; }},
    {"WindowScale", 1, 2, true, false, 0, [] { return settings.WindowScale; }},
    {"Hud", 0, 2, true, false, 1, [] { return settings.Hud; }},
    {"AutoRecord", 0, 1, false, true, 1, [] { return settings.AutoRecord; }},
    {"KeepRecordings", 7, 9, false, true, 50, [] { return settings.KeepRecordings; }},
    {"ListHeartbeat", 5, 9, false, true, 15, [] { return settings.ListHeartbeat; }},
    {"UPnP", 0, 2, false, true, 1, [] { return settings.UPnP; }},
    {"MaxWatchers", 3, 5, false, true, 16, [] { return settings.MaxWatchers; }},
    {"WatchDelay", 10, 20, false, true, 0, [] { return settings.WatchDelay; }},
};

class SettingsOverride : public ScratchDir {
public:
  // The names are parameters so that the file-name test can write the same contents under other
  // spellings.
  void write(const char *main_name = "Grubo!.cfg", const char *rules_name = "data/grubo!.cfg") {
    // Map is text and does not fit the int getter of the table, so it is written here and checked
    // by hand in each test.
    std::string main_text = "[grubo!]\nMap = MainMap\n", rules_text = "[grubo!]\nMap = RulesMap\n";
    for (const OverrideRow &r : override_rows) {
      main_text += std::string(r.key) + " = " + std::to_string(r.main_value) + "\n";
      rules_text += std::string(r.key) + " = " + std::to_string(r.rules_value) + "\n";
    }
    write_file(main_name, main_text);
    write_file(rules_name, rules_text);
    // The profile is read after the settings, so its keys never reach them.
    write_file("Player.cfg", "[grubo!]\nMap = PlayerMap\nTeamplay = 9\nGameType = 9\nLimitFps = 9\n");
  }
};

// Both files name every key, so each row has a real conflict to settle. FriendlyFire, for example,
// must come out as the rules file's 750, while LimitFps must stay at the settings file's 30.
TEST_F(SettingsOverride, RulesFileWinsForTheSevenLateSettingsOnAHost) {
  write();
  run_startup_loads(false);
  for (const OverrideRow &r : override_rows)
    EXPECT_EQ(r.get(), r.rules_file_wins ? r.rules_value : r.main_value) << r.key;
  EXPECT_STREQ(settings.Map, "RulesMap");
}

TEST_F(SettingsOverride, ADedicatedServerReadsOnlyTheSettingsFile) {
  write();
  run_startup_loads(true);
  // No row may show its rules_value here. Stretch is 2 in one file and 3 in the other, yet must
  // stay 0, because a dedicated start-up does not read it at all.
  for (const OverrideRow &r : override_rows)
    EXPECT_EQ(r.get(), r.read_when_dedicated ? r.main_value : r.default_value) << r.key;
  EXPECT_STREQ(settings.Map, "MainMap");
}

TEST_F(SettingsOverride, ADedicatedServerThatRunsTheWorldReadsItsWorldSettingsAsAPlayer) {
  write();
  run_startup_loads(true);
  // Has to follow the dedicated load, since it replaces only part of what that load left behind:
  // FriendlyFire goes from 250 to 750 and InstantReload from 1 to 2, while GameType, Teamplay and
  // Map keep the settings file's values.
  read_world_settings_of_a_player();
  EXPECT_EQ(settings.FriendlyFire, 750) << "from the rules file, as every playing peer";
  EXPECT_EQ(settings.InstantReload, 2);
  EXPECT_EQ(settings.GameType, 0) << "the game type it announces stays the settings file's";
  EXPECT_EQ(settings.Teamplay, 1);
  EXPECT_STREQ(settings.Map, "MainMap");
}

TEST_F(SettingsOverride, FileNamesMatchWithoutRegardToCase) {
  struct Spelling {
    const char *main_name, *rules_name;
  } spellings[] = {
      {"grubo!.cfg", "data/grubo!.cfg"}, {"GRUBO!.CFG", "Data/Grubo!.cfg"}, {"Grubo!.cfg", "DATA/Grubo!.CFG"}};
  for (const Spelling &s : spellings) {
    SCOPED_TRACE(std::string(s.main_name) + " + " + s.rules_name);
    TearDown();
    SetUp();
    write(s.main_name, s.rules_name);
    run_startup_loads(false);
    // AsyncServer is 3 only if the main file was found under its spelling; the next two checks do
    // the same for the rules file.
    EXPECT_EQ(settings.AsyncServer, 3);
    EXPECT_STREQ(settings.Map, "RulesMap");
    EXPECT_EQ(settings.GameType, 7);
  }
}

TEST_F(SettingsFile, SectionAndKeyNamesIgnoreCase) {
  write_file("Grubo!.cfg", "[GRUBO!]\nlimitfps = 25\nMAP = Caves\ngametype = 0\n");
  run_startup_loads(false);
  EXPECT_EQ(settings.LimitFps, 25);
  EXPECT_STREQ(settings.Map, "Caves");
  EXPECT_EQ(settings.GameType, 0);
}

// The low byte is kept and read as signed: 300 becomes 44, 257 becomes 1, 200 becomes -56. The
// stored value stays as it is, and the effective_ functions decide what is used: a rate of 0 or
// below gives 40, and the stretches 4 and -1 give 1, while 0, 1 and 3 pass through.
TEST_F(SettingsFile, EightBitSettingsAndWhatTheProgramMakesOfThem) {
  struct Row {
    const char *line;
    int limit_fps, fps_used, stretch, stretch_used, instant_reload;
  } rows[] = {
      {"LimitFps = 300\nStretch = 257\nInstantReload = 256", 44, 44, 1, 1, 0},
      {"LimitFps = 127\nStretch = 256\nInstantReload = 257", 127, 127, 0, 0, 1},
      {"LimitFps = 200\nStretch = 3", -56, 40, 3, 3, 0},
      {"LimitFps = 0\nStretch = 4", 0, 40, 4, 1, 0},
      {"LimitFps = 256\nStretch = -1", 0, 40, -1, 1, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.line);
    start_with(r.line, false);
    EXPECT_EQ(settings.LimitFps, r.limit_fps);
    EXPECT_EQ(effective_fps(), r.fps_used);
    EXPECT_EQ(settings.Stretch, r.stretch);
    EXPECT_EQ(effective_stretch(), r.stretch_used);
    EXPECT_EQ(settings.InstantReload, r.instant_reload);
  }
}

// Bots and BotSkill move to the nearest end of their range, so 9 bots become 7 and a skill of -4
// becomes 0. A port outside its range goes back to the default instead, since the nearest valid
// port would be an arbitrary choice. Settings a row does not name are expected at their defaults.
TEST_F(SettingsFile, ComputerPlayersAndThePortAreKeptWithinTheirRangesAndSaidSo) {
  struct Row {
    const char *lines;
    int bots, skill;
    const char *said; // "" when nothing is said
  } rows[] = {
      {"Bots = 3\nBotSkill = 2", 3, 2, ""},
      {"Bots = 9\nBotSkill = 1", 7, 1, "Bots 9 is not 0 to 7; using 7"},
      {"Bots = -1\nBotSkill = 5", 0, 2, "Bots -1 is not 0 to 7; using 0\nBotSkill 5 is not 0 to 2; using 2"},
      {"BotSkill = -4", 0, 0, "BotSkill -4 is not 0 to 2; using 0"},
      {"KeepRecordings = 0", 0, 1, "KeepRecordings 0 is below 1; keeping 1"},
      // Port + 1 must be a port too (a watcher's).
      {"Port = 65535", 0, 1, "Port 65535 is not 1 to 65534; using 2778"},
      {"Port = 0", 0, 1, "Port 0 is not 1 to 65534; using 2778"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.lines);
    // A dedicated start-up logs nothing here beyond the settings' own messages, so the whole log
    // can be compared.
    start_with(r.lines, true);
    EXPECT_EQ(settings.Bots, r.bots);
    EXPECT_EQ(settings.BotSkill, r.skill);
    // Holds for each row: either the port is not named, or it is refused and replaced by the
    // default.
    EXPECT_EQ(settings.Port, 2778);
    // Each message ends in a newline. A row with two messages has the inner one in its text, and
    // the last one is added here.
    EXPECT_EQ(log_text(), r.said[0] ? std::string(r.said) + "\n" : std::string());
  }
}

// Both ends of each range are accepted without a message. Values outside move to the nearest end,
// so 300 watchers become 256, and two bad settings give two messages in the order MaxWatchers,
// WatchDelay.
TEST_F(SettingsFile, WatchersAndTheirDelayAreKeptWithinTheirRangesAndSaidSo) {
  struct Row {
    const char *lines;
    int watchers, delay;
    const char *said; // "" when nothing is said
  } rows[] = {
      {"MaxWatchers = 0\nWatchDelay = 5", 0, 5, ""},
      {"MaxWatchers = 256\nWatchDelay = 3600", 256, 3600, ""},
      {"MaxWatchers = -2", 0, 0, "MaxWatchers -2 is not 0 to 256; using 0"},
      {"MaxWatchers = 300\nWatchDelay = 4000", 256, 3600,
       "MaxWatchers 300 is not 0 to 256; using 256\nWatchDelay 4000 is not 0 to 3600 seconds; using 3600"},
      {"WatchDelay = -1", 16, 0, "WatchDelay -1 is not 0 to 3600 seconds; using 0"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.lines);
    start_with(r.lines, true);
    EXPECT_EQ(settings.MaxWatchers, r.watchers);
    EXPECT_EQ(settings.WatchDelay, r.delay);
    EXPECT_EQ(log_text(), r.said[0] ? std::string(r.said) + "\n" : std::string());
  }
}

// An out-of-range scale becomes 0, not the nearest end: 5 does not turn into 4. The load must not
// be dedicated, because such a start-up does not read WindowScale.
TEST_F(SettingsFile, AWindowScaleOutOfRangeFitsTheScreenAndIsSaid) {
  struct Row {
    const char *line;
    int scale;
    const char *said; // "" when nothing is said
  } rows[] = {
      {"WindowScale = 4", 4, ""},
      {"WindowScale = 0", 0, ""},
      {"WindowScale = 5", 0, "WindowScale 5 is not 0 to 4; fitting the window to the screen"},
      {"WindowScale = -1", 0, "WindowScale -1 is not 0 to 4; fitting the window to the screen"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.line);
    start_with(r.line, false);
    EXPECT_EQ(settings.WindowScale, r.scale);
    // The content loads log their own lines after it.
    const std::string log = log_text(), first = log.substr(0, log.find('\n'));
    // A first line about something else counts as silence and is compared as "", which is what the
    // rows without a message expect.
    EXPECT_EQ(first.find("WindowScale") != std::string::npos ? first : "", r.said);
  }
}

// A heartbeat outside 1 to 3600 returns to the default 15 instead of moving to the nearest end, so
// 3601 does not become 3600.
TEST_F(SettingsFile, TheListServersAreTheSettingsFilesOwnAndTheHeartbeatStaysInRange) {
  struct Row {
    const char *line;
    int heartbeat;
    const char *said; // "" when nothing is said
  } rows[] = {
      {"ListHeartbeat = 1", 1, ""},
      {"ListHeartbeat = 3600", 3600, ""},
      {"ListHeartbeat = 0", 15, "ListHeartbeat 0 is not 1 to 3600 seconds; using 15"},
      {"ListHeartbeat = 3601", 15, "ListHeartbeat 3601 is not 1 to 3600 seconds; using 15"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.line);
    start_with(r.line, true);
    EXPECT_EQ(settings.ListHeartbeat, r.heartbeat);
    EXPECT_EQ(log_text(), r.said[0] ? std::string(r.said) + "\n" : std::string());
  }
  // Continues in the scratch directory of the last row. The load is that of a player, where the
  // rules file wins for settings such as Map, so this shows that ListServer is not one of them.
  // The comma-separated list is kept as one unsplit text.
  write_file("Grubo!.cfg", "[grubo!]\nListServer = list.example.org, 10.0.0.7:2790\n");
  write_file("data/grubo!.cfg", "[grubo!]\nListServer = rules.example.org\n");
  run_startup_loads(false);
  EXPECT_STREQ(settings.ListServer, "list.example.org, 10.0.0.7:2790");
}

TEST_F(SettingsFile, ALongMapIsCutToTwentyCharacters) {
  write_file("Grubo!.cfg", "[grubo!]\nMap = abcdefghijklmnopqrstuvwxyz\n");
  run_startup_loads(false);
  EXPECT_STREQ(settings.Map, "abcdefghijklmnopqrst");
}

// Only the name and the bad value are looked for, so the rest of the message can be reworded
// freely.
TEST_F(SettingsFile, AFrameRateThatIsNoRateIsLogged) {
  write_file("Grubo!.cfg", "[grubo!]\nLimitFps = 0\n");
  run_startup_loads(true);
  EXPECT_NE(log_text().find("LimitFps 0"), std::string::npos) << log_text();
}

// The defaults are 1 and 500, so a 0 proves that the text was read and not skipped. In "x5" the
// leading letter ends the number before the digit is reached.
TEST_F(SettingsFile, ANonNumberReadsAsZero) {
  write_file("Grubo!.cfg", "[grubo!]\nGameType = many\nFriendlyFire = x5\n");
  run_startup_loads(false);
  EXPECT_EQ(settings.GameType, 0);
  EXPECT_EQ(settings.FriendlyFire, 0);
}

} // namespace
