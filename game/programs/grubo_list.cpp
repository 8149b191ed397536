// grubo-list: the list server that game servers register with and players' launchers ask.
#include "net/list_server.h"

int main(int argc, char **argv) { return list_server_main(argc, argv); }
