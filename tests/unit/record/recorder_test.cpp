// The live game's recorder in one process: every match into "recordings/" beside the digest log
// and a file of its own, the oldest recordings deleted beyond KeepRecordings, and files that
// cannot be written costing the match nothing.
#include "core/version.h"
#include "record/digest_log.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/recording_index.h"
#include "record/replay.h"
#include "record/replay_compare.h"

#include "battle_script.h"
#include "core/message_log.h"
#include "core/session.h"
#include "core/settings.h"
#include "fixtures.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/match_start.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> recordings_in(const std::string &folder) {
  std::vector<std::string> names;
  if (fs::is_directory(folder))
    for (const auto &e : fs::directory_iterator(folder))
      names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int log_lines_containing(const std::string &text) {
  int n = 0;
  for (int i = 0; i < log_history_count(); i++)
    n += std::strstr(log_history_line(i), text.c_str()) != nullptr;
  return n;
}

// The shipped content loaded; the match played in a scratch folder as a playing host would.
class Recorder : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    unsetenv("GRUBO_RECORD");
    unsetenv("GRUBO_DIGEST_LOG");
    fs::current_path(GRUBO_SOURCE_DIR "/content");
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_load_content(error), 0) << error;
    fs::current_path(dir_);
  }
  void TearDown() override {
    unsetenv("GRUBO_RECORD");
    unsetenv("GRUBO_DIGEST_LOG");
    ScratchDir::TearDown();
  }
  // Plays `r` through the recorder as the match loop does: the match start (level loaded from the
  // shipped content), the header, then each frame's exchange, update and digest.
  void play(const Recording &r) {
    ReplayCursor cursor;
    char error[RECORDING_ERROR_BYTES];
    fs::current_path(GRUBO_SOURCE_DIR "/content");
    ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
    fs::current_path(dir_);
    is_server = true;
    is_dedicated = false;
    snprintf(level_name, sizeof level_name, "%s", r.level);
    recorder_start_match();
    uint8_t table[MAX_PLAYERS] = {};
    int exchange = 0;
    size_t quit = 0;
    for (;; game.frame_counter++) {
      if (game.frame_counter % 2 != 0) {
        if (exchange == recording_exchange_count(r))
          break;
        for (; quit < r.quits.size() && r.quits[quit].exchange <= exchange; quit++)
          remove_player(r.quits[quit].slot);
        memcpy(table, recording_exchange(r, exchange++), static_cast<size_t>(r.player_count));
      }
      recorder_before_frame(table);
      world_frame(table);
      recorder_after_frame();
      clear_sound_requests();
    }
    recorder_finish();
  }
};

TEST_F(Recorder, EveryMatchGoesIntoTheFolderWithItsHeaderAndReplaysToTheSameDigests) {
  Recording r = battle_recording("Pit", 3, 300, 5);
  r.quits = {RecordedQuit{120, 2}};
  setenv("GRUBO_DIGEST_LOG", path("match.digests").c_str(), 1);
  setenv("GRUBO_RECORD", path("own.rec").c_str(), 1);
  play(r);
  std::vector<std::string> names = recordings_in("recordings");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "index.txt") << "the recording is remembered as its own";
  EXPECT_TRUE(is_recording_file_name(names[0].c_str())) << names[0];
  EXPECT_EQ(names[0].substr(names[0].size() - 8), "_Pit.rec");
  std::string text = read_file("recordings/" + names[0]);
  EXPECT_EQ(text, read_file("own.rec")) << "GRUBO_RECORD still writes a file of its own, the same";

  Recording back;
  char error[RECORDING_ERROR_BYTES];
  ASSERT_EQ(read_recording(("recordings/" + names[0]).c_str(), back, error), 0) << error;
  EXPECT_EQ(back.inputs, r.inputs);
  ASSERT_EQ(back.quits.size(), 1u);
  EXPECT_EQ(back.quits[0].exchange, 120);
  EXPECT_TRUE(back.has_game);
  EXPECT_EQ(back.game_type, settings.GameType);
  EXPECT_STREQ(back.version, GRUBO_VERSION);
  // The date line and the file name tell the same second.
  std::string stamp = names[0].substr(0, 19);
  stamp[10] = ' ';
  stamp[13] = stamp[16] = ':';
  EXPECT_EQ(std::string(back.date), stamp);
  ASSERT_TRUE(back.has_content);

  // Replayed in the content it was made with, it passes the check and logs the same digests.
  fs::current_path(GRUBO_SOURCE_DIR "/content");
  ReplayCursor cursor;
  ASSERT_EQ(replay_start_match(back, cursor, error), 0) << error;
  EXPECT_EQ(replay_check_content(back, error), 0) << error;
  fs::current_path(dir_);
  char *buffer = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&buffer, &size);
  while (replay_frame(back, cursor)) {
    write_digest_line(f, game.frame_counter, state_digest(game));
    clear_sound_requests();
    game.frame_counter++;
  }
  fclose(f);
  std::string replayed(buffer, size);
  free(buffer);
  EXPECT_EQ(replayed, read_file("match.digests"));
  EXPECT_EQ(std::count(replayed.begin(), replayed.end(), '\n'), 601);
}

