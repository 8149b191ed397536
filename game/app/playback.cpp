// Watching a recording in the window: the replay's frames, the match loop's drawing.
#include "app/playback.h"

#include "app/frame_output.h"
#include "app/screenshot.h"
#include "app/startup.h"
#include "content/sound_bank.h"
#include "core/clock.h"
#include "core/frame_timer.h"
#include "core/message_log.h"
#include "core/session.h"
#include "core/settings.h"
#include "record/digest_log.h"
#include "record/recording.h"
#include "record/recording_summary.h"
#include "record/replay.h"
#include "record/seek.h"
#include "render/loading_fades.h"
#include "render/log_strip.h"
#include "render/text.h"
#include "screen/buffers.h"
#include "world/camera.h"
#include "world/game_state.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"
#include "world/view_state.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns a recording into a picture on the screen, one tick at a time. playback_begin ties the
// recording to the file's one seeker, which runs its frames in the global game world;
// playback_tick then applies the keys, seeks, works out how many frames are due, runs them and
// draws the result into back_buffer. A live match takes the same path, but its frame count is
// capped by the growing end of the recording. playback_begin has to succeed before the first tick,
// and playback_end lets the seeker and the digest log go.
void playback_apply_keys(Playback &p, const PlaybackKeys &keys) {
  if (keys.pause)
    p.paused = !p.paused;
  if (keys.faster && p.speed < PLAYBACK_FASTEST)
    p.speed++;
  if (keys.slower && p.speed > PLAYBACK_SLOWEST)
    p.speed--;
  if (keys.faster || keys.slower)
    p.tick = 0;
  if (p.paused || p.speed < 0)
    p.following = false;
}

int playback_frames_this_tick(Playback &p) {
  if (p.paused || p.ended)
    return 0;
  if (p.speed >= 0)
    return 1 << p.speed;
  // At speed -2 the limit is 1 << 2 = 4: three ticks return 0, the fourth runs one frame and
  // starts the count again.
  if (++p.tick < (1 << -p.speed))
    return 0;
  p.tick = 0;
  return 1;
}

int playback_live_frames_this_tick(Playback &p, int32_t behind) {
  // At the edge this returns before playback_frames_this_tick, so a slow speed's tick count does
  // not advance while there is nothing to run.
  if (behind <= 0) {
    if (!p.paused && p.speed >= 0)
      p.following = true;
    return 0;
  }
  int n = playback_frames_this_tick(p);
  // At speed 0 and 5 frames behind, n goes from 1 to 2. The n > 0 test keeps the extra frame out
  // of a tick that runs none.
  if (p.following && p.speed == 0 && n > 0 && behind > LIVE_SLACK_FRAMES)
    n++;
  return n < behind ? n : behind;
}

int playback_next_seated(int from, int step, int count) {
  if (count > MAX_PLAYERS)
    count = MAX_PLAYERS;
  for (int k = 1; k <= count; k++) {
    // C++'s % keeps the sign, so count is added before the second %: from slot 0 with step -1 and
    // 4 slots, -1 becomes 3. A count of 0 skips the loop and so never divides by zero.
    int slot = ((from + step * k) % count + count) % count;
    if (game.worms[slot].join_state != JOIN_EMPTY)
      return slot;
  }
  return from;
}

void playback_status_line(char out[PLAYBACK_LINE_BYTES], int frame, int length, const Playback &p,
                          const char *followed) {
  char speed[8];
  if (p.speed >= 0)
    snprintf(speed, sizeof speed, "x%d", 1 << p.speed);
  else
    snprintf(speed, sizeof speed, "x1/%d", 1 << -p.speed);
  const char *state = p.ended ? "  end" : (p.paused ? "  paused" : "");
  if (!p.live) {
    snprintf(out, PLAYBACK_LINE_BYTES, "frame %d/%d  %s  follows %.20s%s", frame, length, speed, followed, state);
    return;
  }
  char where[24];
  // The wait is given in whole seconds, rounded down: 500 frames behind at 40 a second reads "12 s
  // behind". A frame beyond the length counts as 0 behind.
  int behind = length > frame ? length - frame : 0;
  if (p.over)
    snprintf(where, sizeof where, "over");
  else if (p.following || behind <= LIVE_SLACK_FRAMES)
    snprintf(where, sizeof where, "live");
  else
    snprintf(where, sizeof where, "%d s behind", behind / (p.fps > 0 ? p.fps : 40));
  snprintf(out, PLAYBACK_LINE_BYTES, "%s  frame %d  %s  follows %.20s%s", where, frame, speed, followed, state);
}

