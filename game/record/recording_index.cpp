// The index of the recordings this program wrote, and deleting the oldest of them.
#include "record/recording_index.h"

#include "record/recorder.h"
#include "record/recording_summary.h"
#include "record/recording_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry {
  char date[RECORDING_DATE_BYTES];
  char name[RECORDING_PATH_BYTES];
};

constexpr int INDEX_LINE_BYTES = RECORDING_DATE_BYTES + recording_text_word_chars(RECORDING_PATH_BYTES) + 4;

std::string path_in(const char *folder, const char *name) { return std::string(folder) + "/" + name; }

bool date_ok(const char *date) {
  static const char shape[] = "0000-00-00 00:00:00";
  for (size_t i = 0; i + 1 < sizeof shape; i++) {
    bool digit = date[i] >= '0' && date[i] <= '9';
    if (shape[i] == '0' ? !digit : date[i] != shape[i])
      return false;
  }
  return true;
}

// One line of the index (without its line break) as an entry; false for anything else.
bool read_entry(const char *line, size_t length, Entry &e) {
  constexpr size_t date_chars = RECORDING_DATE_BYTES - 1;
  if (length < date_chars + 2 || line[date_chars] != ' ' || !date_ok(line))
    return false;
  memcpy(e.date, line, date_chars);
  e.date[date_chars] = 0;
  const char *word = line + date_chars + 1;
  int word_length = static_cast<int>(length - date_chars - 1);
  // A name the game made: its own shape, in this folder (no path in it).
  return unescape_recording_text(word, word_length, false, e.name, sizeof e.name) > 0 &&
         is_recording_file_name(e.name) && !strchr(e.name, '/');
}

// The index's entries, oldest first; a missing or unreadable index (or a link where it should be)
// is an empty one.
std::vector<Entry> read_index(const char *folder) {
  std::vector<Entry> entries;
  int fd = open(path_in(folder, RECORDING_INDEX_FILE).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  FILE *f = fd >= 0 ? fdopen(fd, "r") : nullptr;
  if (!f) {
    if (fd >= 0)
      close(fd);
    return entries;
  }
  char line[INDEX_LINE_BYTES];
  while (fgets(line, sizeof line, f)) {
    size_t length = strlen(line);
    bool whole = length > 0 && line[length - 1] == '\n';
    if (!whole && !feof(f)) { // longer than any entry: passed over to its end
      int c;
      while ((c = fgetc(f)) != EOF && c != '\n') {
      }
      continue;
    }
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
      length--;
    Entry e;
    if (line[0] != '#' && read_entry(line, length, e)) {
      if (entries.size() == static_cast<size_t>(RECORDING_INDEX_ENTRIES))
        entries.erase(entries.begin()); // the oldest are forgotten, not deleted
      entries.push_back(e);
    }
  }
  fclose(f);
  return entries;
}

// Writes the index anew, beside it first and then in its place, so that it is never half written
// and never written through a link.
void write_index(const char *folder, const std::vector<Entry> &entries) {
  std::string path = path_in(folder, RECORDING_INDEX_FILE), scratch = path + ".new";
  unlink(scratch.c_str());
  int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  FILE *f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!f) {
    if (fd >= 0)
      close(fd);
    return;
  }
  fputs("# The recordings this game wrote here, oldest first: DATE TIME FILE. KeepRecordings deletes only\n"
        "# these; a file not named here is never deleted.\n",
        f);
  for (const Entry &e : entries) {
    char word[recording_text_word_chars(RECORDING_PATH_BYTES) + 1];
    escape_recording_text(e.name, RECORDING_PATH_BYTES, word);
    fprintf(f, "%s %s\n", e.date, word);
  }
  bool ok = fflush(f) == 0 && !ferror(f);
  ok = fclose(f) == 0 && ok;
  if (!ok || rename(scratch.c_str(), path.c_str()) != 0)
    unlink(scratch.c_str());
}

// Whether the entry's file is still the recording this user wrote: a regular file, not a link.
bool still_own(const char *folder, const Entry &e) {
  struct stat st;
  return lstat(path_in(folder, e.name).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

} // namespace

int prune_own_recordings(const char *folder, int keep) {
  std::vector<Entry> entries = read_index(folder);
  std::vector<Entry> own;
  for (const Entry &e : entries)
    if (still_own(folder, e))
      own.push_back(e);
  // Oldest first by the recorded date; the index's order among equal dates.
  std::stable_sort(own.begin(), own.end(), [](const Entry &a, const Entry &b) { return strcmp(a.date, b.date) < 0; });
  int deleted = 0;
  size_t keep_count = static_cast<size_t>(keep < 0 ? 0 : keep);
  size_t drop = own.size() > keep_count ? own.size() - keep_count : 0;
  for (size_t i = 0; i < drop; i++)
    if (unlink(path_in(folder, own[i].name).c_str()) == 0)
      deleted++;
  own.erase(own.begin(), own.begin() + static_cast<long>(drop));
  write_index(folder, own);
  return deleted;
}

void remember_own_recording(const char *folder, const char *date, const char *name) {
  Entry e{};
  snprintf(e.date, sizeof e.date, "%s", date);
  snprintf(e.name, sizeof e.name, "%s", name);
  if (!date_ok(e.date) || !is_recording_file_name(e.name) || strchr(e.name, '/'))
    return;
  std::vector<Entry> entries = read_index(folder);
  // A second match in the same second on the same level wrote over the first one's file.
  entries.erase(
      std::remove_if(entries.begin(), entries.end(), [&](const Entry &old) { return strcmp(old.name, e.name) == 0; }),
      entries.end());
  entries.push_back(e);
  write_index(folder, entries);
}
