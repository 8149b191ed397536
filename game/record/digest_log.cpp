// Writing and reading digest log lines.
#include "record/digest_log.h"

#include <cinttypes>

// Writes a frame number and its digest as one line of text, and reads a whole log of such lines
// back into a list. Writing goes through the formatter, so both give the same bytes.
int format_digest_line(char out[DIGEST_LINE_BYTES], int32_t frame, uint64_t digest) {
  return snprintf(out, DIGEST_LINE_BYTES, "%" PRId32 " %016" PRIx64 "\n", frame, digest);
}

void write_digest_line(FILE *f, int32_t frame, uint64_t digest) {
  char line[DIGEST_LINE_BYTES];
  fwrite(line, 1, static_cast<size_t>(format_digest_line(line, frame, digest)), f);
}

bool parse_digest_log(const std::string &text, std::vector<DigestLine> &out, const char *which,
                      char error[RECORDING_ERROR_BYTES]) {
  size_t at = 0;
  int number = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(at, end - at);
    number++;
    at = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty())
      continue;
    long frame = 0;
    uint64_t digest = 0;
    int used = 0;
    // %n tells how many characters were read, which catches trailing text: "7 00000000000000ff x"
    // yields both values but uses 18 of its 20 characters, and is refused. Lines already added
    // stay in `out`.
    if (sscanf(line.c_str(), "%ld %16" SCNx64 "%n", &frame, &digest, &used) != 2 ||
        static_cast<size_t>(used) != line.size()) {
      snprintf(error, RECORDING_ERROR_BYTES, "%s line %d: not FRAME DIGEST", which, number);
      return false;
    }
    out.push_back(DigestLine{frame, digest});
  }
  return true;
}
