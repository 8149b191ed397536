// Reading the settings of section "grubo!".
#include "core/settings.h"

#include "core/config.h"
#include "core/message_log.h"

Settings settings;

static constexpr int DEFAULT_FPS = 40;

void reset_settings() { settings = Settings{}; }

namespace {

using S = Settings;

const ConfigKey<S> early_keys[] = {
    key_int<S>("grubo!", "AsyncServer", &S::AsyncServer, 0),
    key_int8<S>("grubo!", "LimitFps", &S::LimitFps, DEFAULT_FPS),
    key_int<S>("grubo!", "InputTimeout", &S::InputTimeout, 20),
};
const ConfigKey<S> late_keys[] = {
    key_int<S>("grubo!", "Teamplay", &S::Teamplay, 0),
    key_int<S>("grubo!", "GameType", &S::GameType, 1),
    key_int<S>("grubo!", "FriendlyFire", &S::FriendlyFire, 500),
    key_int8<S>("grubo!", "InstantReload", &S::InstantReload, 0),
};
const ConfigKey<S> display_keys[] = {
    key_int<S>("grubo!", "FullScreen", &S::FullScreen, 1),
    key_int8<S>("grubo!", "Stretch", &S::Stretch, 0),
};

} // namespace

std::span<const ConfigKey<Settings>> early_settings_keys() { return early_keys; }
std::span<const ConfigKey<Settings>> late_settings_keys() { return late_keys; }
std::span<const ConfigKey<Settings>> display_settings_keys() { return display_keys; }

void read_early_settings() {
  read_config_keys<Settings>(settings, early_keys);
  if (settings.LimitFps <= 0)
    log_printf("LimitFps %d is not a frame rate; using %d", settings.LimitFps, DEFAULT_FPS);
}

void read_late_settings(bool dedicated) {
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
}

int effective_fps() { return settings.LimitFps > 0 ? settings.LimitFps : DEFAULT_FPS; }

int effective_stretch() { return (settings.Stretch >= 0 && settings.Stretch <= 3) ? settings.Stretch : 1; }
