// The start-up sequence of the game program.
#include "app/startup.h"

#include "app/computer_players.h"
#include "app/exit_reasons.h"
#include "app/net_events.h"
#include "app/play_now.h"

#include "render/log_strip.h"

#include "content/content_load.h"
#include "content/images.h"
#include "content/level.h"
#include "core/config.h"
#include "core/exit_status.h"
#include "core/frame_timer.h"
#include "core/headless.h"
#include "core/keyboard.h"
#include "core/message_log.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sound_device.h"
#include "core/version.h"
#include "render/loading_fades.h"
#include "screen/buffers.h"
#include "screen/present.h"

#include <allegro.h>
#include <loadpng.h>

#include <cstdio>
#include <cstring>

namespace {

// The images after the loading picture, in loading order, each with its message. The holes
// share the fire image's message.
struct ImageStep {
  int (*load)();
  const char *message;
};
const ImageStep image_steps[] = {
    {load_worm_image, "Error loading worms\n"},      {load_crosshair_image, "Error loading crosshair\n"},
    {load_weapons_image, "Error loading weapons\n"}, {load_special_image, "Error loading special objects\n"},
    {load_fire_frames, "Error loading fire\n"},      {load_hole_stamps, "Error loading fire\n"},
    {load_font_image, "Error loading font\n"},       {load_sniper_image, "Error loading sniping view\n"},
};

int start_allegro() {
  if (is_dedicated) {
    // No system driver can start without a display; the configuration functions work anyway.
    if (start_allegro_headless() != 0)
      return 1;
    set_color_conversion(COLORCONV_NONE);
    set_color_depth(16);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    log_set_stdout(true);
    dedicated_keyboard_start();
    return 0;
  }
  if (install_allegro_as_bytes(SYSTEM_AUTODETECT) != 0) {
    // Without a display there is no graphics mode to be had; say so the usual way, with
    // Allegro's reason.
    char why[ALLEGRO_ERROR_SIZE];
    snprintf(why, sizeof why, "%s", allegro_error);
    install_allegro_as_bytes(SYSTEM_NONE);
    return fatal_exit(GAME_EXIT_DISPLAY, "Error setting video mode\n", "no display could be opened: %s", why);
  }
  register_png_file_type();
  install_timer();
  set_window_title(GRUBO_WINDOW_TITLE);
  return 0;
}

int open_display() {
  set_color_depth(32);
  int desktop_w = 0, desktop_h = 0;
  if (get_desktop_resolution(&desktop_w, &desktop_h) != 0)
    desktop_w = desktop_h = 0;
  int scale =
      window_scale_to_use(settings.WindowScale, settings.Stretch, settings.FullScreen != 0, desktop_w, desktop_h);
  int w = 0, h = 0;
  window_size(settings.Stretch, scale, w, h);
  int driver = settings.FullScreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
  bool opened = set_gfx_mode(driver, w, h, 0, 0) == 0;
  if (!opened && scale > 1) {
    // An enlarged mode the display refuses (a full-screen size it has no mode for): the plain size.
    int plain_w = 0, plain_h = 0;
    window_size(settings.Stretch, 1, plain_w, plain_h);
    log_printf("A %dx%d display could not be opened; using %dx%d", w, h, plain_w, plain_h);
    scale = 1;
    w = plain_w;
    h = plain_h;
    opened = set_gfx_mode(driver, w, h, 0, 0) == 0;
  }
  if (!opened)
    return fatal_exit(GAME_EXIT_DISPLAY, "Error setting video mode\n", "a %dx%d %s could not be opened: %s", w, h,
                      settings.FullScreen ? "full screen" : "window", allegro_error);
  present_scale = scale;
  set_display_switch_mode(SWITCH_BACKGROUND);
  set_color_conversion(COLORCONV_TOTAL);
  return 0;
}

int fail_loading(const char *message) {
  release_display_resources();
  return fatal_error(message);
}

} // namespace

void release_display_resources() {
  free_level();
  free_images();
  destroy_screen_buffers();
  destroy_stretch_buffers();
  present_scale = 1;
}

int fatal_error(const char *message) { return fatal_exit(GAME_EXIT_FILES, message); }

namespace {

// A dedicated server with computer players runs the world as its clients do: their rules (the
// world settings a player reads, the rules file in front; the game type and teamplay stay the
// ones the server announces), the hole stamps and the content.
int load_world_for_computer_players() {
  // The images the world reads as every playing peer has them: 32-bit 0x00RRGGBB pixels.
  set_color_depth(32);
  set_color_conversion(COLORCONV_TOTAL);
  read_world_settings_of_a_player();
  if (load_hole_stamps() != 0)
    return fatal_error("Error loading fire\n");
  load_content();
  return 0;
}

} // namespace

int start_up(const char *argv0) {
  images_set_program_path(argv0);
  net_events_start(); // the network's events become log lines and sounds
  if (int status = start_allegro())
    return status;
  if (!is_dedicated) {
    // Allegro's X keyboard builds its key table from the [xkeymap] in force as it is installed,
    // and again from it on each change of layout: every key by its place, as the launcher binds
    // it, from the first key on. So the section goes in before the keyboard and stays for the run.
    char key_places[KEY_PLACES_CONFIG_SIZE];
    key_places_config(key_places, sizeof key_places);
    config_set_resident(key_places);
  }
  config_set_main(SETTINGS_FILE);
  if (!is_dedicated)
    install_keyboard();
  read_early_settings();
  if (frame_timer_start(effective_fps(), is_dedicated) != 0)
    return fatal_error("Error starting the frame timer\n");
  read_late_settings(is_dedicated);
  snprintf(level_name, sizeof level_name, "%s", settings.Map);
  if (play_now)
    if (int status = play_now_prepare())
      return status;
  if (is_dedicated) {
    set_display_switch_mode(SWITCH_BACKGROUND);
    return dedicated_runs_world() ? load_world_for_computer_players() : 0;
  }

  if (int status = open_display())
    return status;
  if (load_loading_image() != 0)
    return fail_loading("Error loading the loading screen\n");
  open_sound_device(); // without a device the game is silent
  if (create_stretch_buffers() != 0 || create_screen_buffers() != 0)
    return fail_loading("Error creating the drawing buffers\n");
  log_set_sink(log_strip_append);
  log_set_echo(true);
  clear_bitmap(back_buffer);
  clear_bitmap(view_buffer);
  fade_in_loading_screen();
  for (const ImageStep &step : image_steps)
    if (step.load() != 0)
      return fail_loading(step.message);
  // After the images: the definitions' counts go to the log strip, which draws with the font.
  load_content();
  fade_out_loading_screen();
  return 0;
}
