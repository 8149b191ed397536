// Small helpers shared by the unit tests: a scratch directory and clean program state.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Makes a fresh scratch directory the working directory for one test and resets every
// process-wide state; the previous directory comes back afterwards.
class ScratchDir : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Writes `text` to `relative` (directories are created); returns the full path.
  std::string write_file(const std::string &relative, const std::string &text);
  std::string path(const std::string &relative) const { return dir_ + "/" + relative; }
  std::string dir_;

private:
  std::string previous_;
};

// The log history as one string, lines separated by '\n', for compact assertions.
std::string log_text();
