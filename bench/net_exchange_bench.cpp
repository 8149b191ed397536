// The input exchange through the real dedicated server on loopback: eight raw clients, the time
// from the last Input leaving to every client holding the InputFrame, and the server's CPU time.
//
// The server listens on the fixed game port, so run this in its own network namespace:
//   unshare -n sh -c 'ip link set lo up && ./build/bench/net_exchange_bench'
// Without --benchmark_min_time every benchmark runs a fixed, long series (ten seconds of
// exchanges, five of idle lobby) so that the percentiles and the CPU figures mean something;
// with it (the smoke run) the library picks the count as usual.
//
// How the server's frame timer shapes the figures. A dedicated server runs its exchange only on
// odd frames of its 40 fps timer, one exchange per 50 ms, and polls for inputs only then. A
// client that sends its next Input as soon as it holds a frame (as the game does) gets it to the
// server about 50 ms before the server looks for it; the server finds all eight inputs at its next
// odd tick and broadcasts at once. So in BM_ExchangePacedLikeGame the time from the last Input to
// the last client holding the frame is about one exchange period: it measures the tick pacing.
// BM_ExchangeLastInputDuringWait sends the last Input 10 ms after the server's odd tick instead,
// while the server already waits in its exchange loop; there the same time is the relay itself:
// the server's sleep between polls (1 ms), one pass over the eight slots and the broadcast.
#include "core/clock.h"
#include "net/protocol.h"
#include "net/sockets.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int CLIENTS = MAX_PLAYERS;
constexpr int64_t MS = 1000000;                 // nanoseconds
constexpr int64_t EXCHANGE_PERIOD_NS = 50 * MS; // two frames at the default 40 fps
constexpr int64_t LATE_INPUT_NS = 10 * MS;      // how far into the server's wait the last Input lands
constexpr int WARM_UP_EXCHANGES = 4;
constexpr int64_t STEP_TIMEOUT_NS = 5000 * MS; // no single step of a healthy run takes this long

// Fixed series when no --benchmark_min_time is given.
constexpr int PACED_EXCHANGES = 200;   // ten seconds at 20 exchanges a second
constexpr int DURING_WAIT_PAIRS = 100; // two exchanges per iteration: ten seconds as well
constexpr int IDLE_STEPS = 50;         // of IDLE_STEP_NS each: five seconds
constexpr int64_t IDLE_STEP_NS = 100 * MS;
bool fixed_series = true;

int64_t now_ns() { return monotonic_ns(); }

void sleep_ns(int64_t ns) {
  struct timespec t = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Nearest-rank percentile of `v` (sorted here), in microseconds.
double percentile_us(std::vector<int64_t> v, double p) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
  rank = std::clamp<size_t>(rank, 1, v.size());
  return static_cast<double>(v[rank - 1]) / 1000.0;
}

// ---- the dedicated server as a child process ----

struct Server {
  pid_t pid = -1;
  // Scratch working directory: a Grubo!.cfg that only keeps the router out of it (its traffic
  // stays on this machine), so every other setting is its default.
  std::string dir;
  int status = -1;
  std::string error;