TEST_F(Recorder, AutoRecordZeroRecordsNothingIntoTheFolder) {
  settings.AutoRecord = 0;
  setenv("GRUBO_RECORD", path("own.rec").c_str(), 1);
  play(battle_recording("Pit", 2, 10, 1));
  EXPECT_FALSE(fs::exists("recordings"));
  EXPECT_FALSE(read_file("own.rec").empty()) << "GRUBO_RECORD does not depend on it";
}

// KeepRecordings deletes only what the recorder wrote and remembered in the index, oldest by the
// recorded date: never a recording copied in (even one named for the year 9999), a link or a
// folder in the shape of a name, nor anything else there.
TEST_F(Recorder, OnlyTheNewestKeepRecordingsOfItsOwnAreKeptAndOtherFilesAreLeftAlone) {
  const char *own[] = {"2020-01-01_10-00-00_Pit.rec", "2021-05-01_10-00-00_My Cave.rec", "2019-12-31_23-59-59_A_B.rec"};
  for (const char *name : own)
    write_file(std::string("recordings/") + name, "level Pit\n");
  const char *copied[] = {"9999-01-01_00-00-00_Pit.rec", "9999-12-31_23-59-59_Cavern.rec"};
  for (const char *name : copied)
    write_file(std::string("recordings/") + name, "level Pit\n");
  write_file("recordings/notes.txt", "mine");
  write_file("victim.txt", "not a recording");
  fs::create_directory("recordings/2018-06-06_06-06-06_Pit.rec");
  fs::create_symlink("../victim.txt", "recordings/2017-01-01_00-00-00_Pit.rec");
  // As an earlier run left it (the link and the folder where its files once were, the last one
  // remembered under its escaped name, the dates out of order).
  write_file("recordings/index.txt", "# ...\n"
                                     "2017-01-01 00:00:00 2017-01-01%5F00-00-00%5FPit.rec\n"
                                     "2020-01-01 10:00:00 2020-01-01%5F10-00-00%5FPit.rec\n"
                                     "2018-06-06 06:06:06 2018-06-06%5F06-06-06%5FPit.rec\n"
                                     "2021-05-01 10:00:00 2021-05-01%5F10-00-00%5FMy%20Cave.rec\n"
                                     "2019-12-31 23:59:59 2019-12-31%5F23-59-59%5FA%5FB.rec\n");
  settings.KeepRecordings = 3;
  play(battle_recording("Pit", 2, 10, 1));
  std::vector<std::string> names = recordings_in("recordings");
  ASSERT_EQ(names.size(), 9u) << "nine of ten are left";
  EXPECT_EQ(names[0], "2017-01-01_00-00-00_Pit.rec");
  EXPECT_TRUE(fs::is_symlink("recordings/" + names[0]));
  EXPECT_EQ(names[1], "2018-06-06_06-06-06_Pit.rec");
  EXPECT_TRUE(fs::is_directory("recordings/" + names[1]));
  EXPECT_EQ(names[2], "2020-01-01_10-00-00_Pit.rec");
  EXPECT_EQ(names[3], "2021-05-01_10-00-00_My Cave.rec");
  EXPECT_TRUE(is_recording_file_name(names[4].c_str())) << "the new one";
  EXPECT_EQ(names[5], "9999-01-01_00-00-00_Pit.rec");
  EXPECT_EQ(names[6], "9999-12-31_23-59-59_Cavern.rec");
  EXPECT_EQ(names[7], "index.txt");
  EXPECT_EQ(names[8], "notes.txt");
  EXPECT_EQ(read_file("victim.txt"), "not a recording");
  // The index now names the three of its own, the new one last.
  std::string index = read_file("recordings/index.txt");
  EXPECT_EQ(index.find("2017-01-01"), std::string::npos) << index;
  EXPECT_EQ(index.find("2018-06-06"), std::string::npos) << index;
  EXPECT_EQ(index.find("2019-12-31"), std::string::npos) << index;
  size_t first = index.find("\n2020-01-01 10:00:00 2020-01-01%5F10-00-00%5FPit.rec\n");
  size_t second = index.find("\n2021-05-01 10:00:00 2021-05-01%5F10-00-00%5FMy%20Cave.rec\n");
  ASSERT_NE(first, std::string::npos) << index;
  ASSERT_NE(second, std::string::npos) << index;
  EXPECT_LT(first, second);
  std::string new_name = names[4];
  for (std::string::size_type at; (at = new_name.find('_')) != std::string::npos;)
    new_name.replace(at, 1, "%5F");
  EXPECT_EQ(index.substr(index.size() - new_name.size() - 1), new_name + "\n") << index;
  // The next match finds its own four and keeps the newest three.
  play(battle_recording("Pit", 2, 10, 1));
  EXPECT_FALSE(fs::exists("recordings/2020-01-01_10-00-00_Pit.rec"));
  EXPECT_TRUE(fs::exists("recordings/9999-01-01_00-00-00_Pit.rec"));
}

