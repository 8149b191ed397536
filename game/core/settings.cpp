// Reading the settings of section "grubo!".
#include "core/settings.h"

#include "core/config.h"
#include "core/message_log.h"

// Fills one global record from the configuration through tables that tie a key to a field and a
// default. The early read runs first and pulls most out-of-range numbers back into range, logging
// each change. The late read may then put the rules file in front of the settings file, which is
// why server-only keys belong in the early table. LimitFps and Stretch keep a bad value in the
// record, so their users go through the effective_ functions.
Settings settings;

static constexpr int MAX_PORT = 65534; // Port + 1 must be a port too

void reset_settings() { settings = Settings{}; }

namespace {

using S = Settings;

// The defaults here repeat the member initialisers of Settings; change both together, or a missing
// key and reset_settings would disagree.
const ConfigKey<S> early_keys[] = {
    key_int<S>("grubo!", "AsyncServer", &S::AsyncServer, 0),
    key_int8<S>("grubo!", "LimitFps", &S::LimitFps, DEFAULT_FRAMES_PER_SECOND),
    key_int<S>("grubo!", "InputTimeout", &S::InputTimeout, 20),
    key_int<S>("grubo!", "Port", &S::Port, DEFAULT_GAME_PORT),
    key_int<S>("grubo!", "Bots", &S::Bots, 0),
    key_int<S>("grubo!", "BotSkill", &S::BotSkill, 1),
    key_int<S>("grubo!", "AutoRecord", &S::AutoRecord, 1),
    key_int<S>("grubo!", "KeepRecordings", &S::KeepRecordings, 50),
    key_int<S>("grubo!", "ListHeartbeat", &S::ListHeartbeat, 15),
    key_int<S>("grubo!", "UPnP", &S::UPnP, 1),
    key_int<S>("grubo!", "MaxWatchers", &S::MaxWatchers, 16),
    key_int<S>("grubo!", "WatchDelay", &S::WatchDelay, 0),
};
// FriendlyFire and InstantReload appear again in read_world_settings_of_a_player, with the same
// defaults.
const ConfigKey<S> late_keys[] = {
    key_int<S>("grubo!", "Teamplay", &S::Teamplay, 0),
    key_int<S>("grubo!", "GameType", &S::GameType, 1),
    key_int<S>("grubo!", "FriendlyFire", &S::FriendlyFire, 500),
    key_int8<S>("grubo!", "InstantReload", &S::InstantReload, 0),
};
const ConfigKey<S> display_keys[] = {
    key_int<S>("grubo!", "FullScreen", &S::FullScreen, 1),
    key_int8<S>("grubo!", "Stretch", &S::Stretch, 0),
    key_int<S>("grubo!", "WindowScale", &S::WindowScale, 0),
    key_int<S>("grubo!", "Hud", &S::Hud, 1),
};

} // namespace

std::span<const ConfigKey<Settings>> early_settings_keys() { return early_keys; }
std::span<const ConfigKey<Settings>> late_settings_keys() { return late_keys; }
std::span<const ConfigKey<Settings>> display_settings_keys() { return display_keys; }

