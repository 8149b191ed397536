// Reading and rewriting the settings and player files as lines of text.
#include "config_files.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// Takes both LF and CRLF endings. A final newline adds no empty line: "a\r\n\nb\n" gives "a", ""
// and "b". A '\r' at the very end of the text, with no '\n' after it, stays in its line.
Lines split_lines(const std::string &text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    size_t stop = end;
    // Without the first test an empty line would look at the character before its own start.
    if (stop > start && text[stop - 1] == '\r')
      stop--;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

// Every line gets CRLF, the last one too, so a file that came with LF endings is written back with
// CRLF.
std::string join_lines(const Lines &lines) {
  std::string text;
  for (const std::string &line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

int read_file(const std::string &path, std::string &bytes) {
  bytes.clear();
  FILE *f = fopen(path.c_str(), "rb");
  if (!f)
    return 1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.append(buffer, n);
  // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart,
  // and it must be asked before the file is closed. After an error `bytes` holds the part that was
  // read.
  bool failed = ferror(f) != 0;
  fclose(f);
  return failed ? 1 : 0;
}

int write_file(const std::string &path, const std::string &bytes) {
  // Opening empties an existing file at once, so a failed write leaves it cut short. That is why
  // the rewriting functions below write to a scratch file first.
  FILE *f = fopen(path.c_str(), "wb");
  if (!f)
    return 1;
  bool failed = fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size();
  // A full disk may only show when the buffered bytes are flushed.
  failed = fclose(f) != 0 || failed;
  return failed ? 1 : 0;
}

// Resolves `relative` one part at a time. An exact name wins; otherwise the smallest matching name
// in byte order is taken, so the result does not hang on the order in which the folder is listed:
// PLAYER.CFG comes before Player.cfg. A part with no match is kept as given, and opening the path
// then reports the failure.
std::string find_nocase(const std::string &folder, const std::string &relative) {
  std::string built = folder;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos)
      end = relative.size();
    std::string part = relative.substr(start, end - start);
    // For the last part this moves start past size(), which ends the loop.
    start = end + 1;
    if (part.empty())
      continue;
    std::string use = part;
    bool have = false;
    std::error_code ec;
    // A folder that cannot be listed sets ec and skips the search instead of throwing.
    fs::directory_iterator it(built.empty() ? "." : built, ec), done;
    for (; !ec && it != done; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (name == part) {
        use = name;
        break;
      }
      if (strcasecmp(name.c_str(), part.c_str()) == 0 && (!have || name < use)) {
        use = name;
        have = true;
      }
    }
    if (!built.empty() && built.back() != '/')
      built += '/';
    built += use;
  }
  return built;
}

// Case counts and leading blanks are not skipped. A line shorter than the prefix does not match;
// an empty prefix matches every line.
bool begins_with(const std::string &line, const std::string &prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}

// The result points into `lines` and is valid only while they are left unchanged.
const std::string *first_line(const Lines &lines, const std::string &prefix) {
  for (const std::string &line : lines)
    if (begins_with(line, prefix))
      return &line;
  return nullptr;
}

// "  [ Video ] x" gives "Video". Without a closing bracket the rest of the line is the name, and
// "[]" is a header with an empty name. `name` is left alone when the result is false.
bool section_name(const std::string &line, std::string &name) {
  size_t open = line.find_first_not_of(" \t");
  if (open == std::string::npos || line[open] != '[')
    return false;
  size_t close = line.find(']', open + 1);
  std::string inside = line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  size_t first = inside.find_first_not_of(" \t"), last = inside.find_last_not_of(" \t");
  name = first == std::string::npos ? std::string() : inside.substr(first, last - first + 1);
  return true;
}

namespace {

bool is_section(const std::string &name, const std::string &section) {
  return strcasecmp(name.c_str(), section.c_str()) == 0;
}

// A line that holds no entry: blank, or a comment.
bool holds_no_entry(const std::string &line) {
  // Only '#' starts a comment here; a line beginning with ';' counts as an entry.
  size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

} // namespace

// Each header switches `inside` anew, so a section that appears twice is searched in both places,
// and lines above the first header belong to none.
const std::string *first_line_in_section(const Lines &lines, const std::string &section, const std::string &prefix) {
  bool inside = false;
  for (const std::string &line : lines) {
    std::string name;
    if (section_name(line, name))
      inside = is_section(name, section);
    else if (inside && begins_with(line, prefix))
      return &line;
  }
  return nullptr;
}

// Only a blank value gives `def`; text that is no number gives 0. Base 0 makes "0x10" 16 and "010"
// 8, where leading_number would read 0 and 10.
int value_as_game_reads(const std::string &line, const std::string &key, int def) {
  size_t i = std::min(key.size(), line.size());
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '='))
    i++;
  if (line.find_first_not_of(" \t", i) == std::string::npos)
    return def;
  // The library's conversion: base 0, its long cut to the int it returns.
  return static_cast<int>(strtol(line.c_str() + i, nullptr, 0));
}