// The index is a file in the player's folder like any other: whatever it says, nothing but a
// recording of the game's own name in the folder itself is ever deleted.
TEST_F(Recorder, AnIndexThatNamesOtherFilesDeletesNothingOfThem) {
  write_file("victim.rec", "keep");
  write_file("recordings/2020-01-01_00-00-00_..", "keep");
  fs::create_directory("recordings/2020-01-01_00-00-00_x");
  write_file("recordings/2020-01-01_00-00-00_x/y.rec", "keep");
  write_file("recordings/2020-01-01_00-00-00_Pit.rec", "level Pit\n");
  write_file("recordings/index.txt", "2020-01-01 00:00:00 ..%2Fvictim.rec\n"
                                     "2020-01-01 00:00:00 2020-01-01%5F00-00-00%5F..%2F..%2Fvictim.rec\n"
                                     "2020-01-01 00:00:00 2020-01-01%5F00-00-00%5Fx%2Fy.rec\n"
                                     "2020-01-01 00:00:00 2020-01-01%5F00-00-00%5F..\n"
                                     "2020-01-01 0:00:00 2020-01-01%5F00-00-00%5FPit.rec\n" +
                                         std::string(100000, 'x') +
                                         "\n"
                                         "2020-01-01 00:00:00 2020-01-01%5F00-00-00%5FPit.rec\n");
  EXPECT_EQ(prune_own_recordings("recordings", 0), 1) << "the one well-formed entry";
  EXPECT_FALSE(fs::exists("recordings/2020-01-01_00-00-00_Pit.rec"));
  EXPECT_EQ(read_file("victim.rec"), "keep");
  EXPECT_EQ(read_file("recordings/2020-01-01_00-00-00_.."), "keep");
  EXPECT_EQ(read_file("recordings/2020-01-01_00-00-00_x/y.rec"), "keep");
  // An index that is a link is not read, and is replaced rather than written through.
  write_file("elsewhere.txt", "2020-01-01 00:00:00 2020-01-01%5F00-00-00%5FPit.rec\n");
  write_file("recordings/2020-01-01_00-00-00_Pit.rec", "level Pit\n");
  fs::remove("recordings/index.txt");
  fs::create_symlink("../elsewhere.txt", "recordings/index.txt");
  EXPECT_EQ(prune_own_recordings("recordings", 0), 0);
  EXPECT_TRUE(fs::exists("recordings/2020-01-01_00-00-00_Pit.rec"));
  EXPECT_EQ(read_file("elsewhere.txt"), "2020-01-01 00:00:00 2020-01-01%5F00-00-00%5FPit.rec\n");
  EXPECT_FALSE(fs::is_symlink("recordings/index.txt"));
}

