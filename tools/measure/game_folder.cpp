// Opening a game folder for the measuring tools.
#include "game_folder.h"

#include "core/headless.h"
#include "core/message_log.h"
#include "record/replay.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace measure {

namespace {

bool quiet_log(const char *) { return true; }

} // namespace

int open_game_folder(const char *tool, const char *folder) {
  if (start_allegro_headless() != 0) {
    fprintf(stderr, "%s: Allegro could not start\n", tool);
    return 2;
  }
  // The failures below go straight to standard error, so they still show with the log silenced.
  log_set_sink(quiet_log);
  // The process stays in the folder afterwards: levels_to_measure finds lev by a relative path.
  if (chdir(folder) != 0) {
    fprintf(stderr, "%s: %s: %s\n", tool, folder, strerror(errno));
    return 1;
  }
  char error[RECORDING_ERROR_BYTES];
  if (replay_load_content(error) != 0) {
    fprintf(stderr, "%s: %s: %s\n", tool, folder, error);
    return 1;
  }
  return 0;
}

std::vector<std::string> levels_to_measure(int argc, char **argv) {
  // The min keeps the range valid when argc is 1; with argc 3, names holds just argv[2].
  std::vector<std::string> names(argv + std::min(argc, 2), argv + argc);
  if (names.empty()) {
    std::error_code ec;
    // With ec, a lev that cannot be opened yields no names instead of throwing.
    for (const auto &e : std::filesystem::directory_iterator("lev", ec))
      if (e.is_directory())
        names.push_back(e.path().filename().string());
    // Directory iteration has no set order.
    std::sort(names.begin(), names.end());
  }
  return names;
}

} // namespace measure
