// Several game programs at once under one Xvfb, each in a game folder of its own with a 320x200
// window on Pit, its digest log and its recording: the fixture of the end-to-end tests that play
// a match of real peers.
#pragma once

#include "process.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

template <int N> class GamePeers : public testing::Test {
protected:
  static constexpr int PEERS = N;

  void SetUp() override {
    x = start_xvfb();
    ASSERT_GE(x.display, 0);
  }
  void TearDown() override {
    for (Child &c : peer)
      kill_child(c);
    stop_xvfb(x);
    for (const std::string &f : folder)
      if (!f.empty())
        remove_folder(f);
  }
  // Peer p's folder, its settings file beginning with `settings` and its player named `name`.
  void make_folder(int p, const std::string &settings, const std::string &name) {
    folder[p] = make_game_folder();
    put_settings_first(folder[p], "FullScreen=0\nStretch=0\nWindowScale=1\nMap=Pit\n" + settings);
    set_player_name(folder[p], name);
  }
  std::string digests(int p) const { return folder[p] + "/digests.log"; }
  Child start_game(int p, const std::vector<std::string> &args) {
    std::vector<std::string> argv = {folder[p] + "/Grubo!"};
    argv.insert(argv.end(), args.begin(), args.end());
    SpawnOptions o;
    o.cwd = folder[p];
    o.env = {"DISPLAY=" + x.name(), "GRUBO_DIGEST_LOG=" + digests(p), "GRUBO_RECORD=" + folder[p] + "/match.rec"};
    return spawn_child(argv, o);
  }
  // Starts peer p and waits for a window none of the others has.
  std::string start_with_window(int p, const std::vector<std::string> &args) {
    return start_game_window(
        peer[p], [&] { return start_game(p, args); }, x,
        std::vector<std::string>(std::begin(window), std::end(window)));
  }
  // Every peer's exit status, the end of its standard output and its standard error, for a
  // failure's message.
  std::string output() {
    std::string text;
    for (int p = 0; p < PEERS; p++) {
      drain(peer[p]);
      const std::string &out = peer[p].out;
      text += "--- peer " + std::to_string(p) + " (" + std::to_string(peer[p].status) + "):\n" +
              out.substr(out.size() > OUTPUT_TAIL ? out.size() - OUTPUT_TAIL : 0) + peer[p].err + "\n";
    }
    return text;
  }

  XServer x;
  std::string folder[N], window[N];
  Child peer[N];

private:
  static constexpr size_t OUTPUT_TAIL = 3000;
};
