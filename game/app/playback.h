// Watching a recording in the game window ("Grubo! -replay FILE"), or a match as it is played
// (watch_live, whose recording grows): the real drawing and sounds, seen by the recorded peer's
// own worm or any other seated one, at 1/8 to 8 times the speed, with seeking.
//
// Keys: Space pauses, Right and Left double and halve the speed, Shift with Right or Left seeks 5
// s on or back, Ctrl with them 30 s, Up and Down jump to the previous and next kill, End to the
// end (a live match: its live edge), 1 to 8 or Page Up and Page Down follow another seated
// player, Tab shows the scoreboard, Home starts over, F12 saves the frame, Escape leaves.
// Following and seeking change only what is shown: the world runs the recording's frames whoever
// is followed and wherever the view jumps (seek), so every line of a digest log written meanwhile
// (GRUBO_DIGEST_LOG; frames run again are written again) is the recording's.
#pragma once

#include "app/local_input.h"
#include "record/recording.h"

#include <cstdint>

constexpr int PLAYBACK_SLOWEST = -3; // speed as a power of two: 1/8
constexpr int PLAYBACK_FASTEST = 3;  // 8 times

// Where watching stands, apart from the world.
struct Playback {
  int speed = 0; // the power of two of the speed, PLAYBACK_SLOWEST to PLAYBACK_FASTEST
  bool paused = false;
  bool ended = false; // the recording's last frame has run (live: and the match is over)
  int tick = 0;       // ticks waited towards the next frame at speeds below 1
  // A live match: the recording grows as the match is played, and its end is the live edge.
  bool live = false;
  bool over = false;      // live: nothing more will come (the match ended or the connection went)
  bool following = false; // live: at the edge and keeping up with it
  int fps = 40;           // frames a second of match, for "N s behind"
};

// A live watcher that keeps up runs a frame more in a tick once it is more than this far behind
// the edge: one exchange, as the edge moves on by two frames at a time.
constexpr int LIVE_SLACK_FRAMES = 2;

// The keys' effect on the speed and the pause (following, seeking and restarting are the loop's).
// A pause or a slower speed leaves the live edge behind.
void playback_apply_keys(Playback &p, const PlaybackKeys &keys);
// How many world frames run at this tick: 2^speed at 1 and above (drawn once), one every
// 2^-speed ticks below, none while paused or at the end.
int playback_frames_this_tick(Playback &p);
// The same for a live match `behind` frames behind its edge: never past the edge, and one frame
// more while it keeps up and is more than LIVE_SLACK_FRAMES behind (its timer may run slower than
// the server's). Reaching the edge unpaused, at 1 or above, is keeping up from then on.
int playback_live_frames_this_tick(Playback &p, int32_t behind);
// The seated slot after (`step` 1) or before (-1) `from` among the slots below `count` whose
// worm is in the game, going round; `from` itself when no other is seated.
int playback_next_seated(int from, int step, int count);
// The progress line: "frame 1234/20001  x8  follows NAME", with "paused" or "end" after it. Live,
// with `length` the edge: "live  frame 1234  x1  follows NAME", or "12 s behind  frame 1234 ...".
constexpr int PLAYBACK_LINE_BYTES = 80;
void playback_status_line(char out[PLAYBACK_LINE_BYTES], int frame, int length, const Playback &p,
                          const char *followed);
// While a live watcher runs the match so far undrawn: "catching up  frame 1234/2400".
void playback_catch_up_line(char out[PLAYBACK_LINE_BYTES], int frame, int length);

// Begins watching `r` (read, kept by the caller while watched; live, it grows): its match start,
// the content check, the first snapshot, the digest log begun. Result 0, or 1 with the reason in
// `error`.
int playback_begin(const Recording &r, char error[RECORDING_ERROR_BYTES]);
// Ends watching: the recording forgotten, the snapshots freed, the digest log closed.
void playback_end();
// Leaves the watching window: playback_end, the keys, the log strip, the sound bank and the
// display given back, and text mode; `message` (when given) shown as a fatal error. The status:
// `status`, or fatal_error's with a message.
int playback_leave(int status, const char *message);
// One tick of watching: the keys' effect (speed, pause, seeking, starting over, following), the
// frames this tick runs (with their digests and, up to 2 times the speed, their sounds), and the
// frame drawn into back_buffer with the progress line. Result 0, or 1 when no recording is watched
// (reason in `error`).
int playback_tick(Playback &p, const PlaybackKeys &keys, bool scoreboard, char error[RECORDING_ERROR_BYTES]);
// Runs frames undrawn and silent towards the end of what the recording holds, until it is reached
// or the monotonic clock passes `until_ns`; back_buffer then shows the catching-up line. Result:
// how far behind the end it still is, in frames.
int32_t playback_catch_up(int64_t until_ns);

// Opens the recording, loads its level and sounds, and plays it until Escape. Result 0 on
// leaving, or 1 after a fatal message (the recording cannot be read, its level is missing, its
// content differs), whose one line says why.
int run_playback(const char *path);
