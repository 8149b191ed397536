// Network namespaces for tests: made with ip(8), entered with setns for the test's own sockets.
#include "netlab.h"

#include "process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char *IP = "/usr/sbin/ip";
constexpr const char *NETNS_DIR = "/run/netns";
constexpr const char *BASE = "gt"; // every lab's names: gt<pid>-<tag>-<name>

bool run_ip(const std::vector<std::string> &args, std::string &error) {
  std::vector<std::string> argv = {IP};
  argv.insert(argv.end(), args.begin(), args.end());
  Child c = spawn_child(argv);
  int status = wait_child(c, 10000);
  drain(c);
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

// Namespaces of runs that no longer exist (killed before they could clean up).
void remove_stale() {
  std::error_code ignored;
  for (const auto &entry : fs::directory_iterator(NETNS_DIR, ignored)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(BASE, 0) != 0)
      continue;
    pid_t pid = static_cast<pid_t>(atoi(name.c_str() + 2));
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) {
      std::string error;
      run_ip({"netns", "del", name}, error);
    }
  }
}

} // namespace

bool netlab_available() { return geteuid() == 0 && access(IP, X_OK) == 0; }

NetLab::NetLab(const std::string &tag) {
  prefix = std::string(BASE) + std::to_string(getpid()) + "-" + tag + "-";
  remove_stale();
}

NetLab::~NetLab() {
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    std::string ignored;
    run_ip({"netns", "del", *it}, ignored);
  }
}

bool NetLab::add(const std::string &name) {
  std::string n = full(name);
  for (const std::string &m : made)
    if (m == n)
      return true;
  if (!run_ip({"netns", "add", n}, error))
    return false;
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
  return add(host) &&
         run_ip({"link", "add", device, "netns", full(host), "type", "veth", "peer", "name", port, "netns", full(hub)},
                error) &&
         run_ip({"-n", full(hub), "link", "set", port, "master", "br0"}, error) &&
         run_ip({"-n", full(hub), "link", "set", port, "up"}, error) &&
         run_ip({"-n", full(host), "addr", "add", cidr, "dev", device}, error) &&
         run_ip({"-n", full(host), "link", "set", device, "up"}, error);
}

bool NetLab::pair(const std::string &a, const std::string &a_device, const std::string &a_cidr, const std::string &b,
                  const std::string &b_device, const std::string &b_cidr) {
  return add(a) && add(b) &&
         run_ip({"link", "add", a_device, "netns", full(a), "type", "veth", "peer", "name", b_device, "netns", full(b)},
                error) &&
         run_ip({"-n", full(a), "addr", "add", a_cidr, "dev", a_device}, error) &&
         run_ip({"-n", full(b), "addr", "add", b_cidr, "dev", b_device}, error) &&
         run_ip({"-n", full(a), "link", "set", a_device, "up"}, error) &&
         run_ip({"-n", full(b), "link", "set", b_device, "up"}, error);
}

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
  enter.join();
  return fd;
}