  ~Server() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    if (!dir.empty())
      std::filesystem::remove_all(dir, ignored);
  }

  std::string log() const {
    std::ifstream in(dir + "/server.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  bool spawn() {
    char pattern[] = "/tmp/grubo-netbench-XXXXXX";
    if (!mkdtemp(pattern)) {
      error = "no scratch directory";
      return false;
    }
    dir = pattern;
    std::ofstream(dir + "/Grubo!.cfg") << "[grubo!]\nUPnP=0\n";
    std::string program = std::string(GRUBO_RUN_DIR) + "/Grubo!";
    std::string log_path = dir + "/server.log";
    pid_t parent = getpid();
    pid = fork();
    if (pid < 0) {
      error = "fork failed";
      return false;
    }
    if (pid == 0) {
      // The server must never outlive the benchmark, even one that is killed.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent)
        _exit(127);
      int in = open("/dev/null", O_RDONLY);
      int out = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || chdir(dir.c_str()) != 0)
        _exit(126);
      dup2(in, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      for (int fd = 3; fd < 1024; fd++)
        close(fd);
      execl(program.c_str(), program.c_str(), "-dedicated", static_cast<char *>(nullptr));
      _exit(127);
    }
    return true;
  }

  // Whether the child has ended; its status is then kept.
  bool ended() {
    if (pid <= 0)
      return true;
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) != pid)
      return false;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    pid = -1;
    return true;
  }

  // Whether the child itself holds a socket listening on the game port: checked on the child's
  // own file descriptors, so the clients can never end up at some other program's server.
  bool listening() const {
    std::set<std::string> inodes;
    for (const char *table : {"tcp", "tcp6"}) {
      std::ifstream in("/proc/" + std::to_string(pid) + "/net/" + table);
      std::string line;
      std::getline(in, line); // header
      while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, skip, inode;
        fields >> slot >> local >> remote >> state;
        for (int i = 0; i < 5; i++)
          fields >> skip;
        fields >> inode;
        char port[8];
        snprintf(port, sizeof port, ":%04X", GAME_PORT);
        if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, port) == 0)
          inodes.insert("socket:[" + inode + "]");
      }
    }
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR *d = opendir(fds.c_str());
    if (!d)
      return false;
    bool found = false;
    while (struct dirent *e = readdir(d)) {
      char target[64];
      ssize_t n = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1);
      if (n > 0) {
        target[n] = 0;
        found = found || inodes.count(target) > 0;
      }
    }
    closedir(d);
    return found;
  }

  bool start() {
    if (!spawn())
      return false;
    int64_t deadline = now_ns() + STEP_TIMEOUT_NS;
    while (now_ns() < deadline) {
      if (ended()) {
        std::string text = log();
        if (text.find("serv0r") != std::string::npos)
          error = "port " + std::to_string(GAME_PORT) +
                  " is taken by another program; run this in its own network namespace (unshare -n)";
        else
          error = "the dedicated server ended at start-up with status " + std::to_string(status) + ": " + text;
        return false;
      }
      if (listening())
        return true;
      sleep_ns(5 * MS);
    }
    error = "the dedicated server never listened";
    return false;
  }

  // SIGTERM is the service manager's way out: the server leaves with status 0.
  bool stop() {
    if (pid <= 0)
      return status == 0;
    kill(pid, SIGTERM);
    int64_t deadline = now_ns() + STEP_TIMEOUT_NS;
    while (!ended()) {
      if (now_ns() > deadline) {
        error = "the dedicated server did not end on SIGTERM";
        return false;
      }
      sleep_ns(2 * MS);
    }
    if (status != 0)
      error = "the dedicated server ended with status " + std::to_string(status);
    return status == 0;
  }

  // From the scheduler's own accounting, summed over the server's threads: CPU time in
  // nanoseconds and the number of times a thread was put on a CPU (each wake-up counts once).
  void schedstat(int64_t &on_cpu_ns, int64_t &runs) const {
    on_cpu_ns = runs = 0;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *d = opendir(tasks.c_str());
    if (!d)
      return;
    while (struct dirent *e = readdir(d)) {
      if (e->d_name[0] == '.')
        continue;
      std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
      long long on_cpu = 0, waiting = 0, slices = 0;
      if (in >> on_cpu >> waiting >> slices) {
        on_cpu_ns += on_cpu;
        runs += slices;
      }
    }
    closedir(d);
  }

  // utime + stime of /proc/<pid>/stat, in clock ticks (usually 10 ms each): coarse, a cross-check.
  int64_t cpu_ticks_stat() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close_paren = all.rfind(')');
    if (close_paren == std::string::npos)
      return -1;
    std::istringstream fields(all.substr(close_paren + 2));
    std::string f;
    long long utime = 0, stime = 0;
    // After the name: state is field 3, utime field 14, stime field 15.
    for (int field = 3; field <= 13; field++)
      fields >> f;
    fields >> utime >> stime;
    return utime + stime;
  }
};

struct CpuSample {
  int64_t wall = 0, sched = 0, runs = 0, ticks = 0;
};

CpuSample sample_cpu(const Server &s) {
  CpuSample c;
  s.schedstat(c.sched, c.runs);
  c.ticks = s.cpu_ticks_stat();
  c.wall = now_ns();
  return c;
}

