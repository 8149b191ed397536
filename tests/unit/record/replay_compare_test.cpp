// Where two runs of a match part: the content fingerprint, two recordings compared field by field,
// and two digest logs.
#include "record/content_fingerprint.h"
#include "record/replay.h"
#include "record/replay_compare.h"

#include "battle_script.h"
#include "content/game_rules.h"
#include "content/level.h"
#include "content/player_profile.h"
#include "content/weapon_defs.h"
#include "core/settings.h"
#include "fixtures.h"
#include "world/material.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// The shipped content, read where the repository keeps it.
class Compare : public ScratchDir {
protected:
  // The base set-up runs first, so the directory chosen here is the one in force when the content
  // is loaded. The assertion is fatal, and GoogleTest then skips the test body, which would
  // otherwise run on missing content.
  void SetUp() override {
    ScratchDir::SetUp();
    std::filesystem::current_path(GRUBO_SOURCE_DIR "/content");
    ASSERT_EQ(replay_load_content(error), 0) << error;
  }
  // compare_recordings' result and what it wrote.
  int compare(const Recording &a, const Recording &b, std::string &out) {
    // The stream is closed before its buffer is read, for only then are pointer and size final.
    // assign replaces what out held, so a test can use one string for several comparisons.
    char *buffer = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&buffer, &size);
    int result = compare_recordings(a, b, f, error);
    fclose(f);
    out.assign(buffer, size);
    free(buffer);
    return result;
  }
  // Takes the text of two logs, not their paths. Differences go to out, while trouble with the
  // input goes to error.
  int compare_logs(const std::string &a, const std::string &b, std::string &out) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&buffer, &size);
    int result = compare_digest_logs(a, b, f, error);
    fclose(f);
    out.assign(buffer, size);
    free(buffer);
    return result;
  }
  // The fingerprint of the match start of `r`.
  ContentFingerprint fingerprint_of(const Recording &r) {
    // Starting the match puts its level and settings into the globals that content_fingerprint
    // reads, and they stay there after the return. Some callers want only that effect.
    ReplayCursor cursor;
    EXPECT_EQ(replay_start_match(r, cursor, error), 0) << error;
    return content_fingerprint();
  }
  // Shared by every helper, so it holds the message of the latest call that wrote one.
  char error[RECORDING_ERROR_BYTES] = "";
};

