// bot_match: matches of computer players only, run headlessly on a game folder's content, and the
// table of what they did. For tuning and judging them.
//
//   bot_match FOLDER [FRAMES]        eight normal computer players on every level of FOLDER/lev
//   bot_match --duel FOLDER [N [FRAMES]]  for every pair of skills, N matches (20) of FRAMES
//                                    frames (10,000) of one against one, levels in turn
//   bot_match --newcomer FOLDER [N [FRAMES]]  each skill against the newcomer stand-in, likewise
//                                    (N 20, FRAMES 4,000)
//   bot_match --graph FOLDER         the computer players' map of every level: its size and build time
//   bot_match --meet FOLDER [N]      how soon two players spawned at consecutive start points meet,
//                                    N matches (3) per pair of every level
#include "analysis/bot_match.h"
#include "bots/bot.h"
#include "bots/nav_graph.h"
#include "content/level.h"
#include "content/player_profile.h"
#include "core/headless.h"
#include "core/limits.h"
#include "record/replay.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> levels_of(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *d = opendir((folder + "/lev").c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.' && access((folder + "/lev/" + e->d_name + "/level.cfg").c_str(), R_OK) == 0)
        names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int table(const std::vector<std::string> &levels, int frames) {
  printf("%-14s %6s %6s %8s %6s %9s %11s %9s %5s\n", "level", "kills", "deaths", "suicides", "shots", "walked px",
         "still max s", "box max s", "ropes");
  int skills[MAX_PLAYERS];
  for (int &s : skills)
    s = BOT_SKILL_NORMAL;
  int failed = 0;
  for (const std::string &level : levels) {
    BotMatchResult r;
    if (run_bot_match(level.c_str(), MAX_PLAYERS, skills, frames, r) != 0) {
      fprintf(stderr, "bot_match: cannot load the level %s\n", level.c_str());
      failed = 1;
      continue;
    }
    printf("%-14s %6d %6d %8d %6d %9lld %11.1f %9.1f %5d\n", level.c_str(), r.total.kills, r.total.deaths,
           r.total.suicides, r.total.shots, static_cast<long long>(r.total.walked), r.total.longest_still / 40.0,
           r.total.longest_boxed / 40.0, r.total.rope_throws);
    for (int i = 0; i < r.players; i++) {
      const BotMatchStats &s = r.player[i];
      if (s.shots == 0 || s.walked == 0 || s.kills == 0)
        printf("  slot %d: %d kills, %d shots, %lld px walked\n", i, s.kills, s.shots,
               static_cast<long long>(s.walked));
    }
    fflush(stdout);
  }
  return failed;
}

const char *side_name(int side) {
  switch (side) {
  case BOT_SKILL_EASY:
    return "easy";
  case BOT_SKILL_NORMAL:
    return "normal";
  case BOT_SKILL_HARD:
    return "hard";
  default:
    return "newcomer";
  }
}

std::vector<const char *> names_of(const std::vector<std::string> &levels) {
  std::vector<const char *> names;
  for (const std::string &l : levels)
    names.push_back(l.c_str());
  return names;
}

// Every pair of skills, the stronger first.
int duel(const std::vector<std::string> &levels, int matches, int frames) {
  std::vector<const char *> names = names_of(levels);
  printf("# one against one, %d matches of %d s a pair, the levels in turn:\n", matches, frames / 40);
  printf("%-16s %8s %8s %5s %14s %14s\n", "pair", "won", "lost", "even", "kills", "suicides");
  const int pairs[3][2] = {
      {BOT_SKILL_HARD, BOT_SKILL_NORMAL}, {BOT_SKILL_NORMAL, BOT_SKILL_EASY}, {BOT_SKILL_HARD, BOT_SKILL_EASY}};
  for (const auto &pair : pairs) {
    DuelResult d;
    if (run_duels(names.data(), static_cast<int>(names.size()), pair[0], pair[1], matches, frames, d) != 0)
      return 1;
    char label[32], kills[32], suicides[32];
    snprintf(label, sizeof label, "%s v %s", side_name(pair[0]), side_name(pair[1]));
    snprintf(kills, sizeof kills, "%d : %d", d.kills[0], d.kills[1]);
    snprintf(suicides, sizeof suicides, "%d : %d", d.suicides[0], d.suicides[1]);
    printf("%-16s %8d %8d %5d %14s %14s\n", label, d.won[0], d.won[1], d.even, kills, suicides);
    fflush(stdout);
  }
  return 0;
}

