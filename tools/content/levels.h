// Generators of the levels under "lev/".
#pragma once

#include <string>

// Writes every level directory into `dir`/lev/. Result 0, or 1 when a file cannot be written.
int write_levels(const std::string &dir);
