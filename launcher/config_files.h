// The launcher's line-by-line reading and rewriting of the settings file and the player file.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The game's spellings; an existing file of another letter case is used instead (find_nocase).
inline constexpr const char *SETTINGS_FILE = "Grubo!.cfg";
inline constexpr const char *PLAYER_FILE = "Player.cfg";
// The launcher's own working files, beside them.
inline constexpr const char *SCRATCH_FILE = "temp.cfg";
inline constexpr const char *SETTINGS_BACKUP = "w-backup.cfg";
inline constexpr const char *PLAYER_BACKUP = "backup.cfg";
// The section of the game's settings.
inline constexpr const char *SETTINGS_SECTION = "grubo!";

using Lines = std::vector<std::string>;

// A line ends with CR LF; a lone LF also ends one, so files edited on this platform read the
// same. A last line without an end still counts. The ends are not part of the lines.
Lines split_lines(const std::string &text);
// Every line followed by CR LF.
std::string join_lines(const Lines &lines);

// Whole files as bytes. Results 0 on success, 1 on failure.
int read_file(const std::string &path, std::string &bytes);
int write_file(const std::string &path, const std::string &bytes);

// Path of `relative` (one or more components) inside `folder`, each component matched without
// regard to letter case the way the game matches it: an exact match wins, else the smallest
// other spelling. A component with no match keeps the given spelling.
std::string find_nocase(const std::string &folder, const std::string &relative);

// A key line is recognised by its first characters, in the same case, from the first column.
bool begins_with(const std::string &line, const std::string &prefix);
// The first line that begins with `prefix`, or null. The game reads the first entry of a key, so
// the dialogs show that one too.
const std::string *first_line(const Lines &lines, const std::string &prefix);
// The leading number of a text: spaces skipped, an optional sign, then digits (0 if none).
int leading_number(const std::string &text);
// The name of the section a line starts, as the game's library reads it: blanks, "[", the name
// up to "]" with its blanks trimmed. False for a line that starts no section.
bool section_name(const std::string &line, std::string &name);
// The first line that begins with `prefix` inside a section named `section` (letter case aside,
// as the game compares section names; a section may appear more than once), or null.
const std::string *first_line_in_section(const Lines &lines, const std::string &section, const std::string &prefix);
// A number as the game's library reads it from the line of `key`: after the name, the blanks and
// equals signs are skipped; nothing left gives `def`; else a C number (0x hexadecimal, 0 octal)
// up to the first character that does not belong, 0 when none does, wrapped to 32 bits.
int value_as_game_reads(const std::string &line, const std::string &key, int def);
// The three ways a value is read from a key line.
int value_last_char(const std::string &line);                                 // one-digit values
std::string value_after_key(const std::string &line, const std::string &key); // key, "=", value
int value_digits(const std::string &line);                                    // from the first digit on ("Key" lines)

// One replaced line: every line that begins with `prefix` becomes `line`.
struct Replacement {
  std::string prefix;
  std::string line;
  // For keys that older files lack: when no line of the settings section is replaced, `line` is
  // added to that section.
  bool add_if_missing = false;
};
// The settings file's new lines: each line is tested against the replacements in their order and
// the first match replaces it; other lines stay. A key with no line is not added, except those
// marked `add_if_missing`: they go, in their order, after the last entry of the first settings
// section (a comment or blank line after it belongs to what follows), or, with no such section,
// into one added at the end of the file.
Lines replace_settings_lines(const Lines &old_lines, const std::vector<Replacement> &replacements);

// What a dialog changes in the player file.
struct PlayerEdit {
  std::vector<Replacement> lines; // single lines, such as "PlayerName="
  std::string block_prefix;       // "Weapon." or "Key": the first such line becomes `block`
  Lines block;                    // later lines with the prefix are dropped
  std::string team_line;          // the first "Team" line becomes this; empty: copied unchanged
};
// The player file's new lines. The lines after the first "Team" line are kept unchanged after
// it; empty lines at the very end are dropped, because the file is written with one more line
// end after its content and would otherwise grow by an empty line at every save.
Lines edit_player_lines(const Lines &old_lines, const PlayerEdit &edit);

// The text of the "Grubo! Launcher Debug" box for the new player file content.
std::string player_debug_text(const std::string &content);

// Rewrites the settings file in `folder`: the new file is written to "temp.cfg", the current one
// is copied to "w-backup.cfg", then "temp.cfg" replaces it in one rename. Result 0, or 1 with the
// reason in `why`; on failure the settings file is as it was.
int rewrite_settings_file(const std::string &folder, const std::vector<Replacement> &replacements, std::string &why);

// Rewrites the player file in `folder`: the current one is copied to "backup.cfg", `show_debug`
// is called with the new content, then the content (and one more CR LF) replaces the file in one
// rename. Result 0, or 1 with the reason in `why`; on failure the player file is as it was.
int rewrite_player_file(const std::string &folder, const PlayerEdit &edit,
                        const std::function<void(const std::string &content)> &show_debug, std::string &why);
