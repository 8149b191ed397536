// The rig: namespaces and delayed links, the programs in them, their digest logs followed as they
// grow.
#include "netplay_rig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *SERVER_ADDRESS = "10.77.0.1";
constexpr int JOIN_WAIT_MS = 40000;

// Whether the lobby's status screen shows seats 0 to taken - 1 alike and lit, and the other seats
// alike and different: a seat's row is 20 pixels high from y 26, its worm at x 10 to 33.
bool seats_show(const WindowImage &shot, int taken) {
  auto same_rows = [&](int a, int b) {
    for (int py = 0; py < 18; py++)
      for (int px = 10; px < 34; px++)
        if (shot.at(px, 26 + 20 * a + py) != shot.at(px, 26 + 20 * b + py))
          return false;
    return true;
  };
  int lit = 0;
  for (int py = 0; py < 18; py++)
    for (int px = 10; px < 34; px++)
      lit += shot.at(px, 26 + py) != 0 ? 1 : 0;
  if (lit <= 10 || taken < 1 || taken >= 8)
    return false;
  for (int row = 1; row < 8; row++)
    if (same_rows(0, row) != (row < taken))
      return false;
  for (int row = taken + 1; row < 8; row++)
    if (!same_rows(taken, row))
      return false;
  return true;
}

// An X server the programs in every namespace reach through its socket file. Xvfb left to pick
// its display (-displayfd) tries the abstract socket of its own network namespace, so servers of
// tests in different namespaces can pick the same number and take each other's socket file; a
// display named here is guarded by its lock file instead, which every namespace sees.
XServer start_shared_xvfb() {
  XServer x;
  for (int attempt = 0; attempt < 40 && x.pid < 0; attempt++) {
    int display =
        400 + static_cast<int>((static_cast<unsigned>(getpid()) * 7 + static_cast<unsigned>(attempt) * 13) % 500);
    std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
    std::string socket_file = "/tmp/.X11-unix/X" + std::to_string(display);
    if (fs::exists(lock) || fs::exists(socket_file))
      continue;
    pid_t pid = fork();
    if (pid == 0) {
      int null_fd = open("/dev/null", O_RDWR);
      dup2(null_fd, STDIN_FILENO);
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
      std::string name = ":" + std::to_string(display);
      execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char *>(nullptr));
      _exit(127);
    }
    XServer tried;
    tried.pid = pid;
    tried.display = display;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
      int status = -1;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        tried.pid = -1; // the display was taken after all: another number
        break;
      }
      run_tool({"xdotool", "getdisplaygeometry"}, tried, &status);
      if (status == 0) {
        x = tried;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (x.pid < 0 && tried.pid > 0)
      stop_xvfb(tried);
  }
  return x;
}

} // namespace

long long NetplayRig::now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count() - epoch_;
}

bool NetplayRig::make_folder(RigPeer &p, const std::string &settings, const std::string &name) {
  p.folder = scratch_dir("grubo-netplay");
  if (p.folder.empty())
    return false;
  std::error_code e;
  for (const auto &entry : fs::directory_iterator(setup_.run_dir, e)) {
    std::string file = entry.path().filename().string();
    fs::path to = fs::path(p.folder) / file;
    if (file == "lev" || file == "sound")
      fs::create_directory_symlink(entry.path(), to, e);
    else if (entry.is_directory())
      fs::copy(entry.path(), to, fs::copy_options::recursive, e);
    else if (entry.is_regular_file())
      fs::copy_file(entry.path(), to, e);
  }
  std::string cfg = p.folder + "/Grubo!.cfg";
  std::string rest = read_file(cfg);
  // No router is asked: the rig's namespaces have none, and a measuring run must not look for one.
  std::ofstream(cfg, std::ios::binary) << "[grubo!]\nFullScreen=0\nStretch=0\nWindowScale=1\nMap=Pit\nUPnP=0\n"
                                       << settings << "\n"
                                       << rest;
  set_player_name(p.folder, name);
  return fs::exists(p.folder + "/Grubo!");
}

