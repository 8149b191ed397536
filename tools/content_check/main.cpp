// content_check <folder>: lists every problem of a game folder's content; status 0 when clean.
#include "content_check.h"

#include "core/headless.h"
#include "core/message_log.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: content_check <game folder>\n"
                    "Loads the folder's Grubo!.cfg, data/grubo!.cfg, Player.cfg, images, sounds and levels\n"
                    "through the game's loaders and prints one line per problem.\n");
    return 2;
  }
  if (start_allegro_headless() != 0) {
    fprintf(stderr, "content_check: Allegro could not start\n");
    return 2;
  }
  std::vector<std::string> problems = content_check::check_folder(argv[1]);
  // A problem may quote the modder's files (a weapon's name, a file name): never a control byte.
  for (const std::string &p : problems) {
    std::string shown(2 * p.size() + 1, '\0');
    log_sanitize_for_terminal(p.c_str(), shown.data(), static_cast<int>(shown.size()));
    printf("%s\n", shown.c_str());
  }
  if (problems.empty())
    printf("content_check: %s: no problems\n", argv[1]);
  else
    printf("content_check: %s: %zu problem%s\n", argv[1], problems.size(), problems.size() == 1 ? "" : "s");
  return problems.empty() ? 0 : 1;
}
