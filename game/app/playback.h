// Watching a recording in the game window ("Grubo! -replay FILE"): the real drawing and sounds,
// seen by the recorded peer's own worm or any other seated one, at 1/8 to 8 times the speed.
//
// Keys: Space pauses, Right and Left double and halve the speed, 1 to 8 or Page Up and Page Down
// follow another seated player, Tab shows the scoreboard, Home starts over, F12 saves the frame,
// Escape leaves. Following changes only what is shown: the world runs the recording's frames
// whoever is followed, so a digest log written meanwhile (GRUBO_DIGEST_LOG) is the recording's.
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
  bool ended = false; // the recording's last frame has run
  int tick = 0;       // ticks waited towards the next frame at speeds below 1
};

// The keys' effect on the speed and the pause (following and restarting are the loop's).
void playback_apply_keys(Playback &p, const PlaybackKeys &keys);
// How many world frames run at this tick: 2^speed at 1 and above (drawn once), one every
// 2^-speed ticks below, none while paused or at the end.
int playback_frames_this_tick(Playback &p);
// The seated slot after (`step` 1) or before (-1) `from` among the slots below `count` whose
// worm is in the game, going round; `from` itself when no other is seated.
int playback_next_seated(int from, int step, int count);
// The progress line: "frame 1234/20001  x8  follows NAME", with "paused" or "end" after it.
constexpr int PLAYBACK_LINE_BYTES = 80;
void playback_status_line(char out[PLAYBACK_LINE_BYTES], int frame, int length, const Playback &p,
                          const char *followed);

// Begins watching `r` (read, kept by the caller while watched): its match start, the content
// check, the digest log begun. Result 0, or 1 with the reason in `error`.
int playback_begin(const Recording &r, char error[RECORDING_ERROR_BYTES]);
// One tick of watching: the keys' effect (speed, pause, starting over, following), the frames
// this tick runs (with their digests and, up to 2 times the speed, their sounds), and the frame
// drawn into back_buffer with the progress line. Result 0, or 1 when starting over failed or no
// recording is watched (reason in `error`).
int playback_tick(Playback &p, const PlaybackKeys &keys, bool scoreboard, char error[RECORDING_ERROR_BYTES]);
// Forgets the recording watched and closes its digest log.
void playback_reset();

// Opens the recording, loads its level and sounds, and plays it until Escape. Result 0 on
// leaving, or 1 after a fatal message (the recording cannot be read, its level is missing, its
// content differs), whose one line says why.
int run_playback(const char *path);
