// The sound synthesiser: every sample under "sound/" as 16-bit mono PCM WAV.
#pragma once

#include <string>

// Writes every sound into `dir`/sound/. Result 0, or 1 when a file cannot be written.
int write_sounds(const std::string &dir);
// The file name under "sound/" of a sound number, or "" outside the list.
const char *sound_file_name(int number);
