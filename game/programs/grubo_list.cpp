// grubo-list: the list server that game servers register with and players' launchers ask.
#include "app/list_program.h"

int main(int argc, char **argv) { return list_program(argc, argv); }
