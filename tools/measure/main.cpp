// measure_movement <game folder> [level ...]: how quickly a worm crosses a screen on foot and how
// often a Jump pressed while walking is lost, on flat ground and from every start point of each
// level (all of lev/ when none is named), with the folder's rules.
#include "movement.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "game_folder.h"
#include "world/game_state.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int CROSS_LIMIT = 20 * measure::FRAMES_PER_SECOND;
constexpr int JUMP_LIMIT = 15 * measure::FRAMES_PER_SECOND;

// 2000 x 120 pixels of air over rock from row 100, a start point near each end.
void flat_level() {
  free_level();
  level = Level{};
  level.background = create_bitmap_ex(32, 2000, 120);
  level.image = create_bitmap_ex(32, 2000, 120);
  level.material = create_bitmap_ex(32, 2000, 120);
  clear_to_color(level.background, 0);
  clear_to_color(level.image, 0xFF00FF);
  clear_to_color(level.material, 0);
  rectfill(level.material, 0, 100, 1999, 119, MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID);
  level.Width = 2000;
  level.Height = 120;
  level.JumperForce = level.KickerForce = 1000;
  level.start_point_count = 2;
  level.start_points[0] = StartPoint{1000, 91};
  level.start_points[1] = StartPoint{1000, 91};
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: measure_movement <game folder> [level ...]\n");
    return 2;
  }
  if (int status = measure::open_game_folder("measure_movement", argv[1]))
    return status;
  std::vector<std::string> names = measure::levels_to_measure(argc, argv);
  printf("# JumpForce %d, Gravity %d, AirControl %d, Friction %d, BounceOffFloor %d, JumpBuffer %d, JumpGrace %d\n",
         rules.JumpForce, rules.Gravity, rules.AirControl, rules.Friction, rules.BounceOffFloor, rules.JumpBuffer,
         rules.JumpGrace);
  printf("# crossing: one screen (320 px) on foot from each start point, each way; paced: runs that got 64 px or\n"
         "# more, timed per screen at the pace kept to their farthest point; walking: the median at the pace of\n"
         "# the frames in which they got on after a run-up of 24 px (leaving out the time they stood stuck or dug);\n"
         "# seconds at 40 frames a second\n");
  printf("# jumps: Jump pressed while walking on the ground to the eye; lost when it does not lift the worm (in its "
         "frame or, kept by JumpBuffer, soon after);\n"
         "# at wall: pressed where the worm has just walked into a wall or step (stopped, facing it or thrown back)\n");
  printf("%-14s %4s %7s %5s %8s %9s %8s %7s %5s %6s %7s %5s\n", "level", "runs", "crossed", "paced", "median",
         "slowest", "walking", "presses", "lost", "lost%", "at wall", "lost");
  flat_level();
  measure::print_figures(stdout, "(flat ground)", measure::measure_level(CROSS_LIMIT, JUMP_LIMIT));
  int failed = 0;
  for (const std::string &name : names) {
    if (load_level(name.c_str()) != 0) {
      fprintf(stderr, "measure_movement: cannot load the level %s\n", name.c_str());
      failed = 1;
      continue;
    }
    measure::print_figures(stdout, name.c_str(), measure::measure_level(CROSS_LIMIT, JUMP_LIMIT));
    fflush(stdout);
  }
  free_level();
  return failed;
}
