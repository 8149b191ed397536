#include "definitions.h"
int write_definitions(const std::string &) { return 0; }
