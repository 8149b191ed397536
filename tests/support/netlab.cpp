// Network namespaces for tests: made with ip(8), entered with setns for the test's own sockets;
// delayed links from vde2's hub and wirefilter.
#include "netlab.h"

#include "process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char *IP = "/usr/sbin/ip";
// Named namespaces appear here as one file each: remove_stale lists them to find leftovers, and
// socket_in opens one to hand it to setns.
constexpr const char *NETNS_DIR = "/run/netns";
// Run with the tests' PATH, which holds nothing.
constexpr const char *VDE_SWITCH = "/usr/bin/vde_switch";
constexpr const char *WIREFILTER = "/usr/bin/wirefilter";
constexpr const char *BASE = "gt"; // every lab's names: gt<pid>-<tag>-<name>

// Leaves `error` alone on success, so a lab's last failure stays readable; on failure it becomes
// the whole command and its complaint, as in "ip netns add gt4711-match-hub: ...". `out` is filled
// before the status is looked at, so it is set either way.
bool run_ip(const std::vector<std::string> &args, std::string &error, std::string *out = nullptr) {
  std::vector<std::string> argv = {IP};
  argv.insert(argv.end(), args.begin(), args.end());
  Child c = spawn_child(argv);
  int status = wait_child(c, 10000);
  drain(c);
  if (out)
    *out = c.out;
  if (status != 0) {
    kill_child(c);
    error = "ip";
    for (const std::string &a : args)
      error += " " + a;
    error += ": " + (c.err.empty() ? "status " + std::to_string(status) : c.err);
    return false;
  }
  return true;
}

// Whatever still runs inside goes first (a delay's helpers, a game a failed test left behind):
// a namespace is gone only once its last process is.
void remove_namespace(const std::string &name) {
  // Failures here go to a throwaway string, so that cleaning up does not replace an error a test
  // still wants to report.
  std::string ignored, pids;
  // If the listing fails, the killing is skipped but the deletion is still tried.
  if (run_ip({"netns", "pids", name}, ignored, &pids)) {
    std::istringstream in(pids);
    // Numbers of 0 and below must not reach kill, which would take them for process groups.
    for (long pid; in >> pid;)
      if (pid > 1 && pid != getpid())
        kill(static_cast<pid_t>(pid), SIGKILL);
  }
  run_ip({"netns", "del", name}, ignored);
}

// Namespaces of runs that no longer exist (killed before they could clean up).
void remove_stale() {
  std::error_code ignored;
  // With the error code a missing directory gives an empty loop instead of an exception; it need
  // not exist before the first namespace is made.
  for (const auto &entry : fs::directory_iterator(NETNS_DIR, ignored)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(BASE, 0) != 0)
      continue;
    // The pid starts right after BASE's two characters and atoi stops at the dash:
    // "gt4711-match-hub" gives 4711. A BASE of another length needs another offset. A name with no
    // number there gives 0 and is left alone.
    pid_t pid = static_cast<pid_t>(atoi(name.c_str() + 2));
    // Signal 0 only asks whether the process exists. ESRCH alone counts as gone; a refusal for
    // lack of rights means it is alive. The namespaces of this process and of runs beside it are
    // therefore kept.
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
      remove_namespace(name);
  }
}

// Waits up to `ms` for `ready`, looking every 20 ms.
template <class Ready> bool wait_until(int ms, Ready ready) {
  for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);;) {
    // Tested before the clock, so `ready` is tried at least once even with `ms` 0, and once more
    // after the last sleep.
    if (ready())
      return true;
    if (std::chrono::steady_clock::now() >= until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// An interface's name: 15 characters at most.
std::string device_name(const std::string &name) { return name.substr(0, 15); }

// Digits only, so signs, spaces and an empty text fail. Four digits at most keep the value within
// 9999, well inside what atoi can return. `value` is untouched on failure.
bool whole_number(const std::string &text, int &value) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = atoi(text.c_str());
  return true;
}

} // namespace

bool netlab_available() { return geteuid() == 0 && access(IP, X_OK) == 0; }

NetLab::NetLab(const std::string &tag) {
  // Process 4711 with the tag "match" gets "gt4711-match-", so full("hub") is "gt4711-match-hub".
  // Two labs alive in one process need different tags, or their names meet.
  prefix = std::string(BASE) + std::to_string(getpid()) + "-" + tag + "-";
  remove_stale();
}

NetLab::~NetLab() {
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    remove_namespace(*it);
  // Comes after the namespaces, since removing those kills the helpers whose sockets lie in this
  // folder.
  if (!helpers.empty()) {
    std::error_code ignored;
    fs::remove_all(helpers, ignored);
  }
}

