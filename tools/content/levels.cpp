#include "levels.h"
int write_levels(const std::string &) { return 0; }
