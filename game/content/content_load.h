// The content a playing peer reads at start-up, loaded in one order by everything that needs it:
// the game, the replay, the content check, the tests and the benchmarks.
#pragma once

// From the current directory, with the settings file as the main file (reading the settings makes
// it so), in this order: the game rules with the rules file in front; the player profile with the
// player file in front; the weapon, object and special definitions, the player file still in
// front, each logging its count ("Loaded %d weapons..."). The player file stays in front
// afterwards, for the sound bank of the match start. Nothing here can fail: a missing file or key
// gives the default, so there is no result to test.
void load_content();