// Splits from the right: "60+20/1" first gives up the loss "1", then the jitter "20", and leaves
// "60". A plus after the slash, as in "40/1+2", stays in the loss and is refused, and so is an
// empty part, as in "60+".
bool parse_link_shape(const std::string &text, LinkShape &shape) {
  LinkShape s;
  std::string timing = text, loss;
  if (size_t slash = text.find('/'); slash != std::string::npos) {
    timing = text.substr(0, slash);
    loss = text.substr(slash + 1);
    if (!whole_number(loss, s.loss_percent) || s.loss_percent > 100)
      return false;
  }
  std::string jitter;
  if (size_t plus = timing.find('+'); plus != std::string::npos) {
    jitter = timing.substr(plus + 1);
    timing = timing.substr(0, plus);
    if (!whole_number(jitter, s.jitter_ms))
      return false;
  }
  if (!whole_number(timing, s.round_trip_ms))
    return false;
  // Written only once every part has parsed, so a refused text leaves the caller's shape as it
  // was.
  shape = s;
  return true;
}

bool NetLab::add(const std::string &name) {
  std::string n = full(name);
  // A repeated name succeeds without doing anything, which lets bridge, join and pair call add for
  // hosts that may already exist.
  for (const std::string &m : made)
    if (m == n)
      return true;
  if (!run_ip({"netns", "add", n}, error))
    return false;
  // Noted before the loopback is brought up, so the destructor removes the namespace even if that
  // next step fails.
  made.push_back(n);
  return run_ip({"-n", n, "link", "set", "lo", "up"}, error);
}

bool NetLab::bridge(const std::string &hub) {
  return add(hub) && run_ip({"-n", full(hub), "link", "add", "br0", "type", "bridge"}, error) &&
         run_ip({"-n", full(hub), "link", "set", "br0", "up"}, error);
}

bool NetLab::join(const std::string &host, const std::string &hub, const std::string &cidr, const std::string &device) {
  // The bridge's side is named for the host; interface names hold 15 characters at most.
  std::string port = ("p" + host + device).substr(0, 15);
  // Needs bridge(hub) first, as the port is attached to its br0. The port name is cut from "p",
  // host and device, so these must differ within 15 characters for each link on one hub. The first
  // failing step ends the chain and leaves its message in `error`.
  return add(host) &&
         run_ip({"link", "add", device, "netns", full(host), "type", "veth", "peer", "name", port, "netns", full(hub)},
                error) &&
         run_ip({"-n", full(hub), "link", "set", port, "master", "br0"}, error) &&
         run_ip({"-n", full(hub), "link", "set", port, "up"}, error) &&
         run_ip({"-n", full(host), "addr", "add", cidr, "dev", device}, error) &&
         run_ip({"-n", full(host), "link", "set", device, "up"}, error);
}

bool NetLab::join_delayed(const std::string &host, const std::string &hub, const std::string &cidr,
                          const LinkShape &shape, const std::string &device) {
  if (shape.plain())
    return join(host, hub, cidr, device);
  // The first delayed link makes the folder and later ones share it, each with a subfolder named
  // for its host.
  if (helpers.empty() && (helpers = scratch_dir("grubo-netlab")).empty()) {
    error = "no folder for the delays' sockets";
    return false;
  }
  std::string h = full(hub);
  // For the host "ann" on eth0 these are "panneth0", "bann", "taann" and "tbann". All but the port
  // are built from the host alone, as is the socket folder, so a host can have one delayed link.
  std::string port = device_name("p" + host + device), own = device_name("b" + host);
  std::string tap_a = device_name("ta" + host), tap_b = device_name("tb" + host);
  std::string sock = helpers + "/" + host;
  if (!(add(host) &&
        run_ip({"link", "add", device, "netns", full(host), "type", "veth", "peer", "name", port, "netns", h}, error) &&
        run_ip({"-n", h, "link", "add", own, "type", "bridge"}, error) &&
        run_ip({"-n", h, "link", "set", own, "up"}, error) &&
        run_ip({"-n", h, "link", "set", port, "master", own, "up"}, error) &&
        run_ip({"-n", h, "tuntap", "add", tap_a, "mode", "tap"}, error) &&
        run_ip({"-n", h, "tuntap", "add", tap_b, "mode", "tap"}, error) &&
        run_ip({"-n", h, "link", "set", tap_a, "master", own, "up"}, error) &&
        run_ip({"-n", h, "link", "set", tap_b, "master", "br0", "up"}, error) &&
        run_ip({"-n", full(host), "addr", "add", cidr, "dev", device}, error) &&
        run_ip({"-n", full(host), "link", "set", device, "up"}, error)))
    return false;
  // Both helpers run inside the hub's namespace, so removing it ends them.
  if (!run(hub, {"/bin/sh", "-c",
                 "exec " + std::string(VDE_SWITCH) + " --daemon --hub --tap " + tap_a + " --sock '" + sock +
                     "' </dev/null >/dev/null 2>&1"}) ||
      !wait_until(1000, [&] { return fs::exists(sock + "/ctl"); })) {
    error = "vde_switch did not start for " + host + ": " + error;
    return false;
  }
  // Half the round trip each way, in whole milliseconds (wirefilter's unit). Not through dpipe,
  // which damages packets; its standard input a pipe that never ends, or it stops.
  std::string each_way = std::to_string(shape.round_trip_ms / 2);
  // For 60+20 this turns "30" into "30+10". Halves are cut to whole numbers: a round trip of 25 ms
  // becomes 12 ms each way.
  if (shape.jitter_ms)
    each_way += "+" + std::to_string(shape.jitter_ms / 2);
  std::string filter = std::string(WIREFILTER) + " -v '" + sock + ":tap://" + tap_b + "' -d " + each_way;
  // Not halved like the times, because the loss already is a percentage for each direction.
  if (shape.loss_percent)
    filter += " -l " + std::to_string(shape.loss_percent);
  // setsid -f forks and returns at once, so run() does not wait for a filter that never ends. Its
  // success says nothing yet about the filter itself, hence the wait below.
  if (!run(hub, {"/usr/bin/setsid", "-f", "/bin/sh", "-c",
                 "exec </dev/null >/dev/null 2>&1; /bin/sleep infinity | " + filter})) {
    error = "wirefilter did not start for " + host + ": " + error;
    return false;
  }
  // The link is up once the filter has plugged into the hub: a port socket beside "ctl".
  if (!wait_until(2000, [&] {
        std::error_code e;
        int entries = 0;
        for (const auto &entry : fs::directory_iterator(sock, e))
          entries += entry.path().filename() != "ctl" ? 1 : 0;
        return entries > 0;
      })) {
    error = "wirefilter did not plug into the hub for " + host;
    return false;
  }
  return true;
}