void report_cpu(benchmark::State &state, const CpuSample &a, const CpuSample &b, double units, const char *per) {
  double wall = static_cast<double>(b.wall - a.wall);
  double sched = static_cast<double>(b.sched - a.sched);
  double ticks_ns = static_cast<double>(b.ticks - a.ticks) * 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK));
  state.counters["server_cpu_pct"] = 100.0 * sched / wall;
  state.counters["server_cpu_pct_stat"] = 100.0 * ticks_ns / wall;
  if (units > 0) {
    state.counters[std::string("server_cpu_us_per_") + per] = sched / 1000.0 / units;
    state.counters[std::string("server_wakeups_per_") + per] = static_cast<double>(b.runs - a.runs) / units;
  }
}

// ---- eight raw clients ----

struct Client {
  int fd = -1;
  int slot = -1;
  int count = 0; // the last PlayerCount: fixes the InputFrame's length
  uint8_t in[NET_BUFFER_BYTES];
  int in_length = 0;
  bool welcomed = false; // LevelName seen
  bool started = false;
  unsigned armed_slots = 0; // slots whose PlayerWeapons arrived
  int frames = 0;           // InputFrames read
  uint8_t frame[MAX_PLAYERS];
  int64_t frame_at = 0; // when the last InputFrame was read whole
  bool broken = false;
};

// The input byte slot `slot` sends for exchange `k`: 0 for the first, as the game sends at the
// start, then a pattern that differs between slots and exchanges, so a frame proves its round.
uint8_t input_byte(int k, int slot) { return k == 0 ? 0 : static_cast<uint8_t>((k * 13 + slot * 5 + 1) & 0x7F); }

bool send_message(Client &c, const Message &m) {
  if (m.error)
    return false;
  int sent = 0;
  while (sent < m.length) {
    ssize_t r = send(c.fd, m.bytes + sent, static_cast<size_t>(m.length - sent), MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR)
      continue;
    if (r <= 0) {
      c.broken = true;
      return false;
    }
    sent += static_cast<int>(r);
  }
  return true;
}

bool send_input(Client &c, uint8_t byte) { return send_message(c, build_input(byte)); }

bool send_bare(Client &c, int code) { return send_message(c, msg_begin(code)); }

// Acts on one whole message from the server, as the game's client would.
void handle_message(Client &c, int index, const uint8_t *m, int64_t at) {
  switch (m[0]) {
  case to_client::LevelName: {
    c.welcomed = true;
    char name[NAME_FIELD];
    snprintf(name, sizeof name, "bench %d", index);
    send_message(c, build_join_name(index % 2, name));
    break;
  }
  case to_client::YourSlot: {
    c.slot = wire_slot(m[1]);
    const int8_t weapons[WEAPON_SLOTS] = {0, 1, 2, 3, 4};
    send_message(c, build_join_weapons(weapons));
    break;
  }
  case to_client::PlayerCount:
    if (wire_signed(m[1]) >= 0 && wire_signed(m[1]) <= MAX_PLAYERS)
      c.count = wire_signed(m[1]);
    break;
  case to_client::PlayerWeapons:
    if (wire_slot(m[1]) >= 0)
      c.armed_slots |= 1u << wire_slot(m[1]);
    break;
  case to_client::GameStart:
    c.started = true;
    break;
  case to_client::InputFrame:
    memcpy(c.frame, m + 1, static_cast<size_t>(c.count));
    c.frames++;
    c.frame_at = at;
    break;
  default: // PlayerInfo, PlayerQuit, GameSettings, ChatLine: nothing to do here
    break;
  }
}

// Reads what is waiting on one client's connection and handles every whole message in it.
// `on_frame` runs right after each InputFrame, so a client answers as soon as it holds one.
template <class OnFrame> void read_client(Client &c, int index, OnFrame &&on_frame) {
  for (;;) {
    ssize_t r = recv(c.fd, c.in + c.in_length, sizeof c.in - static_cast<size_t>(c.in_length), MSG_DONTWAIT);
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break;
    if (r <= 0) {
      c.broken = true;
      return;
    }
    c.in_length += static_cast<int>(r);
    int64_t at = now_ns();
    int used = 0;
    while (used < c.in_length) {
      int length = to_client_length(c.in[used], c.count);
      if (length < 0) {
        c.broken = true;
        return;
      }
      if (c.in_length - used < length)
        break;
      handle_message(c, index, c.in + used, at);
      used += length;
      if (c.in[used - length] == to_client::InputFrame)
        on_frame(c, index);
    }
    memmove(c.in, c.in + used, static_cast<size_t>(c.in_length - used));
    c.in_length -= used;
  }
}