Child NetplayRig::spawn(RigPeer &p, const std::vector<std::string> &args, bool graphical) {
  std::vector<std::string> argv = {p.folder + "/Grubo!"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv = lab_->in(p.ns, argv);
  SpawnOptions o;
  o.cwd = p.folder;
  o.env = {"DISPLAY=" + (graphical ? x_.name() : std::string()), "GRUBO_DIGEST_LOG=" + p.folder + "/digests.log",
           "GRUBO_RECORD=" + p.folder + "/match.rec"};
  return spawn_child(argv, o);
}

bool NetplayRig::up(const RigSetup &setup) {
  setup_ = setup;
  // The folders link to the levels and sounds there, so the links must hold from anywhere.
  setup_.run_dir = fs::absolute(setup.run_dir).string();
  epoch_ = 0;
  epoch_ = now();
  static std::atomic<int> runs{0};
  name_ = "r" + std::to_string(runs++);
  size_t clients = setup.links.size();
  peer_.assign(1 + clients, RigPeer{});
  peer_[0].ns = "s";
  for (size_t i = 1; i <= clients; i++)
    peer_[i].ns = "c" + std::to_string(i);
  lab_ = std::make_unique<NetLab>(name_);
  if (!lab_->bridge("br") || !lab_->join(peer_[0].ns, "br", std::string(SERVER_ADDRESS) + "/24")) {
    why_ = "the namespaces could not be made: " + lab_->error;
    return false;
  }
  for (size_t i = 1; i <= clients; i++) {
    LinkShape shape;
    if (!parse_link_shape(setup.links[i - 1], shape)) {
      why_ = "not a link: " + setup.links[i - 1];
      return false;
    }
    if (!lab_->join_delayed(peer_[i].ns, "br", "10.77.0." + std::to_string(10 + i) + "/24", shape)) {
      why_ = "the namespaces could not be made: " + lab_->error;
      return false;
    }
  }
  x_ = start_shared_xvfb();
  if (x_.display < 0) {
    why_ = "no Xvfb";
    return false;
  }
  std::string server_settings = setup.server_settings + "\nBots=" + std::to_string(setup.bots) + "\nBotSkill=1";
  if (!make_folder(peer_[0], server_settings, setup.host_plays ? "Hostess" : "Server")) {
    why_ = "no game in " + setup.run_dir;
    return false;
  }
  for (size_t i = 1; i <= clients; i++)
    make_folder(peer_[i], "", "Guest" + std::to_string(i));

  if (setup.take_server_udp_port) {
    // A program of another kind on the server's UDP port: it takes every datagram and answers none.
    udp_holder_ = lab_->socket_in(peer_[0].ns, SOCK_DGRAM);
    struct sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(2778);
    if (udp_holder_ < 0 || bind(udp_holder_, reinterpret_cast<struct sockaddr *>(&at), sizeof at) != 0) {
      why_ = "the server's UDP port could not be taken";
      return false;
    }
  }

  std::vector<std::string> taken;
  if (setup.host_plays) {
    peer_[0].window = start_game_window(
        peer_[0].child, [&] { return spawn(peer_[0], {}, true); }, x_, taken);
    if (peer_[0].window.empty()) {
      why_ = "the host opened no window";
      return false;
    }
    taken.push_back(peer_[0].window);
  } else {
    peer_[0].child = spawn(peer_[0], {"-dedicated"}, false);
  }
  for (size_t i = 1; i <= clients; i++) {
    RigPeer &c = peer_[i];
    c.window = start_game_window(
        c.child, [&] { return spawn(c, {SERVER_ADDRESS}, true); }, x_, taken);
    if (c.window.empty()) {
      why_ = "client " + std::to_string(i) + " opened no window";
      return false;
    }
    taken.push_back(c.window);
    // Side by side, so that the status screens can be read.
    run_tool({"xdotool", "windowmove", "--sync", c.window, std::to_string(330 * (static_cast<int>(i) % 3)),
              std::to_string(220 * (static_cast<int>(i) / 3))},
             x_);
    // Each joins before the next connects: its status screen then shows the first `rows` seats
    // taken alike (the same worm in each, the players' looks being the same) and the others empty
    // alike; the loading screen before it shows nothing of the kind.
    int rows = (setup.host_plays ? 1 : 0) + static_cast<int>(i);
    auto deadline = Clock::now() + std::chrono::milliseconds(JOIN_WAIT_MS);
    bool seated = false;
    while (!seated && Clock::now() < deadline) {
      WindowImage shot;
      seated = grab_window(x_, c.window, shot) && shot.width == 320 && seats_show(shot, rows);
      if (!seated)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!seated) {
      why_ = "client " + std::to_string(i) + " did not join";
      return false;
    }
  }
  return true;
}

bool NetplayRig::start(int frames) {
  const std::string &starter = setup_.host_plays ? peer_[0].window : peer_[1].window;
  auto deadline = Clock::now() + std::chrono::seconds(60);
  auto press_at = Clock::now();
  for (;;) {
    // A press the window missed (its focus came late, its frame outlasted the hold) is pressed
    // again until the game has begun.
    if (Clock::now() >= press_at && peer_[1].frame_seen_at.empty()) {
      press_key(x_, starter, "F1");
      press_at = Clock::now() + std::chrono::seconds(3);
    }
    read_logs();
    bool all = true;
    for (size_t i = 0; i < peer_.size(); i++) {
      bool plays = i > 0 || setup_.host_plays || setup_.bots > 0;
      if (plays && peer_[i].frame_seen_at.size() < static_cast<size_t>(frames))
        all = false;
    }
    if (all)
      return true;
    if (Clock::now() >= deadline) {
      why_ = "not every peer played " + std::to_string(frames) + " frames";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void NetplayRig::read_logs() {
  long long t = now();
  for (RigPeer &p : peer_) {
    std::ifstream in(p.folder + "/digests.log", std::ios::binary);
    if (!in)
      continue;
    in.seekg(static_cast<std::streamoff>(p.log_read));
    std::string more((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Whole lines only: the last may still be written.
    size_t end = more.rfind('\n');
    if (end == std::string::npos)
      continue;
    more.resize(end + 1);
    p.log_read += more.size();
    p.log_text += more;
    std::istringstream lines(more);
    for (std::string line; std::getline(lines, line);) {
      long long frame = std::atoll(line.c_str());
      if (frame < 0 || frame > 10000000)
        continue;
      if (p.frame_seen_at.size() <= static_cast<size_t>(frame))
        p.frame_seen_at.resize(static_cast<size_t>(frame) + 1, -1);
      if (p.frame_seen_at[static_cast<size_t>(frame)] < 0)
        p.frame_seen_at[static_cast<size_t>(frame)] = t;
    }
    drain(p.child); // a pipe left full would stop the program
  }
}

std::pair<long long, long long> NetplayRig::follow(int ms, int press_every_ms) {
  long long from = now();
  std::atomic<bool> done{false};
  std::thread presser;
  if (press_every_ms > 0) {
    presser = std::thread([&] {
      std::string w = peer_[1].window;
      run_tool({"xdotool", "windowfocus", "--sync", w}, x_);
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(press_every_ms / 2));
        if (done)
          break;
        run_tool({"xdotool", "keydown", "k"}, x_);
        presses_.push_back(now());
        std::this_thread::sleep_for(std::chrono::milliseconds(press_every_ms / 2));
        run_tool({"xdotool", "keyup", "k"}, x_);
      }
    });
  }
  while (now() < from + ms) {
    read_logs();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  done = true;
  if (presser.joinable())
    presser.join();
  return {from, now()};
}

double NetplayRig::frames_per_second(int i, long long from, long long to) const {
  if (to <= from)
    return 0;
  int n = 0;
  for (long long t : peer_[static_cast<size_t>(i)].frame_seen_at)
    n += t >= from && t < to ? 1 : 0;
  return 1000.0 * n / static_cast<double>(to - from);
}

std::vector<long long> NetplayRig::input_lags() const {
  std::vector<long long> lags;
  const RigPeer &c = peer_[1];
  std::string rec = read_file(c.folder + "/match.rec");
  int local = -1;
  std::vector<int> bytes; // the local slot's byte in each exchange
  for (const std::string &line : lines_of(rec)) {
    if (line.rfind("local ", 0) == 0)
      local = std::atoi(line.c_str() + 6);
    if (line.rfind("exchange ", 0) != 0 || local < 0)
      continue;
    std::istringstream words(line.substr(9));
    std::string word;
    for (int i = 0; words >> word; i++)
      if (i == local)
        bytes.push_back(std::stoi(word, nullptr, 16));
  }
  // Each press's reaction: the first exchange after it whose byte has Jump (bit 0) after one
  // without; exchange e is frame 2e + 1. The game writes an odd frame's digest line with the next
  // frame's, after it has shown the frame, so the frame's own time is one frame (25 ms) earlier.
  // A press the window missed has no reaction before the next press: it counts for nothing (a lag
  // of more than the 1.5 s between presses is not measured).
  constexpr long long FRAME_MS = 25;
  size_t e = 0;
  for (size_t k = 0; k < presses_.size(); k++) {
    long long pressed = presses_[k];
    long long next = k + 1 < presses_.size() ? presses_[k + 1] : -1;
    for (; e < bytes.size(); e++) {
      size_t frame = 2 * e + 1;
      if (frame >= c.frame_seen_at.size())
        break;
      long long shown = c.frame_seen_at[frame] - FRAME_MS;
      bool rising = (bytes[e] & 1) && (e == 0 || !(bytes[e - 1] & 1));
      if (!rising || c.frame_seen_at[frame] < 0 || shown <= pressed)
        continue;
      if (next >= 0 && shown >= next)
        break; // the next press's: this one was missed
      lags.push_back(shown - pressed);
      e++;
      break;
    }
  }
  return lags;
}

int NetplayRig::leave() {
  int worst = 0;
  for (size_t i = peer_.size(); i-- > 0;) {
    RigPeer &p = peer_[i];
    if (p.child.pid <= 0)
      continue;
    if (!p.window.empty()) {
      int status = leave_with_escape(x_, p.window, p.child);
      if (status != 0)
        worst = status < 0 ? 1 : status;
    } else {
      signal_child(p.child, SIGTERM);
      if (wait_child(p.child, 5000) < 0)
        worst = 1;
    }
  }
  read_logs();
  // The logs as written to the end.
  for (RigPeer &p : peer_) {
    p.log_text = read_file(p.folder + "/digests.log");
    drain(p.child);
  }
  return worst;
}

long long NetplayRig::first_difference(int a, int b, size_t *common) const {
  std::vector<std::string> la = lines_of(peer_[static_cast<size_t>(a)].log_text);
  std::vector<std::string> lb = lines_of(peer_[static_cast<size_t>(b)].log_text);
  size_t n = std::min(la.size(), lb.size());
  if (common)
    *common = n;
  for (size_t i = 0; i < n; i++)
    if (la[i] != lb[i])
      return static_cast<long long>(i);
  return -1;
}

std::string NetplayRig::output() {
  std::string text = why_.empty() ? "" : why_ + "\n";
  for (size_t i = 0; i < peer_.size(); i++) {
    drain(peer_[i].child);
    std::string out = peer_[i].child.out + peer_[i].child.err;
    if (out.size() > 3000)
      out = "..." + out.substr(out.size() - 3000);
    text += "--- " + (lab_ ? lab_->full(peer_[i].ns) : peer_[i].ns) + ":\n" + out + "\n";
  }
  return text;
}

void NetplayRig::down() {
  for (RigPeer &p : peer_)
    kill_child(p.child);
  if (udp_holder_ >= 0)
    close(udp_holder_);
  udp_holder_ = -1;
  if (x_.pid > 0)
    stop_xvfb(x_);
  lab_.reset(); // also ends whatever a failure left running inside
  for (RigPeer &p : peer_)
    if (!p.folder.empty()) {
      std::error_code e;
      fs::remove_all(p.folder, e);
      p.folder.clear();
    }
}