int leading_number(const std::string &text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    i++;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    negative = text[i++] == '-';
  // Wider than int because the value is multiplied before it is capped: INT_MAX * 10 + 9 still
  // fits. The cap is applied at each digit, so no run of digits can overflow it.
  long long value = 0;
  for (; i < text.size() && isdigit(static_cast<unsigned char>(text[i])); i++) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) // a longer run of digits is still a number, held at the largest one
      value = INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

// Sees a single digit: a line ending in "12" gives 2, one ending in a letter gives 0.
int value_last_char(const std::string &line) { return line.empty() ? 0 : leading_number(line.substr(line.size() - 1)); }

// Skips the key and one separator, whatever that is, and keeps blanks: with key "Name", "Name=
// Bob" gives " Bob". The caller has to pass a line that begins with the key.
std::string value_after_key(const std::string &line, const std::string &key) {
  size_t skip = key.size() + 1;
  return line.size() > skip ? line.substr(skip) : std::string();
}

// Starts at the first digit anywhere in the line, the key included, and so passes over a minus
// sign: "x=-5" gives 5.
int value_digits(const std::string &line) {
  size_t i = 0;
  while (i < line.size() && !isdigit(static_cast<unsigned char>(line[i])))
    i++;
  return leading_number(line.substr(i));
}

// Matching lines are replaced in whatever section they stand, but only a hit inside a settings
// section counts as present. Keys still missing are then put into the first settings section in
// one go, in the order of `replacements`.
Lines replace_settings_lines(const Lines &old_lines, const std::vector<Replacement> &replacements) {
  Lines out;
  out.reserve(old_lines.size() + replacements.size() + 1);
  std::vector<bool> in_settings(replacements.size(), false); // replaced a line of the settings section
  bool settings = false, first_settings = false, seen_settings = false;
  size_t add_at = std::string::npos; // where in `out` missing keys go
  for (const std::string &line : old_lines) {
    std::string name;
    bool header = section_name(line, name);
    if (header) {
      settings = is_section(name, SETTINGS_SECTION);
      // True only within the first section of that name, so a later duplicate cannot move the
      // place for added keys.
      first_settings = settings && !seen_settings;
      seen_settings = seen_settings || settings;
    }
    size_t match = replacements.size();
    // The first matching prefix wins, so where one prefix begins another the longer one must come
    // first in the list.
    for (size_t i = 0; i < replacements.size() && match == replacements.size(); i++)
      if (begins_with(line, replacements[i].prefix))
        match = i;
    out.push_back(match < replacements.size() ? replacements[match].line : line);
    if (match < replacements.size() && settings)
      in_settings[match] = true;
    // The place moves on after the header and after each entry, but not after blanks or comments.
    // With "[S]", "A=1", "" and "[T]" it stays at 2, so new keys land right below "A=1" and the
    // blank line still parts the sections.
    if (first_settings && (header || !holds_no_entry(line)))
      add_at = out.size();
  }
  Lines added;
  for (size_t i = 0; i < replacements.size(); i++)
    if (replacements[i].add_if_missing && !in_settings[i])
      added.push_back(replacements[i].line);
  if (added.empty())
    return out;
  // There was no settings section at all: one is started at the end.
  if (add_at == std::string::npos) {
    out.push_back("[" + std::string(SETTINGS_SECTION) + "]");
    add_at = out.size();
  }
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(add_at), added.begin(), added.end());
  return out;
}