struct Match {
  Server server;
  Client clients[CLIENTS];
  std::string error;

  ~Match() {
    for (Client &c : clients)
      if (c.fd >= 0)
        close(c.fd);
  }

  bool connect_client(Client &c) {
    c.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(GAME_PORT);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (c.fd < 0 || connect(c.fd, reinterpret_cast<struct sockaddr *>(&to), sizeof to) != 0) {
      error = std::string("connecting failed: ") + strerror(errno);
      return false;
    }
    int on = 1;
    setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); // as the game's client does
    return true;
  }

  // Waits for readable clients until `until` (absolute, ns) and reads them. False on a broken
  // connection or a server that ended.
  template <class OnFrame> bool pump(int64_t until, OnFrame &&on_frame) {
    struct pollfd p[CLIENTS];
    int n = 0;
    int index_of[CLIENTS];
    for (int i = 0; i < CLIENTS; i++)
      if (clients[i].fd >= 0) {
        p[n] = {clients[i].fd, POLLIN, 0};
        index_of[n++] = i;
      }
    int64_t left = std::max<int64_t>(0, until - now_ns());
    struct timespec t = {static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    int r = ppoll(p, static_cast<nfds_t>(n), &t, nullptr);
    if (r < 0 && errno != EINTR) {
      error = "poll failed";
      return false;
    }
    for (int k = 0; r > 0 && k < n; k++)
      if (p[k].revents)
        read_client(clients[index_of[k]], index_of[k], on_frame);
    for (const Client &c : clients)
      if (c.broken) {
        error = "a client's connection broke (server log: " + server.log() + ")";
        return false;
      }
    return true;
  }

  template <class Done, class OnFrame> bool pump_until(Done &&done, OnFrame &&on_frame, const char *what) {
    int64_t deadline = now_ns() + STEP_TIMEOUT_NS;
    while (!done()) {
      if (now_ns() > deadline || server.ended()) {
        error = std::string("timed out waiting for ") + what + " (server log: " + server.log() + ")";
        return false;
      }
      if (!pump(std::min(deadline, now_ns() + 100 * MS), on_frame))
        return false;
    }
    return true;
  }

  // Eight clients join one after another: the server accepts one per lobby frame and has a
  // backlog of three, so a crowd at once would wait for SYN retries.
  bool join_all() {
    auto no_frame = [](Client &, int) {};
    for (int i = 0; i < CLIENTS; i++) {
      if (!connect_client(clients[i]))
        return false;
      if (!pump_until([&] { return clients[i].welcomed; }, no_frame, "the welcome"))
        return false;
    }
    auto all_armed = [&] {
      for (const Client &c : clients)
        if (c.armed_slots != (1u << CLIENTS) - 1 || c.count != CLIENTS)
          return false;
      return true;
    };
    if (!pump_until(all_armed, no_frame, "all eight players to join"))
      return false;
    std::set<int> slots;
    for (const Client &c : clients)
      slots.insert(c.slot);
    if (slots.size() != CLIENTS || *slots.begin() != 0 || *slots.rbegin() != CLIENTS - 1) {
      error = "the eight clients did not get slots 0 to 7";
      return false;
    }
    return true;
  }

  // One client asks the dedicated server to start; each client answers GameStart with its first
  // Input, byte 0, like the game's match start.
  bool start_game() {
    if (!send_bare(clients[0], to_server::StartRequest))
      return false;
    auto all_started = [&] {
      for (const Client &c : clients)
        if (!c.started)
          return false;
      return true;
    };
    if (!pump_until(
            all_started, [](Client &, int) {}, "GameStart"))
      return false;
    for (Client &c : clients)
      if (!send_input(c, input_byte(0, c.slot)))
        return false;
    return true;
  }

  bool start() {
    if (!server.start()) {
      error = server.error;
      return false;
    }
    return join_all() && start_game();
  }

  // Clients leave like the game's: Quit, then close. Then the server is told to end.
  bool finish() {
    for (Client &c : clients)
      if (c.fd >= 0) {
        send_bare(c, to_server::Quit);
        close(c.fd);
        c.fd = -1;
      }
    if (!server.stop()) {
      error = server.error;
      return false;
    }
    return true;
  }
};

