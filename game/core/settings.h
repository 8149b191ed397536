// The settings of section "grubo!" of "Grubo!.cfg", read once at start-up.
#pragma once

#include "core/config_keys.h"
#include "core/limits.h"

#include <cstdint>
#include <span>

// The longest `ListServer` value kept.
constexpr int LIST_SERVER_TEXT_BYTES = 256;

// Defaults are those of a missing settings file.
struct Settings {
  int AsyncServer = 0;
  int8_t LimitFps = DEFAULT_FRAMES_PER_SECOND;
  char Map[LEVEL_NAME_CHARS + 1] = "Default";
  int FullScreen = 1;
  int Teamplay = 0;
  int GameType = 1;
  int FriendlyFire = 500; // per mille
  int8_t Stretch = 0;
  // Whole-pixel enlargement of the window of every Stretch mode: 1 to 4, or 0 for the largest that
  // fits the desktop (kept within 0 to 4, which is said).
  int WindowScale = 0;
  int8_t InstantReload = 0;
  // The heads-up display: 0 the plain one (two unlabelled bars, the log under them, the
  // scoreboard in seat order), anything else the one that tells (names, numbers, a sorted
  // scoreboard). Drawing only: the world is the same whatever it says.
  int Hud = 1;
  // Seconds a server waits for a player's input before dropping the player; 0 (or less) waits
  // for ever. Read with AsyncServer: only the settings file decides how the server waits.
  int InputTimeout = 20;
  // The server's TCP port, and the UDP port it answers LAN queries on (1 to 65534, the next one
  // kept for watchers); read from the settings file only, as the server's own affair.
  int Port = DEFAULT_GAME_PORT;
  // Computer players the server seats when the game starts (0 to 7) and how well they play (0
  // easy, 1 normal, 2 hard); read from the settings file only, as the server's own affair.
  int Bots = 0;
  int BotSkill = 1;
  // Whether a playing peer records each match into "recordings/", and how many of those files
  // are kept (the newest); read from the settings file only, as the player's own affair.
  int AutoRecord = 1;
  int KeepRecordings = 50;
  // Internet play, the server's own affair (settings file only): the list servers it registers
  // with ("HOST[:PORT]", comma-separated; empty: none), the seconds between its heartbeats to
  // them, and whether it asks the router over UPnP to forward its ports.
  char ListServer[LIST_SERVER_TEXT_BYTES] = "";
  int ListHeartbeat = 15;
  int UPnP = 1;
  // How many may watch this server's matches live (0 none), and how many seconds the exchanges
  // are held back from them, so that a watcher cannot help a player; read from the settings file
  // only, as the server's own affair.
  int MaxWatchers = 16;
  int WatchDelay = 0;
};

extern Settings settings;

// Every setting back to its default, as with no settings file at all.
void reset_settings();
// Start-up reads before the game rules: `AsyncServer`, `LimitFps`, `InputTimeout`, `Port` (kept
// within 1 to 65534, which is said), `Bots`,
// `BotSkill` (both kept within their ranges, which is said), `AutoRecord` and `KeepRecordings`
// (at least 1, which is said), `ListServer`, `ListHeartbeat` (1 to 3600 seconds; outside that
// 15, which is said), `UPnP`, `MaxWatchers` and `WatchDelay` (kept within their ranges, which is
// said).
void read_early_settings();
// Start-up reads after `LimitFps`. A playing peer reads them with the rules file in front of the
// settings file (so the rules file may set them) and leaves it there; a dedicated server, which
// has no rules, reads the settings file alone and skips `FullScreen` and `Stretch`.
void read_late_settings(bool dedicated);

// The settings a playing peer's world depends on that a dedicated server reads from its settings
// file alone (`FriendlyFire`, `InstantReload`), read as a player reads them: the rules file in
// front. For a dedicated server that runs the world for its computer players.
void read_world_settings_of_a_player();

// The keys of each read with their defaults (`Map` is read beside them): the early reads, the
// late reads of every mode, and the late reads only a peer with a display makes (`WindowScale` among
// them).
std::span<const ConfigKey<Settings>> early_settings_keys();
std::span<const ConfigKey<Settings>> late_settings_keys();
std::span<const ConfigKey<Settings>> display_settings_keys();

// The tick rate actually used: `LimitFps`, or the default 40 when the stored value is 0 or below.
int effective_fps();
// The presentation actually used: `Stretch` 0 to 3; any other value presents as 1 (pixel doubling).
int effective_stretch();
