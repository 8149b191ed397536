// Play now: three computer players, a level at random, no waiting in the lobby.
#include "app/play_now.h"

#include "content/level.h"
#include "core/exit_status.h"
#include "core/message_log.h"
#include "core/session.h"
#include "core/settings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

std::vector<std::string> play_now_levels() {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("lev", ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code type_ec;
    if (it->is_directory(type_ec) && name[0] != '.' && name.size() <= LEVEL_NAME_CHARS &&
        level_name_is_safe(name.c_str()))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int play_now_prepare() {
  static const char *const skills[] = {"easy", "normal", "hard"};
  if (play_now_skill == -2) {
    fprintf(stderr, "%s-playnow takes a skill of 0 (easy), 1 (normal) or 2 (hard)\n", GAME_REASON_PREFIX);
    return GAME_EXIT_USAGE;
  }
  settings.Bots = PLAY_NOW_COMPUTER_PLAYERS;
  if (play_now_skill >= 0)
    settings.BotSkill = play_now_skill;
  // The choice is the player's run's own, never the world's: no peer has to make the same one.
  std::vector<std::string> levels = play_now_levels();
  if (!levels.empty()) {
    std::random_device device;
    snprintf(level_name, sizeof level_name, "%s",
             levels[std::uniform_int_distribution<size_t>(0, levels.size() - 1)(device)].c_str());
  }
  log_printf("Play now: %d %s computer players on %s", PLAY_NOW_COMPUTER_PLAYERS, skills[settings.BotSkill],
             level_name);
  return 0;
}