// The exchanges of one run: what each client sent when, and what it holds.
struct Exchanges {
  Match &match;
  int k = 0;                     // the exchange whose frame is awaited next
  int64_t sent_at[CLIENTS] = {}; // when each client's Input for exchange k left
  int64_t next_at[CLIENTS] = {}; // ... and for exchange k + 1
  bool hold_back[CLIENTS] = {};  // clients that send their next Input later, not on the frame
  std::string error;

  explicit Exchanges(Match &m) : match(m) {
    for (int64_t &t : sent_at)
      t = now_ns(); // the first inputs left just now, in start_game
  }

  bool frame_matches(const Client &c) const {
    for (int s = 0; s < CLIENTS; s++)
      if (c.frame[s] != input_byte(k, s))
        return false;
    return true;
  }

  // Runs one exchange. Result: t1 - t0, or -1 on an error. `first_at` gets the first arrival.
  int64_t run(int64_t *first_at = nullptr) {
    int target = k + 1;
    bool wrong = false;
    auto on_frame = [&](Client &c, int index) {
      if (c.frames != target || !frame_matches(c))
        wrong = true;
      if (!hold_back[index]) {
        send_input(c, input_byte(k + 1, c.slot));
        next_at[index] = now_ns();
      }
    };
    auto all_have_it = [&] {
      for (const Client &c : match.clients)
        if (c.frames < target)
          return false;
      return true;
    };
    if (!match.pump_until(all_have_it, on_frame, "an InputFrame")) {
      error = match.error;
      return -1;
    }
    if (wrong) {
      error = "an InputFrame did not carry the inputs of its exchange";
      return -1;
    }
    int64_t t0 = *std::max_element(std::begin(sent_at), std::end(sent_at));
    int64_t first = INT64_MAX, t1 = 0;
    for (const Client &c : match.clients) {
      first = std::min(first, c.frame_at);
      t1 = std::max(t1, c.frame_at);
    }
    if (first_at)
      *first_at = first;
    std::copy(std::begin(next_at), std::end(next_at), std::begin(sent_at));
    k++;
    return t1 - t0;
  }

  // Sends the held-back clients' inputs for exchange k at `when`; returns the time they left.
  int64_t send_held_back_at(int64_t when) {
    auto no_frame = [&](Client &, int) { error = "an InputFrame came before every input was sent"; };
    while (now_ns() < when) {
      if (!match.pump(when, no_frame)) {
        error = match.error;
        return -1;
      }
      if (!error.empty())
        return -1;
    }
    int64_t at = 0;
    for (int i = 0; i < CLIENTS; i++)
      if (hold_back[i]) {
        send_input(match.clients[i], input_byte(k, match.clients[i].slot));
        at = sent_at[i] = now_ns();
      }
    return at;
  }
};

// Runs the warm-up exchanges; false (with the benchmark skipped) when one fails.
bool warm_up(benchmark::State &state, Exchanges &ex) {
  for (int i = 0; i < WARM_UP_EXCHANGES; i++)
    if (ex.run() < 0) {
      state.SkipWithError(ex.error.c_str());
      return false;
    }
  return true;
}

void BM_ExchangePacedLikeGame(benchmark::State &state) {
  Match match;
  if (!match.start()) {
    state.SkipWithError(match.error.c_str());
    return;
  }
  Exchanges ex(match);
  if (!warm_up(state, ex))
    return;
  std::vector<int64_t> latency, fan_out;
  CpuSample before = sample_cpu(match.server);
  for (auto _ : state) {
    int64_t first = 0;
    int64_t t = ex.run(&first);
    if (t < 0) {
      state.SkipWithError(ex.error.c_str());
      break;
    }
    latency.push_back(t);
    int64_t last = 0;
    for (const Client &c : match.clients)
      last = std::max(last, c.frame_at);
    fan_out.push_back(last - first);
  }
  CpuSample after = sample_cpu(match.server);
  if (!match.finish()) {
    state.SkipWithError(match.error.c_str());
    return;
  }
  if (latency.empty())
    return;
  state.counters["last_input_to_all_median_us"] = percentile_us(latency, 50);
  state.counters["last_input_to_all_p99_us"] = percentile_us(latency, 99);
  state.counters["first_to_last_client_median_us"] = percentile_us(fan_out, 50);
  state.counters["exchanges_per_s"] =
      static_cast<double>(latency.size()) * 1e9 / static_cast<double>(after.wall - before.wall);
  report_cpu(state, before, after, static_cast<double>(latency.size()), "exchange");
}