void playback_catch_up_line(char out[PLAYBACK_LINE_BYTES], int frame, int length) {
  snprintf(out, PLAYBACK_LINE_BYTES, "catching up  frame %d/%d", frame, length);
}

namespace {

// Above this speed the frames run in silence: eight frames' sounds in one tick are noise.
constexpr int LOUDEST_SPEED = 1;

// Shared by everything below; playback_tick takes a null recording in it to mean that nothing is
// being watched.
Seeker seeker;
FILE *digest_log; // GRUBO_DIGEST_LOG, begun again with Home
bool loud;        // this tick's frames are heard

void close_digest_log() {
  if (digest_log)
    fclose(digest_log);
  // Cleared so that a second close does nothing: open_digest_log and playback_end both come
  // through here.
  digest_log = nullptr;
}

void open_digest_log() {
  close_digest_log();
  const char *path = getenv("GRUBO_DIGEST_LOG");
  // Mode "w" empties the file, so each opening starts the log over. A file that cannot be opened
  // leaves the pointer null, and watching goes on without a log.
  if (path && path[0] && !(digest_log = fopen(path, "w")))
    log_printf("Cannot write the digest log: %s", path);
}

// The camera of the worm now followed, placed at once even while paused. The camera's two draws
// are the world's, so the cursor is put back: what is shown never moves the world.
void place_camera() {
  int32_t cursor_before = game.random_cursor;
  update_camera();
  game.random_cursor = cursor_before;
}

// After each frame's world update: its digest, and its sounds heard or dropped.
void after_frame(bool shown) {
  if (digest_log) {
    write_digest_line(digest_log, game.frame_counter, state_digest(game));
    fflush(digest_log);
  }
  play_frame_sounds(shown && loud);
}

// The match start of the recording. Result 0, or 1 with the reason in `error`.
int start_watching(const Recording &r, char error[RECORDING_ERROR_BYTES]) {
  if (seeker_begin(seeker, r, effective_fps(), error) != 0)
    return 1;
  if (replay_check_content(r, error) != 0)
    return 1;
  seeker.after_frame = after_frame;
  // Opened only after both checks have passed, so a refused recording does not empty an earlier
  // log.
  open_digest_log();
  place_camera();
  return 0;
}

// Runs `count` frames, shown; false once the recording has none left.
bool run_frames(int count) {
  // A count of 0 gives true, so a paused or waiting tick is not taken for the end of the
  // recording.
  for (int i = 0; i < count; i++)
    if (!seeker_step(seeker, true))
      return false;
  return true;
}

// The seeking keys; true when the view jumped.
bool apply_seek_keys(Playback &p, const PlaybackKeys &keys) {
  int32_t from = game.frame_counter;
  if (keys.restart) {
    seeker_seek(seeker, 0);
    open_digest_log(); // begun again with the match
  }
  // Relative to the frame reached so far, after any restart above: 5 seconds at 40 frames a second
  // is 200 frames on.
  if (keys.seek_seconds != 0)
    seeker_seek(seeker, game.frame_counter + keys.seek_seconds * seeker.fps);
  if (keys.kill != 0)
    seeker_seek_kill(seeker, keys.kill);
  if (keys.to_end)
    seeker_seek(seeker, seeker_end_frame(seeker));
  // A restart counts as a jump even from frame 0; the other keys count only if the frame really
  // changed.
  bool jumped = keys.restart || game.frame_counter != from;
  if (jumped) {
    // Cleared so that frames run again after a jump back from the end. If the jump landed on the
    // last frame, the next run that finds none left sets it again.
    p.ended = false;
    if (game.frame_counter < from)
      p.following = false;
  }
  return jumped;
}

void draw_progress(const Playback &p, int length) {
  char line[PLAYBACK_LINE_BYTES];
  const Worm &w = game.worms[local_slot_index()];
  playback_status_line(line, game.frame_counter, length, p, w.name);
  rectfill(back_buffer, 0, FRAME_H - GLYPH_HEIGHT, FRAME_W - 1, FRAME_H - 1, 0);
  draw_text(back_buffer, line, 0, FRAME_H - GLYPH_HEIGHT);
}

// The one line a failed playback ends with: the path and the reason, as a terminal may show them.
void playback_message(char (&message)[PLAYBACK_PATH_BYTES + RECORDING_ERROR_BYTES + 16], const char *path,
                      const char *reason) {
  char line[sizeof message];
  snprintf(line, sizeof line, "%s: %s", path, reason);
  // One byte is held back from the text so that the newline added next still fits.
  log_sanitize_for_terminal(line, message, sizeof message - 1);
  strcat(message, "\n");
}

} // namespace