// Each skill against the newcomer stand-in.
int newcomer(const std::vector<std::string> &levels, int matches, int frames) {
  std::vector<const char *> names = names_of(levels);
  printf("# each skill against the newcomer stand-in, %d matches of %d s, the levels in turn:\n", matches, frames / 40);
  printf("%-8s %12s %14s %10s %10s\n", "skill", "its kills", "its deaths by", "won", "lost");
  for (int skill : {BOT_SKILL_EASY, BOT_SKILL_NORMAL, BOT_SKILL_HARD}) {
    DuelResult d;
    if (run_duels(names.data(), static_cast<int>(names.size()), skill, BOT_MATCH_NEWCOMER, matches, frames, d) != 0)
      return 1;
    printf("%-8s %12d %14d %10d %10d\n", side_name(skill), d.kills[0], d.kills[1], d.won[0], d.won[1]);
    fflush(stdout);
  }
  return 0;
}

int seconds_tenths(int frames) { return frames * 10 / 40; }

// Spawns take the start points in turn, so the players of a match start at consecutive ones: for
// each pair (k, k + 1), `matches` matches of two normal computer players (they walk, jump, dig
// and throw the rope) until they first meet, at most a minute.
int meet(const std::vector<std::string> &levels, int matches) {
  constexpr int LIMIT = 60 * 40;
  printf("# two normal computer players from start points k and k + 1, %d matches a pair, until they meet:\n"
         "# both alive, each in the other's %d x %d view, a clear line of fire between them (at most 60 s)\n",
         matches, VIEW_W, VIEW_H);
  printf("%-14s %5s %7s %8s %9s %8s  %s\n", "level", "pairs", "matches", "median s", "slowest s", "not met",
         "slowest pairs (median s)");
  for (const std::string &level : levels) {
    if (load_level(level.c_str()) != 0) {
      fprintf(stderr, "bot_match: cannot load the level %s\n", level.c_str());
      return 1;
    }
    int starts = ::level.start_point_count;
    std::vector<int> all;
    std::vector<std::pair<int, int>> pair_medians; // (median frames, k)
    int missed = 0;
    for (int k = 0; k < starts; k++) {
      std::vector<int> times;
      for (int m = 0; m < matches; m++) {
        int f = bot_meeting_frames(level.c_str(), k, LIMIT, static_cast<uint32_t>(m));
        if (f == -2)
          return 1;
        if (f < 0) {
          missed++;
          f = LIMIT;
        }
        times.push_back(f);
        all.push_back(f);
      }
      std::sort(times.begin(), times.end());
      pair_medians.emplace_back(times[times.size() / 2], k);
    }
    std::sort(all.begin(), all.end());
    std::sort(pair_medians.rbegin(), pair_medians.rend());
    std::string worst;
    for (size_t i = 0; i < pair_medians.size() && i < 3; i++) {
      char b[64];
      int t = seconds_tenths(pair_medians[i].first);
      snprintf(b, sizeof b, "%s%d-%d (%d.%d)", i ? ", " : "", pair_medians[i].second,
               (pair_medians[i].second + 1) % starts, t / 10, t % 10);
      worst += b;
    }
    int med = seconds_tenths(all[all.size() / 2]), slow = seconds_tenths(all.back());
    printf("%-14s %5d %7zu %6d.%d %7d.%d %8d  %s\n", level.c_str(), starts, all.size(), med / 10, med % 10, slow / 10,
           slow % 10, missed, worst.c_str());
    fflush(stdout);
  }
  return 0;
}

