// The text configuration files: settings and definitions, game rules and the default player.
#pragma once

#include <string>

// Writes "Grubo!.cfg", "data/grubo!.cfg" and "Player.cfg" into `dir`. Result 0, or 1 on failure.
int write_definitions(const std::string &dir);
