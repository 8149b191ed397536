// What the measuring tools do first: open a game folder with its content, and name the levels to
// measure.
#pragma once

#include <string>
#include <vector>

namespace measure {

// Starts Allegro, silences the log, enters `folder` and loads its content. Result 0, or the
// tool's exit status after saying why on standard error.
int open_game_folder(const char *tool, const char *folder);

// The levels named after the folder, or else every level folder under lev/, in name order.
std::vector<std::string> levels_to_measure(int argc, char **argv);

} // namespace measure
