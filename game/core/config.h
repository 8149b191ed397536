// The one configuration lookup: the override file, then the main file, then the caller's default.
#pragma once

#include <cstdint>

// The files of the lookup, relative to the game folder. The settings file is the main file for
// the whole run; the rules file and the player file go in front of it for the reads that belong
// to them (a level puts its own "lev/<name>/level.cfg" there at the match start).
constexpr char SETTINGS_FILE[] = "Grubo!.cfg";
constexpr char RULES_FILE[] = "data/grubo!.cfg";
constexpr char PLAYER_FILE[] = "Player.cfg";

// Turns a relative path into the name that exists on disk, matching every component
// without regard to letter case ("Grubo!.cfg" finds "grubo!.cfg"). Writes the path
// unchanged when no match exists. Result 0, or 1 when `out` is too small.
int config_resolve_path(const char *path, char *out, int out_size);

// Makes `path` (resolved case-insensitively) the main configuration file, read with the resident
// text (below) after it.
void config_set_main(const char *path);
// Text read as if it ended every main file from now on, whatever file is in front (the game puts
// its keyboard's [xkeymap] there, which Allegro reads whenever it rebuilds its key map). The text
// is copied; null: none. No file is ever written with it.
void config_set_resident(const char *text);
// Makes `path` (resolved case-insensitively) the override file; replaces the previous one.
void config_set_override(const char *path);
// Forgets both files (and any memory files), so that every lookup yields its default again.
void config_reset();

// Tests and fuzz targets: from now on the main and override files are taken from these texts,
// found by path without regard to case (a path not among them reads as an empty file). The texts
// must stay valid while in use. Null or 0 files: the disk again.
struct ConfigMemoryFile {
  const char *path;
  const char *text;
  int length;
};
void config_use_memory_files(const ConfigMemoryFile *files, int count);

int config_int(const char *section, const char *name, int def);
// A value held in 8 bits keeps the low 8 bits of the configured number, read as signed.
int8_t config_int8(const char *section, const char *name, int def);
// Copies the text value into `out`, cut to `out_size` - 1 characters.
void config_text(const char *section, const char *name, const char *def, char *out, int out_size);

// Low 8 bits of a number, read as a signed value.
inline int8_t low8(int value) { return static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF)); }
