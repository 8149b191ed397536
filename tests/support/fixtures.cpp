// Scratch directories, clean state and test files for the unit tests.
#include "fixtures.h"

#include "app/program_state.h"
#include "content/content_load.h"
#include "core/config.h"
#include "core/message_log.h"
#include "core/settings.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Gives each test its own working directory under /tmp and freshly reset program state, and builds
// the text, image and sound files a test feeds to the program. SetUp remembers the old directory
// before it enters the new one, and TearDown uses that to go back. The file writers resolve names
// against dir_, so they need SetUp to have run; write_bmp and write_wav end in save_image and
// write_file.
void ScratchDir::SetUp() {
  previous_ = fs::current_path().string();
  char pattern[] = "/tmp/grubo-test-XXXXXX";
  char *made = mkdtemp(pattern);
  ASSERT_NE(made, nullptr);
  dir_ = made;
  fs::current_path(dir_);
  reset_program_state();
}

// The directory is left before it is deleted, so the process never stands in a removed folder. The
// error_code overload keeps a failed removal from throwing.
void ScratchDir::TearDown() {
  reset_program_state();
  fs::current_path(previous_);
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string ScratchDir::write_file(const std::string &relative, const std::string &text) {
  fs::path p = fs::path(dir_) / relative;
  fs::create_directories(p.parent_path());
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete when its path is returned.
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

bool ScratchDir::save_image(const std::string &relative, BITMAP *image) {
  fs::path p = fs::path(dir_) / relative;
  fs::create_directories(p.parent_path());
  PALETTE pal;
  get_palette(pal);
  return save_bitmap(p.string().c_str(), image, pal) == 0;
}

bool ScratchDir::write_bmp(const std::string &relative, int w, int h, int color) {
  BITMAP *b = make_bitmap(w, h, color);
  bool ok = b && save_image(relative, b);
  if (b)
    destroy_bitmap(b);
  return ok;
}

void ScratchDir::write_wav(const std::string &relative, int frames) {
  std::string bytes;
  auto u32 = [&bytes](uint32_t v) {
    for (int i = 0; i < 4; i++)
      bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&bytes](uint32_t v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>((v >> 8) & 0xFF);
  };
  const uint32_t rate = 22050, data_bytes = static_cast<uint32_t>(frames) * 2;
  bytes += "RIFF";
  // The RIFF size counts what follows it: 64 frames make 128 data bytes, so 164 here.
  u32(36 + data_bytes);
  bytes += "WAVEfmt ";
  u32(16);
  u16(1); // PCM
  u16(1); // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  bytes += "data";
  u32(data_bytes);
  // A sawtooth from 0 to 15000 that repeats every 16 samples.
  for (int i = 0; i < frames; i++)
    u16(static_cast<uint16_t>((i % 16) * 1000));
  write_file(relative, bytes);
}

std::string log_text() {
  std::string all;
  for (int i = 0; i < log_history_count(); i++) {
    all += log_history_line(i);
    all += '\n';
  }
  return all;
}

void run_startup_loads(bool dedicated) {
  config_set_main(SETTINGS_FILE);
  read_early_settings();
  read_late_settings(dedicated);
  if (!dedicated)
    load_content();
}

// 127 stays 127, 200 becomes -56, and 0x1FF becomes -1 because the higher bits are masked off
// first.
int signed_low_byte(int value) {
  int low = value & 0xFF;
  return low >= 128 ? low - 256 : low;
}

BITMAP *make_bitmap(int w, int h, int color) {
  BITMAP *b = create_bitmap_ex(32, w, h);
  if (b)
    clear_to_color(b, color);
  return b;
}
