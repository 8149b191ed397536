// Writing every shipped level.
#include "levels.h"

#include "level_kit.h"

// Builds the six levels in turn and writes each below `dir`; a failed level does not stop the ones
// after it.
int write_levels(const std::string &dir) {
  using namespace lvl;
  Built (*const builders[])() = {build_default,     build_pit,         build_cavern,
                                 build_frozen_mine, build_desert_ruin, build_space_station};
  int failed = 0;
  for (auto build : builders)
    failed |= write_level(dir, build());
  return failed ? 1 : 0;
}
