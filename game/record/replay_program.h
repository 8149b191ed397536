// grubo-replay: runs a recording through the world in a game folder and writes the world's dump,
// or with --digests one "FRAME DIGEST" line per frame, to standard output. With --compare it
// tells where two recordings of one match (or two digest logs) part.
#pragma once

// The program's arguments as main has them; its exit status (0, 1 for a failure, 2 for a usage
// error; --compare: 0 the same, 1 different, 2 trouble).
int replay_program(int argc, char **argv);
