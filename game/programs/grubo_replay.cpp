// grubo-replay: a recording run headlessly through the core library.
#include "record/replay_program.h"

int main(int argc, char **argv) { return replay_program(argc, argv); }
