// Telling where two peers' worlds parted: two recordings of one match run through the world of
// one game folder, or two digest logs, compared frame by frame.
#pragma once

#include "record/recording.h"

#include <cstdio>
#include <string>
#include <vector>

// Results of both comparisons.
constexpr int COMPARE_SAME = 0;
constexpr int COMPARE_DIFFERENT = 1;
constexpr int COMPARE_TROUBLE = 2; // a log or recording that cannot be read or run

// Two digest logs' text: the first line whose frame or digest differs, or that only one log
// has beyond the other's end ("A runs N frames, B M" when one ends early, which by itself is no
// difference). Writes its findings to `out`; result COMPARE_SAME or COMPARE_DIFFERENT, or
// COMPARE_TROUBLE with the reason in `error` (a line that is not "FRAME DIGEST").
int compare_digest_logs(const std::string &a, const std::string &b, FILE *out, char error[RECORDING_ERROR_BYTES]);

// Two recordings run in the content loaded now (replay_load_content done). Writes first what the
// headers say differently (the content fingerprints, against each other and against the content
// here, come first), then the first frame whose worlds differ (digest, level or material
// image), the exchange before it whose inputs differ, and every field of the world that differs
// after that frame's update: "worm 3 vx: 120 vs 140", "part 1207: live vs free", and the
// images' changed pixels. Result COMPARE_SAME when nothing differs, COMPARE_DIFFERENT, or
// COMPARE_TROUBLE with the reason in `error` (a level that cannot be loaded).
int compare_recordings(const Recording &a, const Recording &b, FILE *out, char error[RECORDING_ERROR_BYTES]);
