// The game program's entry: mode from the command line, start-up, matches, exit status.
#pragma once

// Runs the whole program; returns the exit status (0 after Escape, 1 after a fatal error).
int game_main(int argc, char **argv);
