// Reading the settings of section "grubo!".
#include "core/settings.h"

#include "core/config.h"
#include "core/message_log.h"

Settings settings;

static constexpr int DEFAULT_FPS = 40;

void reset_settings() { settings = Settings{}; }

void read_early_settings() {
  settings.AsyncServer = config_int("grubo!", "AsyncServer", 0);
  settings.LimitFps = config_int8("grubo!", "LimitFps", DEFAULT_FPS);
  if (settings.LimitFps <= 0)
    log_printf("LimitFps %d is not a frame rate; using %d", settings.LimitFps, DEFAULT_FPS);
}

void read_late_settings(bool dedicated) {
  // A longer level name is cut to the 20 characters of the field.
  config_text("grubo!", "Map", "Default", settings.Map, sizeof settings.Map);
  if (!dedicated)
    settings.FullScreen = config_int("grubo!", "FullScreen", 1);
  settings.Teamplay = config_int("grubo!", "Teamplay", 0);
  settings.GameType = config_int("grubo!", "GameType", 1);
  settings.FriendlyFire = config_int("grubo!", "FriendlyFire", 500);
  if (!dedicated) {
    settings.Stretch = config_int8("grubo!", "Stretch", 0);
    if (settings.Stretch < 0 || settings.Stretch > 3)
      log_printf("Stretch %d is not a presentation; using pixel doubling", settings.Stretch);
  }
  settings.InstantReload = config_int8("grubo!", "InstantReload", 0);
}

int effective_fps() { return settings.LimitFps > 0 ? settings.LimitFps : DEFAULT_FPS; }

int effective_stretch() { return (settings.Stretch >= 0 && settings.Stretch <= 3) ? settings.Stretch : 1; }