// An exchange as the recorder and the watchers' feed write it: a quit line for each seat emptied
// since the seats were kept, in slot order, then the exchange line of the slots in use.
TEST(ExchangeLines, QuitLinesOfTheSeatsEmptiedSinceThenTheExchange) {
  struct Row {
    const char *name;
    int player_count;
    int8_t before[4], now[4];
    const char *lines;
  };
  const int8_t E = JOIN_EMPTY, G = JOIN_IN_GAME;
  const Row rows[] = {
      {"nobody left", 3, {G, G, G, E}, {G, G, G, E}, "exchange 10 11 12\n"},
      {"one left", 3, {G, G, G, E}, {G, E, G, E}, "quit 1\nexchange 10 11 12\n"},
      {"two left, in slot order", 3, {G, G, G, E}, {E, G, E, E}, "quit 0\nquit 2\nexchange 10 11 12\n"},
      {"an empty seat that stays empty", 3, {G, E, G, E}, {G, E, G, E}, "exchange 10 11 12\n"},
      {"a seat taken since is no quit", 3, {G, E, G, E}, {G, G, G, E}, "exchange 10 11 12\n"},
      {"beyond the slots in use", 2, {G, G, G, G}, {G, G, E, E}, "exchange 10 11\n"},
  };
  const uint8_t inputs[MAX_PLAYERS] = {0x10, 0x11, 0x12, 0x13};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    reset_game_state();
    game.player_count = row.player_count;
    for (int i = 0; i < 4; i++)
      game.worms[i].join_state = row.before[i];
    KeptSeats seats;
    keep_seats(seats);
    for (int i = 0; i < 4; i++)
      game.worms[i].join_state = row.now[i];
    char out[EXCHANGE_LINES_BYTES];
    int n = format_exchange_lines(out, seats, inputs);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), row.lines);
  }
  // Every seat of eight left: the longest block fits.
  reset_game_state();
  game.player_count = MAX_PLAYERS;
  for (Worm &w : game.worms)
    w.join_state = JOIN_IN_GAME;
  KeptSeats all;
  keep_seats(all);
  for (Worm &w : game.worms)
    w.join_state = JOIN_EMPTY;
  char out[EXCHANGE_LINES_BYTES];
  int n = format_exchange_lines(out, all, inputs);
  EXPECT_EQ(n, 8 * 7 + 8 + 3 * 8 + 1);
  EXPECT_LT(n, EXCHANGE_LINES_BYTES);
  reset_game_state();
}

TEST(RecordingFiles, NamesCarryTheLocalTimeAndTheLevel) {
  struct tm when = {};
  when.tm_year = 126;
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  char out[RECORDING_PATH_BYTES];
  recording_path_for(out, when, "FrozenMine");
  EXPECT_STREQ(out, "recordings/2026-01-02_03-04-05_FrozenMine.rec");
  recording_path_for(out, when, "abcdefghijklmnopqrst");
  EXPECT_STREQ(out, "recordings/2026-01-02_03-04-05_abcdefghijklmnopqrst.rec") << "the longest level name fits";
  struct Name {
    const char *name;
    bool ours;
  } names[] = {{"2026-01-02_03-04-05_Pit.rec", true},   {"2026-01-02_03-04-05_.rec", false},
               {"2026-01-02_03-04-05_Pit.txt", false},  {"2026-1-02_03-04-05_Pit.rec", false},
               {"2026-01-02-03-04-05_Pit.rec", false},  {"x026-01-02_03-04-05_Pit.rec", false},
               {"2026-01-02_03-04-05_P i t.rec", true}, {"", false}};
  for (const Name &n : names)
    EXPECT_EQ(is_recording_file_name(n.name), n.ours) << n.name;
}

// A folder that cannot be made and a disk that is full: said once each, and the match goes on
// with the files that can still be written.
TEST_F(Recorder, FilesThatCannotBeWrittenAreSaidOnceAndTheMatchGoesOn) {
  write_file("recordings", "a file where the folder should be");
  setenv("GRUBO_RECORD", "/dev/full", 1); // every write fails as on a full disk
  setenv("GRUBO_DIGEST_LOG", path("match.digests").c_str(), 1);
  play(battle_recording("Pit", 2, 100, 3));
  EXPECT_EQ(log_lines_containing("Cannot record: recordings/"), 1) << log_text();
  EXPECT_EQ(log_lines_containing("Recording stopped: /dev/full: No space left on device"), 1) << log_text();
  EXPECT_EQ(log_lines_containing("ecord"), 2) << log_text();
  std::string digests = read_file("match.digests");
  EXPECT_EQ(std::count(digests.begin(), digests.end(), '\n'), 201) << "the digest log went on to the end";
}

} // namespace
