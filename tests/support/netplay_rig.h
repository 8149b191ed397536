// A match over delayed links: a server (dedicated, or a playing host, at 10.77.0.1) and clients
// (client I at 10.77.0.(10+I)), each in a network namespace of its own joined to the server's
// through a link of its own (netlab.h), the clients' windows (and the host's) on a private Xvfb. The frames each peer
// runs are timed from its digest log as it grows, so a test or the measuring tool can tell frames a second, input lag
// and whether the peers agree.
#pragma once

#include "netlab.h"
#include "process.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct RigPeer {
  std::string ns;     // its network namespace, as the rig's NetLab names it
  std::string folder; // its game folder
  std::string window; // its window; "" for a dedicated server
  Child child;
  std::vector<long long> frame_seen_at; // ms on the rig's clock when frame i's digest line appeared; -1 not yet
  std::string log_text;                 // the digest log as read so far
  size_t log_read = 0;
};

struct RigSetup {
  std::string run_dir;               // a built game's folder (program and content)
  std::vector<std::string> links;    // one per client, as parse_link_shape reads them
  bool host_plays = false;           // a playing host instead of a dedicated server
  int bots = 0;                      // computer players on the server
  std::string server_settings;       // more lines for section grubo! of the server's settings
  bool take_server_udp_port = false; // a program of another kind holds the server's UDP port
};

class NetplayRig {
public:
  ~NetplayRig() { down(); }
  // Makes the namespaces, starts everything and waits until every client has joined. false (and
  // why()) when something did not come up in time.
  bool up(const RigSetup &setup);
  // Starts the game (F1 at the host, or at the first client) and waits until every playing peer
  // has run `frames` frames.
  bool start(int frames);
  // Follows the digest logs for `ms`, pressing Jump at the first client every `press_every_ms`
  // (0: never) and remembering when. Result: the rig's clock at the start and the end.
  std::pair<long long, long long> follow(int ms, int press_every_ms = 0);
  // Frames a second of `peer` between two times of the rig's clock (the server is peer 0).
  double frames_per_second(int peer, long long from, long long to) const;
  // The lags (ms) from each Jump press to the frame in which the first client's worm got it, as
  // its recording and digest log show them (presses without a reaction before the next are left
  // out); read after leave().
  std::vector<long long> input_lags() const;
  // Every client (and a playing host) leaves with Escape; a dedicated server is ended. 0 when all
  // left cleanly.
  int leave();
  // The first frame at which two peers' digest logs differ, or -1 when they agree; `common` the
  // frames both logged.
  long long first_difference(int a, int b, size_t *common = nullptr) const;
  int peers() const { return static_cast<int>(peer_.size()); }
  const RigPeer &peer(int i) const { return peer_[static_cast<size_t>(i)]; }
  std::string why() const { return why_; }
  // Everything the programs wrote, for a failure's message.
  std::string output();
  void down();

private:
  bool make_folder(RigPeer &p, const std::string &settings, const std::string &name);
  Child spawn(RigPeer &p, const std::vector<std::string> &args, bool graphical);
  void read_logs();
  long long now() const;

  RigSetup setup_;
  std::string name_;
  XServer x_;
  std::vector<RigPeer> peer_; // 0 the server, then the clients
  std::vector<long long> presses_;
  int udp_holder_ = -1; // a socket on the server's UDP port, when the setup asks for one
  std::unique_ptr<NetLab> lab_;
  std::string why_;
  long long epoch_ = 0;
};
