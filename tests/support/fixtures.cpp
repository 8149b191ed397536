// Scratch directories and clean state for the unit tests.
#include "fixtures.h"

#include "core/program_state.h"
#include "render/message_log.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void ScratchDir::SetUp() {
  previous_ = fs::current_path().string();
  char pattern[] = "/tmp/grubo-test-XXXXXX";
  char *made = mkdtemp(pattern);
  ASSERT_NE(made, nullptr);
  dir_ = made;
  fs::current_path(dir_);
  reset_program_state();
}

void ScratchDir::TearDown() {
  reset_program_state();
  fs::current_path(previous_);
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string ScratchDir::write_file(const std::string &relative, const std::string &text) {
  fs::path p = fs::path(dir_) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

std::string log_text() {
  std::string all;
  for (int i = 0; i < log_history_count(); i++) {
    all += log_history_line(i);
    all += '\n';
  }
  return all;
}
