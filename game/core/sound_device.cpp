// Opening the sound device quietly.
#include "core/sound_device.h"

#include "core/message_log.h"

#include <allegro.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

bool open_sound_device() {
  fflush(stderr);
  const int kept = dup(STDERR_FILENO);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (kept >= 0 && null_fd >= 0)
    dup2(null_fd, STDERR_FILENO);
  // Its result says nothing: without a device Allegro settles on its silent driver.
  install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
  fflush(stderr);
  if (kept >= 0) {
    dup2(kept, STDERR_FILENO);
    close(kept);
  }
  if (null_fd >= 0)
    close(null_fd);
  const bool plays = digi_card != DIGI_NONE;
  if (!plays)
    log_print("No sound device: playing silently");
  return plays;
}
