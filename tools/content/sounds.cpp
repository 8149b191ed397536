#include "sounds.h"
int write_sounds(const std::string &) { return 0; }
