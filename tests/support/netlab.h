// Network namespaces a test makes for itself and removes again, also after a failure: hosts on
// a bridge, programs run inside them, and sockets of the test's own made inside them. Nothing
// they send can leave them. Names carry the test process's id, so runs side by side never meet,
// and namespaces left by a run that was killed are removed by the next one.
#pragma once

#include <string>
#include <vector>

struct NetLab {
  explicit NetLab(const std::string &tag);
  ~NetLab();
  NetLab(const NetLab &) = delete;
  NetLab &operator=(const NetLab &) = delete;

  // A namespace of its own for `name`, with its loopback up.
  bool add(const std::string &name);
  // A bridge in namespace `hub` (added first if need be).
  bool bridge(const std::string &hub);
  // A link from `host` (its eth0, or `device`) to the bridge in `hub`, with `cidr` ("10.1.0.2/24").
  bool join(const std::string &host, const std::string &hub, const std::string &cidr,
            const std::string &device = "eth0");
  // A direct link between `a` (device `a_device`, `a_cidr`) and `b` (`b_device`, `b_cidr`).
  bool pair(const std::string &a, const std::string &a_device, const std::string &a_cidr, const std::string &b,
            const std::string &b_device, const std::string &b_cidr);
  // Runs a command inside `name`, waiting up to 10 s: whether it ended with status 0.
  bool run(const std::string &name, const std::vector<std::string> &argv);
  // The command line that runs `argv` inside `name` (for spawn_child).
  std::vector<std::string> in(const std::string &name, const std::vector<std::string> &argv) const;
  // A socket of `type` made inside `name`: it stays there whichever thread uses it. -1 on failure.
  int socket_in(const std::string &name, int type) const;
  std::string full(const std::string &name) const { return prefix + name; }

  std::string prefix;
  std::vector<std::string> made;
  std::string error; // what failed last
};

// Whether this process may make network namespaces (root, and the tools there).
bool netlab_available();