// Copies the file line by line up to the Team line, trying the replacements first, then the block,
// then Team.
Lines edit_player_lines(const Lines &old_lines, const PlayerEdit &edit) {
  Lines out;
  bool block_written = false;
  bool after_team = false;
  for (const std::string &line : old_lines) {
    // Everything below the Team line is copied as it is, even lines that a prefix would match.
    if (after_team) {
      out.push_back(line);
      continue;
    }
    const std::string *replaced = nullptr;
    // A replacement whose prefix matches the Team line would take it here, and after_team would
    // stay false.
    for (const Replacement &r : edit.lines)
      if (begins_with(line, r.prefix)) {
        replaced = &r.line;
        break;
      }
    if (replaced) {
      out.push_back(*replaced);
    } else if (!edit.block_prefix.empty() && begins_with(line, edit.block_prefix)) {
      // The first line of the old block gives way to the whole new block; its other lines are
      // dropped.
      if (!block_written)
        out.insert(out.end(), edit.block.begin(), edit.block.end());
      block_written = true;
    } else if (begins_with(line, "Team")) {
      out.push_back(edit.team_line.empty() ? line : edit.team_line);
      after_team = true;
    } else {
      out.push_back(line);
    }
  }
  // rewrite_player_file adds one empty line at the end, so without this the file would grow by a
  // line at each rewrite.
  while (!out.empty() && out.back().empty())
    out.pop_back();
  return out;
}

std::string player_debug_text(const std::string &content) {
  std::string text =
      "The following is to be written to player.cfg. This message is included for debugging purposes.\n\n";
  for (const std::string &line : split_lines(content))
    text += line + "\n";
  text += "\n\nThe old file has been backed up to 'backup.cfg.'";
  return text;
}

namespace {

// An empty folder gives the bare name, which is relative to the working directory.
std::string in_folder(const std::string &folder, const char *name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string base_name(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The new content goes to the scratch file and then replaces the file in one rename, so the
// file is at every moment either the old one or the new one, never missing or half written.
int replace_by_rename(const std::string &folder, const std::string &path, const std::string &bytes, std::string &why) {
  // The scratch file lies in the given folder because a rename cannot cross file systems.
  std::string scratch = in_folder(folder, SCRATCH_FILE);
  if (write_file(scratch, bytes) != 0) {
    std::remove(scratch.c_str());
    why = "Could not write \"" + std::string(SCRATCH_FILE) + "\" in " + folder + ". Nothing has been changed.";
    return 1;
  }
  if (std::rename(scratch.c_str(), path.c_str()) != 0) {
    std::remove(scratch.c_str());
    why = "Could not replace \"" + base_name(path) + "\" in " + folder + ". It has been left as it was.";
    return 1;
  }
  return 0;
}

// Reads the file at `path` and writes a copy of it to the backup. Result 0, or 1 with `why`.
int read_and_back_up(const std::string &folder, const std::string &path, const char *backup, std::string &bytes,
                     std::string &why) {
  if (read_file(path, bytes) != 0) {
    why = "Could not read \"" + base_name(path) + "\" in " + folder + ". Nothing has been changed.";
    return 1;
  }
  std::string backup_path = in_folder(folder, backup);
  // Removing the old backup first makes the copy a new file instead of writing through a link of
  // that name. A failure is ignored, since there may be no old backup.
  std::remove(backup_path.c_str());
  // Without a backup the rewrite stops here, before the file itself has been touched.
  if (write_file(backup_path, bytes) != 0) {
    why = "Could not back \"" + base_name(path) + "\" up to \"" + backup + "\" in " + folder +
          ". Nothing has been changed.";
    return 1;
  }
  return 0;
}

} // namespace

int rewrite_settings_file(const std::string &folder, const std::vector<Replacement> &replacements, std::string &why) {
  // The spelling found on disk is used for the rename too, so the existing file is replaced and no
  // second one appears beside it in another case.
  std::string path = find_nocase(folder, SETTINGS_FILE);
  std::string old_bytes;
  if (read_and_back_up(folder, path, SETTINGS_BACKUP, old_bytes, why) != 0)
    return 1;
  return replace_by_rename(folder, path, join_lines(replace_settings_lines(split_lines(old_bytes), replacements)), why);
}

int rewrite_player_file(const std::string &folder, const PlayerEdit &edit,
                        const std::function<void(const std::string &content)> &show_debug, std::string &why) {
  std::string path = find_nocase(folder, PLAYER_FILE);
  std::string old_bytes;
  if (read_and_back_up(folder, path, PLAYER_BACKUP, old_bytes, why) != 0)
    return 1;
  std::string content = join_lines(edit_player_lines(split_lines(old_bytes), edit));
  // Runs once the backup exists and before the file is replaced. It gets the text without the
  // extra empty line added below, and an empty function skips it.
  if (show_debug)
    show_debug(content);
  return replace_by_rename(folder, path, content + "\r\n", why);
}
