// The content check: each file, sheet, definition and level looked at in turn, one function a section.
#include "content_check.h"

#include "analysis/reachability.h"
#include "app/program_state.h"
#include "content/content_load.h"
#include "content/flight_keys.h"
#include "content/game_rules.h"
#include "content/level.h"
#include "content/object_defs.h"
#include "content/player_profile.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"
#include "core/config.h"
#include "core/limits.h"
#include "core/settings.h"
#include "screen/buffers.h"

#include <allegro.h>
#include <loadpng.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace content_check {

namespace {

// Worm sprite cells: 27 columns of 16x16 per appearance row.
constexpr int WORM_SHEET_WIDTH = 432;
constexpr int CELL = 16;
constexpr int ITEM = 7;
constexpr int MAX_DRAWN_FRAME = 127; // frame numbers are drawn through a signed byte

struct Report {
  std::vector<std::string> lines;
  void add(const std::string &file, const std::string &section, const std::string &key, const std::string &what) {
    std::string l = file;
    if (!section.empty())
      l += ": [" + section + "]";
    if (!key.empty())
      l += (section.empty() ? ": " : " ") + key;
    l += ": " + what;
    lines.push_back(l);
  }
};

// The file on disk for a relative name, matched without regard to case; "" when missing.
std::string find_file(const std::string &relative) {
  char resolved[1024];
  config_resolve_path(relative.c_str(), resolved, sizeof resolved);
  std::error_code ec;
  return std::filesystem::is_regular_file(resolved, ec) ? std::string(resolved) : std::string();
}

std::vector<std::string> read_lines(const std::string &path) {
  std::vector<std::string> out;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string lower(std::string s) {
  for (char &c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Keys present in `section` of a configuration file (lower case), as the file spells them.
std::vector<std::string> keys_in_section(const std::vector<std::string> &lines, const std::string &section) {
  std::vector<std::string> keys;
  std::string current;
  for (const std::string &raw : lines) {
    std::string l = trim(raw);
    if (l.empty() || l[0] == '#')
      continue;
    if (l[0] == '[') {
      size_t close = l.find(']');
      current = lower(l.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      continue;
    }
    size_t eq = l.find('=');
    if (eq != std::string::npos && current == lower(section))
      keys.push_back(trim(l.substr(0, eq)));
  }
  return keys;
}

// Silences the loaders' progress lines on standard output while it lives.
class QuietStdout {
public:
  QuietStdout() {
    fflush(stdout);
    saved_ = dup(1);
    FILE *null = fopen("/dev/null", "w");
    if (null) {
      dup2(fileno(null), 1);
      fclose(null);
    }
  }
  ~QuietStdout() {
    fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, 1);
      close(saved_);
    }
  }
  QuietStdout(const QuietStdout &) = delete;
  QuietStdout &operator=(const QuietStdout &) = delete;

private:
  int saved_ = -1;
};

struct Sheet {
  int w = 0, h = 0;
  bool loaded = false;
  bool has_alpha = false; // some pixel fully clear and some fully opaque
};

Sheet look_at_image(Report &r, const std::string &relative) {
  Sheet s;
  std::string path = find_file(relative);
  if (path.empty()) {
    r.add(relative, "", "", "missing");
    return s;
  }
  PALETTE pal;
  BITMAP *b = load_bitmap(path.c_str(), pal);
  if (!b) {
    r.add(relative, "", "", "cannot be read as an image");
    return s;
  }
  s.loaded = true;
  s.w = b->w;
  s.h = b->h;
  if (bitmap_color_depth(b) == 32) {
    bool clear = false, solid = false;
    for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++) {
        int a = geta32(getpixel(b, x, y));
        clear |= a == 0;
        solid |= a == 255;
      }
    s.has_alpha = clear && solid;
  }
  destroy_bitmap(b);
  return s;
}

struct Limits {
  int weapon_frames = 0, special_frames = 0, holes = 0, sounds = 0;
  bool weapon_sheet = false, special_sheet = false, hole_sheet = false;
};

std::string count_of(int n, const char *what) { return std::to_string(n) + " " + what; }

// Checks one reference: -1 (when allowed) means none, otherwise it must be below `count`.
void reference(Report &r, const std::string &file, const std::string &section, const char *key, int value, int count,
               const char *what, const char *plural, bool none_allowed = true) {
  if (none_allowed && value == -1)
    return;
  if (value < 0 || value >= count)
    r.add(file, section, key,
          std::string(what) + " " + std::to_string(value) + " does not exist (" + count_of(count, plural) + ")");
}

// A run of sprite frames [first, first + n) inside a sheet of `frames` frames.
void frames(Report &r, const std::string &file, const std::string &section, const char *key, int first, int n,
            int sheet_frames, const char *sheet, bool sheet_ok) {
  if (!sheet_ok)
    return;
  int last = first + n - 1;
  if (first < 0 || last >= sheet_frames)
    r.add(file, section, key,
          "frames " + std::to_string(first) + " to " + std::to_string(last) + " are not all in " + sheet + " (" +
              count_of(sheet_frames, "frames") + ")");
  else if (last > MAX_DRAWN_FRAME)
    r.add(file, section, key, "frame " + std::to_string(last) + " is above 127 and cannot be drawn");
}

// A group of sounds: first + (draw mod n), the remainder truncating, so a negative n picks among
// its absolute value of sounds as a positive one does.
void sounds(Report &r, const std::string &file, const std::string &section, const char *key, int first, int n,
            int count) {
  if (n == 0) {
    r.add(file, section, key, "needs at least one sound (the choice divides by the count)");
    return;
  }
  int64_t last = int64_t{first} + (n < 0 ? -int64_t{n} : int64_t{n}) - 1;
  if (first < 0 || last >= count)
    r.add(file, section, key,
          "sounds " + std::to_string(first) + " to " + std::to_string(last) + " are not all defined (" +
              count_of(count, "sounds") + ")");
}

// Trail delays: a special trail is due at ages whose remainder by the delay is 0, an object trail
// where it is delay - 1, which a negative delay never reaches.
void trail_delays(Report &r, const std::string &section, int special_trail, int special_delay, int object_trail,
                  int object_delay) {
  if (special_trail != -1 && special_delay == 0)
    r.add("Grubo!.cfg", section, "SpecialTrailDelay", "0 lays no trail while SpecialTrail is set");
  if (object_trail != -1 && object_delay == 0)
    r.add("Grubo!.cfg", section, "ObjectTrailDelay", "0 lays no trail while ObjectTrail is set");
  else if (object_trail != -1 && object_delay < 0)
    r.add("Grubo!.cfg", section, "ObjectTrailDelay",
          std::to_string(object_delay) + " lays no trail while ObjectTrail is set (a negative delay never comes due)");
}

void check_weapon_sections(Report &r) {
  std::string path = find_file("Grubo!.cfg");
  if (path.empty())
    return;
  std::vector<std::string> lines = read_lines(path);
  int expected = 0;
  for (size_t i = 0; i < lines.size(); i++) {
    if (lines[i].rfind("[Weapon.", 0) != 0)
      continue;
    std::string section =
        lines[i].substr(1, lines[i].find(']') == std::string::npos ? std::string::npos : lines[i].find(']') - 1);
    // The launcher reads the name from the next line, skipping at most one empty line.
    size_t j = i + 1;
    if (j < lines.size() && lines[j].empty())
      j++;
    if (j >= lines.size() || lines[j].rfind("Name=", 0) != 0)
      r.add("Grubo!.cfg", section, "Name",
            "the section must start with its Name line, written Name=... without spaces (the launcher reads it there)");
    if (section != "Weapon." + std::to_string(expected))
      r.add("Grubo!.cfg", section, "",
            "weapon sections must stand in number order (expected [Weapon." + std::to_string(expected) +
                "]): the launcher numbers weapons by their place in the file");
    expected++;
  }
}

void check_rules_file(Report &r) {
  std::string path = find_file("data/grubo!.cfg");
  if (path.empty()) {
    r.add("data/grubo!.cfg", "", "", "missing (every rule then comes from Grubo!.cfg or its default)");
    return;
  }
  static const char *const SETTINGS[] = {"Map",          "FullScreen",    "Stretch",        "GameType",     "Teamplay",
                                         "FriendlyFire", "InstantReload", "AutoScreenshot", "DeathCamDelay"};
  for (const std::string &k : keys_in_section(read_lines(path), "grubo!"))
    for (const char *s : SETTINGS)
      if (lower(k) == lower(s))
        r.add("data/grubo!.cfg", "grubo!", s,
              "is a setting the launcher edits in Grubo!.cfg; here it would override the player's choice");
}

void check_player_file(Report &r) {
  std::string path = find_file("Player.cfg");
  if (path.empty()) {
    r.add("Player.cfg", "", "", "missing");
    return;
  }
  std::vector<std::string> lines = read_lines(path);
  while (!lines.empty() && trim(lines.back()).empty())
    lines.pop_back();
  if (lines.empty() || lines.back().rfind("Team=", 0) != 0)
    r.add("Player.cfg", "grubo!", "Team", "must be the last line (the launcher drops every line after it)");
}

bool worm_solid(BITMAP *m, int x, int y) { return getpixel(m, x, y) & 0x80; }

std::string start_key(int i) { return "StartX" + std::to_string(i) + "/StartY" + std::to_string(i); }
std::string start_at(int i) {
  return " (" + std::to_string(level.start_points[i].x) + "," + std::to_string(level.start_points[i].y) + ")";
}

// The loaded level's start points in `standing` must all reach one another by walking, jumping
// and digging (the rope left out): every one outside the largest group that does is named.
void check_start_reachability(Report &r, const std::string &cfg, const std::vector<int> &standing) {
  if (standing.size() < 2)
    return;
  BITMAP *mat = level.material;
  std::vector<int32_t> bits(static_cast<size_t>(mat->w) * static_cast<size_t>(mat->h));
  for (int y = 0; y < mat->h; y++)
    for (int x = 0; x < mat->w; x++)
      bits[static_cast<size_t>(y) * static_cast<size_t>(mat->w) + static_cast<size_t>(x)] = getpixel(mat, x, y);
  std::vector<int32_t> xs, ys;
  for (int i : standing) {
    xs.push_back(level.start_points[i].x);
    ys.push_back(level.start_points[i].y);
  }
  ReachRules moves{rules.JumpForce, rules.Gravity, rules.TerminalVelocity, level.JumperForce, level.KickerForce};
  std::vector<uint32_t> reach =
      reach_between(ReachMap{mat->w, mat->h, bits.data()}, moves, xs.data(), ys.data(), static_cast<int>(xs.size()));
  uint32_t group = largest_joined_group(reach);
  int first = __builtin_ctz(group);
  std::string home = "start point " + std::to_string(standing[static_cast<size_t>(first)]);
  for (size_t k = 0; k < standing.size(); k++) {
    if (group >> k & 1)
      continue;
    int i = standing[k];
    bool there = reach[k] >> first & 1, back = reach[static_cast<size_t>(first)] >> k & 1;
    std::string what = "start point" + start_at(i);
    if (!there && !back)
      what += " is cut off from " + home + ": a worm can neither walk, jump nor dig its way from one to the other";
    else if (!there)
      what += " is a trap: a worm that starts here cannot walk, jump or dig its way to " + home;
    else
      what += " cannot be reached: no worm walks, jumps or digs its way here from " + home;
    r.add(cfg, "Map", start_key(i), what);
  }
}

// A level that did not load: which of its three images is missing or unreadable.
void name_failed_level_images(Report &r, const std::string &dir, const std::string &cfg) {
  config_set_override(cfg.c_str());
  const char *keys[3][2] = {{"Back", "back.bmp"}, {"Level", "level.bmp"}, {"Material", "material.bmp"}};
  for (auto &k : keys) {
    char file[256];
    config_text("Map", k[0], k[1], file, sizeof file);
    std::string p = find_file(dir + file);
    PALETTE pal;
    BITMAP *b = p.empty() ? nullptr : load_bitmap(p.c_str(), pal);
    if (!b)
      r.add(cfg, "Map", k[0], dir + file + (p.empty() ? " is missing" : " cannot be read as an image"));
    else
      destroy_bitmap(b);
  }
}

// The loaded level's three images agree in size and cover the view.
void check_level_sizes(Report &r, const std::string &cfg) {
  BITMAP *back = level.background, *img = level.image, *mat = level.material;
  if (img->w != back->w || img->h != back->h || mat->w != back->w || mat->h != back->h)
    r.add(cfg, "Map", "Level",
          "the background (" + std::to_string(back->w) + "x" + std::to_string(back->h) + "), level image (" +
              std::to_string(img->w) + "x" + std::to_string(img->h) + ") and material (" + std::to_string(mat->w) +
              "x" + std::to_string(mat->h) + ") must have the same size");
  if (back->w < VIEW_W || back->h < VIEW_H)
    r.add(cfg, "Map", "Back", "smaller than the " + std::to_string(VIEW_W) + "x" + std::to_string(VIEW_H) + " view");
}

// The loaded level's start points: their number, and each inside the level, clear of solid
// material and with ground under the worm. Result: the start points a worm stands on.
std::vector<int> check_start_points(Report &r, const std::string &cfg) {
  int configured = config_int("Map", "NumStartPoints", 1);
  if (configured > MAX_START_POINTS)
    r.add(cfg, "Map", "NumStartPoints", "only 16 start points are used");
  if (configured < 1)
    r.add(cfg, "Map", "NumStartPoints", "a level needs at least one start point");
  BITMAP *mat = level.material;
  std::vector<int> standing;
  for (int i = 0; i < level.start_point_count; i++) {
    int px = level.start_points[i].x, py = level.start_points[i].y;
    std::string key = start_key(i);
    std::string at = start_at(i);
    if (px < 0 || py < 0 || px >= mat->w || py + 9 >= mat->h) {
      r.add(cfg, "Map", key, "start point" + at + " lies outside the level");
      continue;
    }
    // The worm's collision box: sides x+-1 rows 2..8, head row 1, feet row 9.
    int sides = 0, head = 0, feet = 0;
    for (int y = py + 2; y <= py + 8; y++)
      sides += worm_solid(mat, px + 1, y) + worm_solid(mat, px - 1, y);
    for (int x = px - 1; x <= px + 1; x++) {
      head += worm_solid(mat, x, py + 1);
      feet += worm_solid(mat, x, py + 9);
    }
    if (sides || head)
      r.add(cfg, "Map", key, "start point" + at + " is inside worm-solid material");
    else if (!(feet >= 2 || (feet == 1 && head == 0)))
      r.add(cfg, "Map", key, "start point" + at + " has no ground under the worm's feet (row y+9)");
    else
      standing.push_back(i);
  }
  return standing;
}

// Every level directory under lev/, each loaded through the game's loader; and that `map`, the
// level the game starts with, is one of them.
void check_levels(Report &r, const std::string &map) {
  std::vector<std::string> names;
  std::error_code ec;
  char resolved[1024];
  config_resolve_path("lev", resolved, sizeof resolved);
  const std::string lev_dir = resolved;
  for (const auto &e : std::filesystem::directory_iterator(lev_dir, ec))
    if (e.is_directory() && e.path().filename().string()[0] != '.')
      names.push_back(e.path().filename().string());
  if (names.empty())
    r.add("lev", "", "", "no level directories");
  bool map_found = false;
  for (const std::string &name : names) {
    if (lower(name) == lower(map))
      map_found = true;
    std::string dir = "lev/" + name + "/";
    std::string cfg = dir + "level.cfg";
    if (find_file(cfg).empty())
      r.add(cfg, "", "", "missing (the level then has one start point at 10,10)");
    if (load_level(name.c_str()) != 0) {
      name_failed_level_images(r, dir, cfg);
      continue;
    }
    check_level_sizes(r, cfg);
    check_start_reachability(r, cfg, check_start_points(r, cfg));
    free_level();
  }
  if (!map_found)
    r.add("Grubo!.cfg", "grubo!", "Map", "no level directory named \"" + map + "\" under lev/");
}

// The images: each sheet's size against what the drawing takes from it, and the player's team
// row in the worm sheet. Fills in what the definitions may refer to in the sheets.
void check_images(Report &r, Limits &lim) {
  Sheet worm = look_at_image(r, "data/worm.bmp");
  if (worm.loaded && (worm.w != WORM_SHEET_WIDTH || worm.h < CELL || worm.h % CELL))
    r.add("data/worm.bmp", "", "",
          "is " + std::to_string(worm.w) + "x" + std::to_string(worm.h) +
              ": it must be 432 wide (27 cells of 16) and a whole number of 16-pixel rows high");
  Sheet cross = look_at_image(r, "data/crosshair.bmp");
  if (cross.loaded && (cross.w < ITEM || cross.h < ITEM))
    r.add("data/crosshair.bmp", "", "", "must be at least 7x7");
  Sheet weapons_sheet = look_at_image(r, "data/weapons.bmp");
  if (weapons_sheet.loaded && weapons_sheet.h < ITEM)
    r.add("data/weapons.bmp", "", "", "must be at least 7 high");
  lim.weapon_sheet = weapons_sheet.loaded && weapons_sheet.h >= ITEM;
  lim.weapon_frames = weapons_sheet.w / ITEM;
  Sheet special_sheet = look_at_image(r, "data/special.bmp");
  if (special_sheet.loaded && special_sheet.h < CELL)
    r.add("data/special.bmp", "", "", "must be at least 16 high");
  lim.special_sheet = special_sheet.loaded && special_sheet.h >= CELL;
  lim.special_frames = special_sheet.w / CELL;
  Sheet fire = look_at_image(r, "data/fire.bmp");
  if (fire.loaded && (fire.w < 9 * CELL || fire.h < CELL))
    r.add("data/fire.bmp", "", "", "must be at least 144x16 (nine 16x16 fire cones)");
  Sheet holes = look_at_image(r, "data/holes.bmp");
  if (holes.loaded && holes.h < CELL)
    r.add("data/holes.bmp", "", "", "must be at least 16 high");
  lim.hole_sheet = holes.loaded;
  lim.holes = holes.loaded ? (holes.w + CELL - 1) / CELL : 0;
  if (lim.holes > 255)
    lim.holes = 255;
  Sheet glyphs = look_at_image(r, "data/font.bmp");
  if (glyphs.loaded && (glyphs.w < 512 || glyphs.h < 6))
    r.add("data/font.bmp", "", "", "must be at least 512x6 (128 glyphs of 4x6)");
  Sheet sniper = look_at_image(r, "data/sniper.png");
  if (sniper.loaded && (sniper.w != 49 || sniper.h != 49))
    r.add("data/sniper.png", "", "", "must be 49x49");
  else if (sniper.loaded && !sniper.has_alpha)
    r.add("data/sniper.png", "", "", "needs an alpha channel with clear and opaque parts");
  Sheet loading = look_at_image(r, "data/loading.png");
  if (loading.loaded && (loading.w < FRAME_W || loading.h < FRAME_H))
    r.add("data/loading.png", "", "", "must be at least " + std::to_string(FRAME_W) + "x" + std::to_string(FRAME_H));
  if (worm.loaded && worm.h % CELL == 0 && (profile.Team < 0 || profile.Team >= worm.h / CELL))
    r.add("Player.cfg", "grubo!", "Team",
          "row " + std::to_string(profile.Team) + " is not in data/worm.bmp (" + std::to_string(worm.h / CELL) +
              " rows)");
}

// The sound sections: each file present and readable. Fills in how many sounds there are.
void check_sounds(Report &r, Limits &lim) {
  lim.sounds = config_int("Weapons", "SoundCount", 0);
  for (int n = 0; n < lim.sounds; n++) {
    std::string section = "Sound." + std::to_string(n);
    char file[256];
    config_text(section.c_str(), "File", "default.wav", file, sizeof file);
    std::string path = find_file(std::string("sound/") + file);
    if (path.empty()) {
      r.add("Grubo!.cfg", section, "File", std::string("sound/") + file + " is missing");
      continue;
    }
    SAMPLE *sample = load_sample(path.c_str());
    if (!sample)
      r.add("Grubo!.cfg", section, "File", std::string("sound/") + file + " cannot be read as a sample");
    else
      destroy_sample(sample);
  }
}

// The references of the keys weapons and objects share: what a flight explodes into, bursts
// into and leaves behind.
void flight_references(Report &r, const std::string &s, const FlightKeys &f) {
  reference(r, "Grubo!.cfg", s, "Explosion", f.Explosion, special_count, "special", "specials");
  if (f.ShrapnelCount > 0)
    reference(r, "Grubo!.cfg", s, "Shrapnel", f.Shrapnel, object_count, "object", "objects", false);
  reference(r, "Grubo!.cfg", s, "SpecialTrail", f.SpecialTrail, special_count, "special", "specials");
  reference(r, "Grubo!.cfg", s, "ObjectTrail", f.ObjectTrail, object_count, "object", "objects");
}

// An animation of `count` frames from `first` in `sheet` (`sheet_frames` frames), each shown
// `delay` frames: both at least 1 (`too_few` says so otherwise), and every frame in the sheet.
void animation(Report &r, const std::string &s, int first, int count, int delay, int sheet_frames, const char *sheet,
               bool sheet_ok, const char *too_few) {
  if (count <= 0 || delay <= 0)
    r.add("Grubo!.cfg", s, count <= 0 ? "NumFrames" : "FrameDelay", too_few);
  else
    frames(r, "Grubo!.cfg", s, "FirstFrame", first, count, sheet_frames, sheet, sheet_ok);
}

// A weapon's or an object's animated sprite, from data/weapons.bmp.
void weapon_sheet_sprite(Report &r, const std::string &s, const FlightKeys &f, const Limits &lim) {
  animation(r, s, f.FirstFrame, f.NumFrames, f.FrameDelay, lim.weapon_frames, "data/weapons.bmp", lim.weapon_sheet,
            "must be at least 1 for a sprite");
}

// Each weapon's name, references, trails and sprite frames.
void check_weapons(Report &r, const Limits &lim) {
  for (int n = 0; n < weapon_count; n++) {
    const WeaponDef &w = weapon_defs[n];
    std::string s = "Weapon." + std::to_string(n);
    char raw[256];
    config_text(s.c_str(), "Name", "Unknown", raw, sizeof raw);
    if (std::string(raw).size() > WEAPON_NAME_CHARS)
      r.add("Grubo!.cfg", s, "Name", "\"" + std::string(raw) + "\" is longer than 19 characters");
    flight_references(r, s, w);
    reference(r, "Grubo!.cfg", s, "Sound", w.Sound, lim.sounds, "sound", "sounds");
    reference(r, "Grubo!.cfg", s, "ReloadSound", w.ReloadSound, lim.sounds, "sound", "sounds");
    trail_delays(r, s, w.SpecialTrail, w.SpecialTrailDelay, w.ObjectTrail, w.ObjectTrailDelay);
    if (w.FirstFrame != -1) {
      if (w.WeaponType == 1)
        frames(r, "Grubo!.cfg", s, "FirstFrame", w.FirstFrame, 17, lim.weapon_frames, "data/weapons.bmp",
               lim.weapon_sheet);
      else
        weapon_sheet_sprite(r, s, w, lim);
    }
  }
}

// Each object's references, inherited speeds, trails and sprite frames.
void check_objects(Report &r, const Limits &lim) {
  for (int n = 0; n < object_count; n++) {
    const ObjectDef &o = object_defs[n];
    std::string s = "Object." + std::to_string(n);
    flight_references(r, s, o);
    // A particle hands its velocity on without dividing by 1000, unlike a projectile.
    if (o.ShrapnelCount > 0 && o.AffectShrapnelSpeed && rules.AffectWeapons > 1)
      r.add("Grubo!.cfg", s, "AffectShrapnelSpeed",
            "an object's shrapnel inherits AffectWeapons (" + std::to_string(rules.AffectWeapons) +
                ") times its velocity, undivided: the pieces would fly off far too fast");
    if (o.ObjectTrail != -1 && (o.AffectObjectSpeed > 1 || o.AffectObjectSpeed < -1))
      r.add("Grubo!.cfg", s, "AffectObjectSpeed",
            "an object's trail inherits " + std::to_string(o.AffectObjectSpeed) +
                " times its velocity (objects do not divide by 1000): use 0 or 1");
    trail_delays(r, s, o.SpecialTrail, o.SpecialTrailDelay, o.ObjectTrail, o.ObjectTrailDelay);
    if (o.FirstFrame != -1)
      weapon_sheet_sprite(r, s, o, lim);
  }
}

// Each special's hole, sounds and animation frames.
void check_specials(Report &r, const Limits &lim) {
  for (int n = 0; n < special_count; n++) {
    const SpecialDef &p = special_defs[n];
    std::string s = "Special." + std::to_string(n);
    if (lim.hole_sheet)
      reference(r, "Grubo!.cfg", s, "Hole", p.Hole, lim.holes, "hole", "holes");
    if (p.FirstSound != -1)
      sounds(r, "Grubo!.cfg", s, "FirstSound", p.FirstSound, p.NumSounds, lim.sounds);
    animation(r, s, p.FirstFrame, p.NumFrames, p.FrameDelay, lim.special_frames, "data/special.bmp", lim.special_sheet,
              "must be at least 1");
  }
}

// The rules' references to objects, specials, holes and sounds, and the values a division or a
// fade depends on.
void check_rules(Report &r, const Limits &lim) {
  const char *rf = "data/grubo!.cfg";
  reference(r, rf, "grubo!", "BloodObject", rules.BloodObject, object_count, "object", "objects", false);
  reference(r, rf, "grubo!", "FleshObject", rules.FleshObject, object_count, "object", "objects", false);
  reference(r, rf, "grubo!", "DirtObject", rules.DirtObject, object_count, "object", "objects", false);
  reference(r, rf, "grubo!", "RespawnObject", rules.RespawnObject, special_count, "special", "specials", false);
  if (lim.hole_sheet)
    reference(r, rf, "grubo!", "DigHole", rules.DigHole, lim.holes, "hole", "holes", false);
  sounds(r, rf, "grubo!", "HurtFirstSound", rules.HurtFirstSound, rules.HurtNumSounds, lim.sounds);
  sounds(r, rf, "grubo!", "DeathFirstSound", rules.DeathFirstSound, rules.DeathNumSounds, lim.sounds);
  reference(r, rf, "grubo!", "ReloadSound", rules.DefaultReloadSound, lim.sounds, "sound", "sounds", false);
  reference(r, rf, "grubo!", "TalkSound", rules.TalkSound, lim.sounds, "sound", "sounds", false);
  reference(r, rf, "Rope", "Sound", rules.RopeSound, lim.sounds, "sound", "sounds", false);
  if (lim.special_sheet)
    reference(r, rf, "Rope", "HookImage", rules.HookImage, lim.special_frames, "special.bmp frame", "frames", false);
  if (rules.MaxHealth <= 0)
    r.add(rf, "grubo!", "MaxHealth", "must be above 0");
  if (rules.ForcedRespawn <= 0)
    r.add(rf, "grubo!", "ForcedRespawn", "must be above 0 (the respawn bar divides by it)");
  if (rules.DirtObject >= 0 && rules.DirtObject < object_count) {
    const ObjectDef &d = object_defs[rules.DirtObject];
    if (d.TimeToExplode <= 0 || d.TimeToExplode > 127)
      r.add("Grubo!.cfg", "Object." + std::to_string(rules.DirtObject), "TimeToExplode",
            "dirt fades by 2 alpha a frame: it must end within 127 frames");
  }
}

// The profile's five weapons.
void check_profile(Report &r) {
  for (int i = 0; i < WEAPON_SLOTS; i++)
    reference(r, "Player.cfg", "grubo!", ("Weapon." + std::to_string(i)).c_str(), profile.Weapons[i], weapon_count,
              "weapon", "weapons", false);
}

// Counts of one shot, burst or body that the pools cannot hold: the game takes the draws of
// what does not fit without making it, so such a count only wastes the modder's intent.
void check_loop_counts(Report &r) {
  auto above = [&r](const std::string &file, const std::string &section, const char *key, int count, int pool,
                    const char *what) {
    if (count > pool)
      r.add(file, section, key,
            std::to_string(count) + " is more than the " + std::to_string(pool) + " " + what +
                " the game holds at once: those beyond them are never made");
  };
  for (int n = 0; n < weapon_count; n++) {
    const std::string s = "Weapon." + std::to_string(n);
    above("Grubo!.cfg", s, "NumBullets", weapon_defs[n].NumBullets, MAX_WEAPON_OBJECTS, "weapon objects");
    above("Grubo!.cfg", s, "ShrapnelCount", weapon_defs[n].ShrapnelCount, MAX_PARTICLES, "particles");
  }
  for (int n = 0; n < object_count; n++)
    above("Grubo!.cfg", "Object." + std::to_string(n), "ShrapnelCount", object_defs[n].ShrapnelCount, MAX_PARTICLES,
          "particles");
  above("data/grubo!.cfg", "grubo!", "FleshCount", rules.FleshCount, MAX_PARTICLES, "particles");
}

} // namespace

std::vector<std::string> check_folder(const std::string &folder) {
  Report r;
  char previous[4096];
  if (!getcwd(previous, sizeof previous)) {
    r.add(folder, "", "", "the current directory cannot be read");
    return r.lines;
  }
  if (chdir(folder.c_str()) != 0) {
    r.add(folder, "", "", "cannot be entered");
    return r.lines;
  }
  register_png_file_type();
  set_color_conversion(COLORCONV_TOTAL);
  reset_program_state();

  // The files as text, before any loader reads them.
  if (find_file("Grubo!.cfg").empty())
    r.add("Grubo!.cfg", "", "", "missing");
  check_weapon_sections(r);
  check_rules_file(r);
  check_player_file(r);

  config_set_main(SETTINGS_FILE);
  {
    QuietStdout quiet;
    read_late_settings(false); // `Map` as a playing peer reads it: the rules file may set it
    load_content();
  }
  const std::string map = settings.Map;

  // The content as the game loaded it; the images and sounds first, for what the rest refers to.
  Limits lim;
  check_images(r, lim);
  check_sounds(r, lim);
  check_weapons(r, lim);
  check_objects(r, lim);
  check_specials(r, lim);
  check_rules(r, lim);
  check_profile(r);
  check_loop_counts(r);
  check_levels(r, map);

  reset_program_state();
  if (chdir(previous) != 0)
    r.add(folder, "", "", "the previous directory cannot be entered again");
  return r.lines;
}

} // namespace content_check
