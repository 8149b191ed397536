// balance <game folder> [weapon numbers]: measures every weapon (or the ones named) of a game
// folder on a fixed target and prints the figures as a Markdown table.
#include "balance.h"

#include "content/game_rules.h"
#include "content/weapon_defs.h"
#include "core/headless.h"
#include "record/replay.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Measures weapons one at a time and prints the results as a Markdown table. It enters the game
// folder, starts Allegro headlessly and loads the content, in that order, and a step that fails
// ends the run with 2. The weapon numbers come from the arguments or, with none given, run over
// the whole loaded list. A legend built from the same constants closes the table.
int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr,
            "usage: balance <game folder> [weapon number...]\n"
            "Fires each weapon of the folder's Grubo!.cfg from a worm at a worm standing 50, 150 and 250 px\n"
            "away on a flat floor (the best of aims 16 to 30 at each range), holds the trigger for %d s,\n"
            "and fires one magazine at a wall and at a worm %d px ahead; prints one table row per weapon.\n",
            balance::SUSTAIN_FRAMES / balance::FPS, balance::POINT_BLANK);
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    fprintf(stderr, "balance: cannot enter %s\n", argv[1]);
    return 2;
  }
  if (start_allegro_headless() != 0) {
    fprintf(stderr, "balance: Allegro could not start\n");
    return 2;
  }
  char error[RECORDING_ERROR_BYTES];
  if (replay_load_content(error) != 0) {
    fprintf(stderr, "balance: %s\n", error);
    return 2;
  }
  std::vector<int> numbers;
  for (int i = 2; i < argc; i++)
    numbers.push_back(atoi(argv[i]));
  // The full list can be made only here, after the loading, because weapon_count belongs to the
  // loaded content.
  if (numbers.empty())
    for (int n = 0; n < weapon_count; n++)
      numbers.push_back(n);
  printf("%s", balance::table_header().c_str());
  for (int n : numbers) {
    printf("%s", balance::table_row(balance::measure_weapon(n)).c_str());
    // Output to a pipe or file is buffered in blocks, so without the flush a finished row would
    // stay unseen while the next weapon is measured.
    fflush(stdout);
  }
  printf("\nDmg/s: damage a second over %d s of held fire, reloads included, at the best range. Kill s: quickest "
         "time to take %d health. Mag @N: damage of one magazine at N px. Self: the shooter's own loss from one "
         "magazine at a wall %d px ahead, and with the target %d px ahead.\n",
         balance::SUSTAIN_FRAMES / balance::FPS, rules.MaxHealth, balance::POINT_BLANK, balance::POINT_BLANK);
  return 0;
}
