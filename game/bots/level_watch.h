// What changed in the level since the computer players last looked, found from the world's state
// alone: holes cut by explosions (the special objects born since, whose definition cuts one),
// holes dug by worms (a worm whose dig delay started again), and, as a net for anything else, a
// few tiles of the level whose solid pixels are counted again at every look. Each change goes to
// the map; nothing is written to the world.
#pragma once

// Forgets what was seen (a new match or level).
void level_watch_reset();
// Looks once; called at every exchange before the computer players think.
void level_watch();
