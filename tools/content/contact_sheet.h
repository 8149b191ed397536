// The contact sheet of a game folder's images and levels.
#pragma once

#include <string>

// Writes one PNG showing the sprite sheets of `folder`/data enlarged and its levels reduced,
// each labelled. `part` is "all", "sprites" or "levels". Result 0, or 1 on failure.
int write_contact_sheet(const std::string &folder, const std::string &out_path, const std::string &part);