TEST_F(Compare, EachPartOfTheFingerprintFollowsWhatTheWorldReadsAndNothingElse) {
  const Recording r = battle_recording("Pit", 2, 1, 1);
  const ContentFingerprint base = fingerprint_of(r);
  // A change to the globals and the parts of the fingerprint that must move because of it. The
  // last two rows expect none to move: what does not affect the world must not make recordings
  // incompatible.
  struct Row {
    const char *what;
    std::function<void()> change;
    bool definitions, rules, level;
  };
  const Row rows[] = {
      {"a weapon's Damage", [] { weapon_defs[9].Damage++; }, true, false, false},
      {"the weapon count", [] { weapon_count--; }, true, false, false},
      {"a rule", [] { rules.MaxHealth++; }, false, true, false},
      {"the jump buffer", [] { rules.JumpBuffer += 3; }, false, true, false},
      {"the jump grace", [] { rules.JumpGrace += 3; }, false, true, false},
      {"the game type", [] { settings.GameType = 1 - settings.GameType; }, false, true, false},
      {"friendly fire", [] { settings.FriendlyFire++; }, false, true, false},
      {"a level pixel", [] { set_image_pixel(level.image, 3, 4, image_pixel(level.image, 3, 4) ^ 1); }, false, false,
       true},
      {"a material pixel", [] { set_image_pixel(level.material, 5, 6, image_pixel(level.material, 5, 6) ^ 2); }, false,
       false, true},
      {"a start point", [] { level.start_points[0].x++; }, false, false, true},
      {"the presentation", [] { settings.Stretch = 3; }, false, false, false},
      {"the player's name", [] { snprintf(profile.PlayerName, sizeof profile.PlayerName, "Zed"); }, false, false,
       false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    // The changes are made to globals and would add up from row to row, so content and match are
    // loaded afresh each time. The next line stops the test if anything of the last change is
    // left.
    ASSERT_EQ(replay_load_content(error), 0) << error;
    ASSERT_TRUE(fingerprint_of(r) == base) << "loading again gives the same fingerprint";
    row.change();
    // Taken directly, because fingerprint_of would start the match again before reading the
    // changed globals.
    ContentFingerprint now = content_fingerprint();
    EXPECT_EQ(now.definitions != base.definitions, row.definitions);
    EXPECT_EQ(now.rules != base.rules, row.rules);
    EXPECT_EQ(now.level != base.level, row.level);
    // The combined value has to move exactly when at least one part does, so it can be compared
    // alone to tell whether anything differs.
    EXPECT_EQ(now.all != base.all, row.definitions || row.rules || row.level);
  }
}

// The jump rules count only away from 0 (so rules without them keep their fingerprint), and
// the one cannot pass for the other.
TEST_F(Compare, TheJumpRulesCannotPassForEachOtherInTheFingerprint) {
  const Recording r = battle_recording("Pit", 2, 1, 1);
  // Called only to start the match. The rules are set by hand afterwards, so that the three
  // fingerprints differ in nothing but the two jump values.
  fingerprint_of(r);
  rules.JumpBuffer = rules.JumpGrace = 0;
  const uint32_t off = content_fingerprint().rules;
  rules.JumpBuffer = 4;
  const uint32_t buffer = content_fingerprint().rules;
  rules.JumpBuffer = 0;
  rules.JumpGrace = 4;
  const uint32_t grace = content_fingerprint().rules;
  // Both rules are given the same 4. If only the number were mixed in, without telling which rule
  // it came from, a buffer of 4 and a grace of 4 would give the same value.
  EXPECT_NE(buffer, grace);
  EXPECT_NE(buffer, off);
  EXPECT_NE(grace, off);
}

TEST_F(Compare, ARecordingOfOtherContentIsRefusedInOneLineAndItsComparisonSaysSoFirst) {
  Recording r = battle_recording("Pit", 2, 40, 3);
  r.has_content = true;
  r.content = fingerprint_of(r);
  EXPECT_EQ(replay_check_content(r, error), 0) << error;
  // Changes the loaded content after the fingerprint was stored, so the recording and the folder
  // now disagree in the definitions alone, and the message may name no other part.
  weapon_defs[BATTLE_WEAPONS[0][0]].Damage += 5;
  ContentFingerprint here = content_fingerprint();
  ASSERT_EQ(replay_check_content(r, error), 1);
  char expected[RECORDING_ERROR_BYTES];
  snprintf(expected, sizeof expected,
           "recorded with other content: the definitions differ (fingerprint %08x recorded, %08x here)", r.content.all,
           here.all);
  EXPECT_STREQ(error, expected);

  std::string out;
  // A recording compared with itself still counts as different, because neither side matches the
  // loaded content. The worlds do agree, over 2 * 40 + 1 = 81 frames, and the output says both.
  EXPECT_EQ(compare(r, r, out), COMPARE_DIFFERENT);
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the line. The searches below start with a newline for a similar reason: they match whole line
  // beginnings.
  EXPECT_EQ(out.rfind("content: A was recorded with other content than this folder's: the definitions differ; ", 0), 0u)
      << out;
  EXPECT_NE(out.find("\ncontent: B was recorded with other content"), std::string::npos) << out;
  EXPECT_NE(out.find("\nno difference in 81 frames\n"), std::string::npos) << out;
  // A recording without the line plays anywhere.
  r.has_content = false;
  EXPECT_EQ(replay_check_content(r, error), 0);
}

TEST_F(Compare, EqualRecordingsFindNothing) {
  const Recording r = battle_recording("Pit", 4, 300, 9);
  Recording other_view = r;
  other_view.local_slot = 3; // the client's recording of the same match
  std::string out;
  EXPECT_EQ(compare(r, other_view, out), COMPARE_SAME) << error;
  EXPECT_EQ(out, "no difference in 601 frames\n");
  Recording shorter = r;
  // Four players take four bytes per exchange, so this removes the last 50 exchanges. The 250 left
  // give 2 * 250 + 1 = 501 frames, and a shorter run alone is no difference.
  shorter.inputs.resize(shorter.inputs.size() - 4 * 50);
  EXPECT_EQ(compare(r, shorter, out), COMPARE_SAME);
  EXPECT_EQ(out, "A runs 601 frames, B 501; compared the first 501\nno difference in 501 frames\n");
}

TEST_F(Compare, OneDifferingInputByteNamesItsFrameItsExchangeAndTheFieldsItChanged) {
  const Recording a = battle_recording("Pit", 4, 300, 9);
  Recording b = a;
  // The exclusive or turns the bit over whatever the script had there, so the byte is sure to
  // differ. Exchange 37 first shows in frame 2 * 37 + 1 = 75.
  b.inputs[37 * 4 + 2] ^= 0x08; // worm 2's Left in exchange 37: frame 75
  std::string out;
  ASSERT_EQ(compare(a, b, out), COMPARE_DIFFERENT) << error;
  EXPECT_EQ(out.rfind("frame 75: the worlds differ (digest ", 0), 0u) << out;
  char inputs[64];
  // Points into a's inputs and serves for both sides: b's bytes are the same except for the
  // flipped bit in the third.
  const uint8_t *t = recording_exchange(a, 37);
  snprintf(inputs, sizeof inputs, "\nexchange 37 (frame 75) inputs: %02x %02x %02x %02x vs %02x %02x %02x %02x\n", t[0],
           t[1], t[2], t[3], t[0], t[1], t[2] ^ 0x08, t[3]);
  EXPECT_NE(out.find(inputs), std::string::npos) << out;
  // Bit 3 of the byte is controls[3], so the value expected for a is read from the recording and b
  // must have the opposite.
  int left = (t[2] & 0x08) != 0;
  EXPECT_NE(out.find("\nworm 2 controls[3]: " + std::to_string(left) + " vs " + std::to_string(1 - left) + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("\nworm 0 "), std::string::npos) << "only what differs";
}

TEST_F(Compare, DigestLogsPartAtTheirFirstDifferingLine) {
  const std::string log = "0 0000000000000001\n1 0000000000000002\n2 0000000000000003\n";
  struct Row {
    const char *what;
    std::string a, b;
    int result;
    std::string said;
  };
  const Row rows[] = {
      {"equal", log, log, COMPARE_SAME, "no difference in 3 frames\n"},
      {"a digest", log, "0 0000000000000001\n1 00000000000000f2\n2 0000000000000004\n", COMPARE_DIFFERENT,
       "frame 1: digest 0000000000000002 vs 00000000000000f2\n"},
      {"one ends early", log, "0 0000000000000001\n", COMPARE_SAME, "A runs 3 frames, B 1; the first 1 agree\n"},
      {"a frame number", log, "0 0000000000000001\n2 0000000000000003\n", COMPARE_DIFFERENT,
       "line 2: frame 1 vs frame 2\n"},
      {"carriage returns", log, "0 0000000000000001\r\n1 0000000000000002\r\n2 0000000000000003\r\n", COMPARE_SAME,
       "no difference in 3 frames\n"},
      {"not a digest log", log, "0 0000000000000001\nlevel Pit\n", COMPARE_TROUBLE, ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    std::string out;
    EXPECT_EQ(compare_logs(r.a, r.b, out), r.result);
    EXPECT_EQ(out, r.said);
  }
  std::string out;
  // The table has no column for the error text, so the malformed log is compared once more to
  // check that the message names the side and the line.
  compare_logs(log, "0 0000000000000001\nlevel Pit\n", out);
  EXPECT_STREQ(error, "B line 2: not FRAME DIGEST");
}

} // namespace