// Each iteration is two exchanges. The first, paced like the game, shows when the server's odd
// tick falls: its frame leaves right after the tick. In the second, seven clients answer the
// frame at once and the eighth sends its Input LATE_INPUT_NS after the server's next odd tick,
// when the server is already polling for it. (The paced exchange after it is about 40 ms, not 50:
// its inputs go out 10 ms after an odd tick, 40 ms before the next.)
void BM_ExchangeLastInputDuringWait(benchmark::State &state) {
  Match match;
  if (!match.start()) {
    state.SkipWithError(match.error.c_str());
    return;
  }
  Exchanges ex(match);
  if (!warm_up(state, ex))
    return;
  std::vector<int64_t> relay, paced;
  CpuSample before = sample_cpu(match.server);
  int exchanges = 0;
  for (auto _ : state) {
    ex.hold_back[CLIENTS - 1] = true;
    int64_t tick = 0;
    int64_t t = ex.run(&tick);
    if (t < 0) {
      state.SkipWithError(ex.error.c_str());
      break;
    }
    paced.push_back(t);
    bool sent = ex.send_held_back_at(tick + EXCHANGE_PERIOD_NS + LATE_INPUT_NS) >= 0;
    ex.hold_back[CLIENTS - 1] = false;
    if (!sent || (t = ex.run()) < 0) {
      state.SkipWithError(ex.error.c_str());
      break;
    }
    relay.push_back(t);
    exchanges += 2;
  }
  CpuSample after = sample_cpu(match.server);
  if (!match.finish()) {
    state.SkipWithError(match.error.c_str());
    return;
  }
  if (relay.empty())
    return;
  state.counters["last_input_to_all_median_us"] = percentile_us(relay, 50);
  state.counters["last_input_to_all_p99_us"] = percentile_us(relay, 99);
  state.counters["paced_median_us"] = percentile_us(paced, 50);
  state.counters["exchanges_per_s"] =
      static_cast<double>(exchanges) * 1e9 / static_cast<double>(after.wall - before.wall);
  report_cpu(state, before, after, exchanges, "exchange");
}

// The dedicated server in its lobby with nobody connected, for comparison.
void BM_IdleLobby(benchmark::State &state) {
  Server server;
  if (!server.start()) {
    state.SkipWithError(server.error.c_str());
    return;
  }
  sleep_ns(200 * MS); // past the start-up's own work
  CpuSample before = sample_cpu(server);
  for (auto _ : state)
    sleep_ns(IDLE_STEP_NS);
  CpuSample after = sample_cpu(server);
  bool ended_early = server.ended();
  if (!server.stop() || ended_early) {
    state.SkipWithError(ended_early ? "the idle server ended by itself" : server.error.c_str());
    return;
  }
  double frames = static_cast<double>(after.wall - before.wall) / 25e6; // 40 lobby frames a second
  report_cpu(state, before, after, frames, "lobby_frame");
}

void register_benchmarks() {
  auto *paced = benchmark::RegisterBenchmark("BM_ExchangePacedLikeGame", BM_ExchangePacedLikeGame);
  auto *during = benchmark::RegisterBenchmark("BM_ExchangeLastInputDuringWait", BM_ExchangeLastInputDuringWait);
  auto *idle = benchmark::RegisterBenchmark("BM_IdleLobby", BM_IdleLobby);
  for (auto *b : {paced, during, idle})
    b->UseRealTime()->Unit(benchmark::kMillisecond);
  if (fixed_series) {
    paced->Iterations(PACED_EXCHANGES);
    during->Iterations(DURING_WAIT_PAIRS);
    idle->Iterations(IDLE_STEPS);
  }
}

} // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; i++)
    if (strncmp(argv[i], "--benchmark_min_time", 20) == 0)
      fixed_series = false;
  register_benchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