int playback_leave(int status, const char *message) {
  playback_end();
  clear_keybuf();
  log_strip_keep_bottom_line(false);
  free_sound_bank();
  release_display_resources();
  // The display has been released by now, and fatal_error's status replaces the one passed in.
  if (message)
    return fatal_error(message);
  set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
  return status;
}

int playback_begin(const Recording &r, char error[RECORDING_ERROR_BYTES]) {
  // Sounds requested before the match are dropped first, so that run_playback plays only those of
  // the match start.
  clear_sound_requests();
  return start_watching(r, error);
}

void playback_end() {
  seeker_end(seeker);
  close_digest_log();
}

int playback_tick(Playback &p, const PlaybackKeys &keys, bool scoreboard, char error[RECORDING_ERROR_BYTES]) {
  error[0] = 0;
  if (!seeker.recording) {
    snprintf(error, RECORDING_ERROR_BYTES, "no recording is watched");
    return 1;
  }
  playback_apply_keys(p, keys);
  bool jumped = apply_seek_keys(p, keys);
  int follow = keys.follow;
  // With both keys down the next player wins, and either key overrides a slot chosen directly.
  if (keys.next_player || keys.previous_player)
    follow = playback_next_seated(local_slot_index(), keys.next_player ? 1 : -1, slots_in_use());
  // The range is checked before the worm is read; an empty seat, or the slot already followed,
  // changes nothing.
  if (follow >= 0 && follow < slots_in_use() && game.worms[follow].join_state != JOIN_EMPTY &&
      follow != view.local_slot) {
    view.local_slot = follow;
    jumped = true;
  }
  if (jumped)
    place_camera();
  int32_t end = seeker_end_frame(seeker);
  loud = p.speed <= LOUDEST_SPEED;
  if (p.live) {
    p.fps = seeker.fps;
    // The result is ignored because running out of frames at the live edge is no end: more may
    // come until p.over is set.
    run_frames(playback_live_frames_this_tick(p, end - game.frame_counter));
    p.ended = p.over && game.frame_counter >= seeker_end_frame(seeker);
  } else if (!run_frames(playback_frames_this_tick(p))) {
    // From the next tick on playback_frames_this_tick gives 0, so the last frame stays on show
    // until a seek clears the flag.
    p.ended = true;
  }
  draw_frame(scoreboard);
  // Drawn after the frame, so that the strip lies over the picture's bottom rows.
  draw_progress(p, p.live ? seeker_end_frame(seeker) : end);
  return 0;
}

int32_t playback_catch_up(int64_t until_ns) {
  // The clock is read before each frame, not during it, so the last one may finish a little after
  // until_ns.
  while (game.frame_counter < seeker_end_frame(seeker) && monotonic_ns() < until_ns)
    if (!seeker_step(seeker, false))
      break;
  int32_t end = seeker_end_frame(seeker);
  char line[PLAYBACK_LINE_BYTES];
  playback_catch_up_line(line, game.frame_counter, end);
  clear_bitmap(back_buffer);
  rectfill(back_buffer, 0, FRAME_H - GLYPH_HEIGHT, FRAME_W - 1, FRAME_H - 1, 0);
  draw_text(back_buffer, line, 0, FRAME_H - GLYPH_HEIGHT);
  place_camera();
  return end - game.frame_counter;
}

int run_playback(const char *path) {
  // Static because the seeker works from it until playback_end, and to keep it off the stack.
  static Recording recording;
  char error[RECORDING_ERROR_BYTES];
  char message[PLAYBACK_PATH_BYTES + RECORDING_ERROR_BYTES + 16];
  if (read_recording(path, recording, error) != 0) {
    playback_message(message, path, error);
    return playback_leave(1, message);
  }
  load_sound_bank();
  fade_in_loading_screen();
  if (playback_begin(recording, error) != 0) {
    playback_message(message, path, error);
    return playback_leave(1, message);
  }
  log_strip_keep_bottom_line(true); // for the progress line
  log_printf("Watching %s", path);
  play_frame_sounds(true); // the match start's
  fade_out_loading_screen();
  clear_to_color(screen, 0);

  Playback p;
  while (!player_gives_up()) {
    const PlaybackKeys keys = read_playback_keys();
    const FrameKeys frame_keys = read_frame_keys();
    if (playback_tick(p, keys, frame_keys.scoreboard, error) != 0) {
      playback_message(message, path, error);
      return playback_leave(1, message);
    }
    // The next frame is already drawn when the wait begins, so it is shown right on the tick.
    wait_for_tick();
    if (frame_keys.screenshot)
      save_screenshot(game.frame_counter);
    present_to_screen();
  }
  return playback_leave(0, nullptr);
}
