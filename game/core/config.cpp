// Configuration lookup on Allegro's configuration functions, with case-insensitive file names.
#include "core/config.h"

#include <allegro.h>
#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Finds the entry of `dir` whose name equals `name` without regard to case. An exact match
// wins; among other spellings the smallest by byte order does, so the choice never depends on
// the order in which the directory lists its entries.
bool find_entry_nocase(const char *dir, const char *name, char *found, size_t found_size) {
  DIR *d = opendir(dir[0] ? dir : ".");
  if (!d)
    return false;
  bool have = false;
  while (struct dirent *e = readdir(d)) {
    if (strcmp(e->d_name, name) == 0) {
      snprintf(found, found_size, "%s", e->d_name);
      have = true;
      break;
    }
    if (strcasecmp(e->d_name, name) == 0 && (!have || strcmp(e->d_name, found) < 0)) {
      snprintf(found, found_size, "%s", e->d_name);
      have = true;
    }
  }
  closedir(d);
  return have;
}

// The whole file at `path` (resolved without regard to case), or nothing when it cannot be read.
std::string resolved_file_text(const char *path) {
  char resolved[1024];
  config_resolve_path(path, resolved, sizeof resolved);
  std::string text;
  if (FILE *f = fopen(resolved, "rb")) {
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
      text.append(chunk, n);
    fclose(f);
  }
  return text;
}

const ConfigMemoryFile *memory_files;
int memory_file_count;
std::string resident;

const ConfigMemoryFile *find_memory_file(const char *path) {
  for (int i = 0; i < memory_file_count; i++)
    if (memory_files[i].path && strcasecmp(memory_files[i].path, path) == 0)
      return &memory_files[i];
  return nullptr;
}

} // namespace

int config_resolve_path(const char *path, char *out, int out_size) {
  if (out_size <= 0)
    return 1;
  size_t len = strlen(path);
  if (len + 1 > static_cast<size_t>(out_size)) {
    out[0] = 0;
    return 1;
  }
  // Built component by component; a component with no match keeps its spelling.
  char built[1024] = "";
  size_t built_len = 0;
  if (path[0] == '/') {
    built[0] = '/';
    built[1] = 0;
    built_len = 1;
  }
  const char *p = path;
  while (*p) {
    while (*p == '/')
      p++;
    if (!*p)
      break;
    const char *end = strchr(p, '/');
    size_t n = end ? static_cast<size_t>(end - p) : strlen(p);
    char part[256];
    if (n >= sizeof part) {
      snprintf(out, static_cast<size_t>(out_size), "%s", path);
      return 0;
    }
    memcpy(part, p, n);
    part[n] = 0;
    char found[256];
    const char *use = part;
    if (strcmp(part, ".") != 0 && strcmp(part, "..") != 0 && find_entry_nocase(built, part, found, sizeof found))
      use = found;
    int w = snprintf(built + built_len, sizeof built - built_len, "%s%s",
                     (built_len && built[built_len - 1] != '/') ? "/" : "", use);
    if (w < 0 || static_cast<size_t>(w) >= sizeof built - built_len) {
      snprintf(out, static_cast<size_t>(out_size), "%s", path);
      return 0;
    }
    built_len += static_cast<size_t>(w);
    p += n;
  }
  if (built_len + 1 > static_cast<size_t>(out_size)) {
    snprintf(out, static_cast<size_t>(out_size), "%s", path);
    return 0;
  }
  memcpy(out, built, built_len + 1);
  return 0;
}

void config_set_main(const char *path) {
  if (memory_files) {
    const ConfigMemoryFile *f = find_memory_file(path);
    set_config_data(f ? f->text : "", f ? f->length : 0);
    return;
  }
  // The file's text, and the resident text after it, as one block. Allegro reading a file by its
  // name would take the bytes for UTF-8 and turn every other byte into '^'; given as data, a
  // byte stays a character (a name in Latin-1 survives).
  std::string text = resolved_file_text(path);
  if (!resident.empty()) {
    text += "\n";
    text += resident;
  }
  set_config_data(text.data(), static_cast<int>(text.size()));
}

void config_set_resident(const char *text) { resident = text ? text : ""; }

void config_set_override(const char *path) {
  if (memory_files) {
    const ConfigMemoryFile *f = find_memory_file(path);
    override_config_data(f ? f->text : "", f ? f->length : 0);
    return;
  }
  std::string text = resolved_file_text(path);
  override_config_data(text.data(), static_cast<int>(text.size()));
}

void config_reset() {
  override_config_file(nullptr);
  set_config_data("", 0);
  memory_files = nullptr;
  memory_file_count = 0;
  resident.clear();
}

void config_use_memory_files(const ConfigMemoryFile *files, int count) {
  memory_files = count > 0 ? files : nullptr;
  memory_file_count = count > 0 ? count : 0;
}

int config_int(const char *section, const char *name, int def) { return get_config_int(section, name, def); }

int8_t config_int8(const char *section, const char *name, int def) { return low8(config_int(section, name, def)); }

void config_text(const char *section, const char *name, const char *def, char *out, int out_size) {
  if (out_size <= 0)
    return;
  const char *value = get_config_string(section, name, def);
  if (!value)
    value = "";
  snprintf(out, static_cast<size_t>(out_size), "%s", value);
}
