// Digest logs: one "FRAME DIGEST" line per frame, the digest in 16 lowercase hex digits, as the
// game (GRUBO_DIGEST_LOG), watching and grubo-replay --digests write them and --compare reads them.
#pragma once

#include "record/recording.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int DIGEST_LINE_BYTES = 12 + 1 + 16 + 2;
// The line into `out` (with its line break and a terminator); its length.
int format_digest_line(char out[DIGEST_LINE_BYTES], int32_t frame, uint64_t digest);
void write_digest_line(FILE *f, int32_t frame, uint64_t digest);

struct DigestLine {
  long frame;
  uint64_t digest;
};
// A log's text into `out`, line by line; blank lines and a carriage return before a line break
// are allowed. False, with "WHICH line N: not FRAME DIGEST" in `error`, at the first other line.
bool parse_digest_log(const std::string &text, std::vector<DigestLine> &out, const char *which,
                      char error[RECORDING_ERROR_BYTES]);