// The computer players' map of each level: its places, dig spots and moves by kind, and what
// building it took.
int graph(const std::vector<std::string> &levels) {
  printf("%-14s %6s %9s %6s %6s %6s %6s %6s %8s\n", "level", "places", "dig spots", "walks", "falls", "jumps", "ropes",
         "edges", "build ms");
  for (const std::string &name : levels) {
    if (load_level(name.c_str()) != 0) {
      fprintf(stderr, "bot_match: cannot load the level %s\n", name.c_str());
      return 1;
    }
    auto t0 = std::chrono::steady_clock::now();
    nav_build();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    int places = 0, spots = 0, by_move[5] = {}, total = 0;
    NavEdge moves[64];
    for (int n = 0; n < nav_node_count(); n++) {
      if (!nav_node(n).alive)
        continue;
      (nav_is_place(n) ? places : spots)++;
      if (!nav_is_place(n))
        continue;
      int count = nav_moves(n, moves, 64);
      for (int i = 0; i < count; i++)
        if (moves[i].move < 5 && moves[i].move != NAV_DIG) {
          by_move[moves[i].move]++;
          total++;
        }
    }
    printf("%-14s %6d %9d %6d %6d %6d %6d %6d %8.1f\n", name.c_str(), places, spots, by_move[NAV_WALK],
           by_move[NAV_FALL], by_move[NAV_JUMP], by_move[NAV_ROPE], total, ms);
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  bool is_newcomer = argc >= 2 && strcmp(argv[1], "--newcomer") == 0;
  bool is_duel = is_newcomer || (argc >= 2 && strcmp(argv[1], "--duel") == 0);
  bool is_meet = argc >= 2 && strcmp(argv[1], "--meet") == 0;
  bool is_graph = argc >= 2 && strcmp(argv[1], "--graph") == 0;
  int first = is_duel || is_meet || is_graph ? 2 : 1;
  if (argc < first + 1 || argc > first + (is_duel ? 3 : 2)) {
    fprintf(stderr, "usage: bot_match FOLDER [FRAMES]\n       bot_match --duel FOLDER [MATCHES [FRAMES]]\n"
                    "       bot_match --newcomer FOLDER [MATCHES [FRAMES]]\n       bot_match --meet FOLDER [MATCHES]\n"
                    "       bot_match --graph FOLDER\n");
    return 2;
  }
  std::string folder = argv[first];
  int count = argc > first + 1 ? atoi(argv[first + 1]) : (is_duel ? 20 : (is_meet ? 3 : 10000));
  int duel_frames = argc > first + 2 ? atoi(argv[first + 2]) : (is_newcomer ? 4000 : 10000);
  if (count < 1 || duel_frames < 1) {
    fprintf(stderr, "bot_match: the count must be 1 or more\n");
    return 2;
  }
  if (start_allegro_headless() != 0)
    return 1;
  if (chdir(folder.c_str()) != 0) {
    fprintf(stderr, "bot_match: no folder %s\n", folder.c_str());
    return 2;
  }
  char error[RECORDING_ERROR_BYTES];
  if (replay_load_content(error) != 0) {
    fprintf(stderr, "bot_match: %s\n", error);
    return 1;
  }
  load_player_profile(); // the newcomer stand-in's weapons
  std::vector<std::string> levels = levels_of(".");
  if (levels.empty()) {
    fprintf(stderr, "bot_match: no level in %s/lev\n", folder.c_str());
    return 1;
  }
  if (is_meet)
    return meet(levels, count);
  if (is_graph)
    return graph(levels);
  if (is_newcomer)
    return newcomer(levels, count, duel_frames);
  return is_duel ? duel(levels, count, duel_frames) : table(levels, count);
}