void read_early_settings() {
  read_config_keys<Settings>(settings, early_keys);
  config_text("grubo!", "ListServer", "", settings.ListServer, sizeof settings.ListServer);
  // Falls back to the default and not to the nearest bound: 7200 becomes 15, not 3600.
  if (settings.ListHeartbeat < 1 || settings.ListHeartbeat > 3600) {
    log_printf("ListHeartbeat %d is not 1 to 3600 seconds; using 15", settings.ListHeartbeat);
    settings.ListHeartbeat = 15;
  }
  // Only logged: the stored value stays as read, and effective_fps supplies the 40.
  if (settings.LimitFps <= 0)
    log_printf("LimitFps %d is not a frame rate; using %d", settings.LimitFps, DEFAULT_FRAMES_PER_SECOND);
  if (settings.Port < 1 || settings.Port > MAX_PORT) {
    log_printf("Port %d is not 1 to %d; using %d", settings.Port, MAX_PORT, DEFAULT_GAME_PORT);
    settings.Port = DEFAULT_GAME_PORT;
  }
  // Clamped to the nearest bound: with 8 worm slots, 9 becomes 7 and -3 becomes 0. The new value
  // is computed before the log line so that the line can show both.
  if (settings.Bots < 0 || settings.Bots > MAX_PLAYERS - 1) {
    int kept = settings.Bots < 0 ? 0 : MAX_PLAYERS - 1;
    log_printf("Bots %d is not 0 to %d; using %d", settings.Bots, MAX_PLAYERS - 1, kept);
    settings.Bots = kept;
  }
  if (settings.BotSkill < 0 || settings.BotSkill > 2) {
    int kept = settings.BotSkill < 0 ? 0 : 2;
    log_printf("BotSkill %d is not 0 to 2; using %d", settings.BotSkill, kept);
    settings.BotSkill = kept;
  }
  if (settings.KeepRecordings < 1) {
    log_printf("KeepRecordings %d is below 1; keeping 1", settings.KeepRecordings);
    settings.KeepRecordings = 1;
  }
  if (settings.MaxWatchers < 0 || settings.MaxWatchers > MAX_WATCHERS) {
    int kept = settings.MaxWatchers < 0 ? 0 : MAX_WATCHERS;
    log_printf("MaxWatchers %d is not 0 to %d; using %d", settings.MaxWatchers, MAX_WATCHERS, kept);
    settings.MaxWatchers = kept;
  }
  if (settings.WatchDelay < 0 || settings.WatchDelay > MAX_WATCH_DELAY) {
    int kept = settings.WatchDelay < 0 ? 0 : MAX_WATCH_DELAY;
    log_printf("WatchDelay %d is not 0 to %d seconds; using %d", settings.WatchDelay, MAX_WATCH_DELAY, kept);
    settings.WatchDelay = kept;
  }
}

void read_late_settings(bool dedicated) {
  // The override has to be set before the reads below, or the rules file could not change Map or
  // the late keys.
  if (!dedicated)
    config_set_override(RULES_FILE);
  // A longer level name is cut to the 20 characters of the field.
  config_text("grubo!", "Map", "Default", settings.Map, sizeof settings.Map);
  read_config_keys<Settings>(settings, late_keys);
  if (dedicated)
    return;
  read_config_keys<Settings>(settings, display_keys);
  if (settings.Stretch < 0 || settings.Stretch > 3)
    log_printf("Stretch %d is not a presentation; using pixel doubling", settings.Stretch);
  // Too large a scale does not become the maximum: 9 turns into 0, which fits the window to the
  // desktop.
  if (settings.WindowScale < 0 || settings.WindowScale > MAX_WINDOW_SCALE) {
    log_printf("WindowScale %d is not 0 to %d; fitting the window to the screen", settings.WindowScale,
               MAX_WINDOW_SCALE);
    settings.WindowScale = 0;
  }
}

// Reads just these two fields again, so the other late settings keep their values. The override is
// still set on return, and later configuration reads see the rules file first.
void read_world_settings_of_a_player() {
  static const ConfigKey<S> world_keys[] = {
      key_int<S>("grubo!", "FriendlyFire", &S::FriendlyFire, 500),
      key_int8<S>("grubo!", "InstantReload", &S::InstantReload, 0),
  };
  config_set_override(RULES_FILE);
  read_config_keys<Settings>(settings, world_keys);
}

// The result is always at least 1, so it can serve as a divisor: 0 gives 40, 25 gives 25.
int effective_fps() { return settings.LimitFps > 0 ? settings.LimitFps : DEFAULT_FRAMES_PER_SECOND; }

// The fallback 1 differs from the default 0: a missing key presents as 0, a stored 7 as 1.
int effective_stretch() { return (settings.Stretch >= 0 && settings.Stretch <= 3) ? settings.Stretch : 1; }
