// Small helpers shared by the unit tests: a scratch directory, clean program state, test files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

struct BITMAP;

// Makes a fresh scratch directory the working directory for one test and resets every
// process-wide state; the previous directory comes back afterwards.
class ScratchDir : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Writes `text` to `relative` (directories are created); returns the full path.
  std::string write_file(const std::string &relative, const std::string &text);
  // Saves `image` to `relative` (format by extension: ".bmp", or ".png" once loadpng is
  // registered); directories are created. Returns whether the file was written.
  bool save_image(const std::string &relative, BITMAP *image);
  // A w x h BMP filled with `color` (0xRRGGBB).
  bool write_bmp(const std::string &relative, int w, int h, int color);
  // A short mono 16-bit PCM WAV file of `frames` samples.
  void write_wav(const std::string &relative, int frames = 64);
  std::string path(const std::string &relative) const { return dir_ + "/" + relative; }
  std::string dir_;

private:
  std::string previous_;
};

// The log history as one string, lines separated by '\n', for compact assertions.
std::string log_text();

// The game program's start-up reads in their real order; a dedicated server reads neither the
// rules nor the profile nor the definitions.
void run_startup_loads(bool dedicated);

// The low 8 bits of `value` read as a signed number, computed without the code under test.
int signed_low_byte(int value);

// A 32-bit memory bitmap filled with `color`; the caller destroys it.
BITMAP *make_bitmap(int w, int h, int color);
