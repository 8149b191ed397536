// The content check: loads a game folder through the game's own loaders and lists every
// reference, image, level, sound and file-layout problem, one line each naming file, section and key.
#pragma once

#include <string>
#include <vector>

namespace content_check {

// Checks the game folder `folder`. Allegro must be installed; the 32-bit colour layout must be
// 0x00RRGGBB. The working directory is restored afterwards. Returns the problems found.
std::vector<std::string> check_folder(const std::string &folder);

} // namespace content_check