bool NetLab::pair(const std::string &a, const std::string &a_device, const std::string &a_cidr, const std::string &b,
                  const std::string &b_device, const std::string &b_cidr) {
  // Both namespaces must exist before the link, since each end is created directly inside its own.
  // No bridge is involved.
  return add(a) && add(b) &&
         run_ip({"link", "add", a_device, "netns", full(a), "type", "veth", "peer", "name", b_device, "netns", full(b)},
                error) &&
         run_ip({"-n", full(a), "addr", "add", a_cidr, "dev", a_device}, error) &&
         run_ip({"-n", full(b), "addr", "add", b_cidr, "dev", b_device}, error) &&
         run_ip({"-n", full(a), "link", "set", a_device, "up"}, error) &&
         run_ip({"-n", full(b), "link", "set", b_device, "up"}, error);
}

// `argv` must not be empty, as its first word opens the error message. The child is cleaned up
// whatever its status, so a program meant to outlive this call has to detach itself, as the delay
// helpers do.
bool NetLab::run(const std::string &name, const std::vector<std::string> &argv) {
  Child c = spawn_child(in(name, argv));
  int status = wait_child(c, 10000);
  drain(c);
  kill_child(c);
  if (status != 0)
    error = argv[0] + ": " + c.err + c.out;
  return status == 0;
}

std::vector<std::string> NetLab::in(const std::string &name, const std::vector<std::string> &argv) const {
  std::vector<std::string> all = {IP, "netns", "exec", full(name)};
  all.insert(all.end(), argv.begin(), argv.end());
  return all;
}

std::string NetLab::http_get(const std::string &name, const char *dotted, int port, const std::string &path,
                             int ms) const {
  int fd = socket_in(name, SOCK_STREAM);
  if (fd < 0)
    return "";
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, dotted, &to.sin_addr);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
    std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
    // Without MSG_NOSIGNAL, a server that has already closed would end the whole test process with
    // SIGPIPE.
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // The limit counts from here, after connecting and sending.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
      // Waits in slices of 100 ms, so a silent server delays the return by about that much past
      // the deadline at most.
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0)
        continue;
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      // 0 is the server closing, the normal end of an HTTP/1.0 reply; an error ends the reading
      // too, and what has arrived is still judged below.
      if (n <= 0)
        break;
      reply.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  size_t body = reply.find("\r\n\r\n");
  bool ok = reply.rfind("HTTP/1.0 200", 0) == 0 || reply.rfind("HTTP/1.1 200", 0) == 0;
  return ok && body != std::string::npos ? reply.substr(body + 4) : "";
}

int NetLab::socket_in(const std::string &name, int type) const {
  int fd = -1;
  std::string path = std::string(NETNS_DIR) + "/" + full(name);
  // A namespace is entered by one thread alone; the socket keeps it after the thread has gone.
  std::thread enter([&] {
    int ns = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (ns >= 0 && setns(ns, CLONE_NEWNET) == 0)
      fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (ns >= 0)
      close(ns);
  });
  // Joined before `fd` is read: the thread writes it through a reference to this frame. It is
  // still -1 if opening, entering or making the socket failed.
  enter.join();
  return fd;
}
