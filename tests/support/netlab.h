// Network namespaces a test (or a measuring tool) makes for itself and removes again, also after
// a failure: hosts on bridges, direct links, links with a delay, jitter and loss between a host
// and a bridge, programs run inside them, and sockets of the caller's own made inside them.
// Nothing they send can leave them. Names carry the making process's id, so runs side by side
// never meet, and namespaces left by a run that was killed (with whatever still runs inside them)
// are removed by the next one.
#pragma once

#include <string>
#include <vector>

// A link's delay, jitter and loss, written ROUND_TRIP_MS[+JITTER_MS][/LOSS_PERCENT]: "150",
// "60+20", "40/1"; "0" a plain link. The delay is half the round trip each way (the jitter too:
// 60+20 is 30 +/- 10 ms each way), the loss a percentage each way.
struct LinkShape {
  int round_trip_ms = 0;
  int jitter_ms = 0;
  int loss_percent = 0;
  bool plain() const { return round_trip_ms == 0 && jitter_ms == 0 && loss_percent == 0; }
};
// false for anything but that form (numbers of at most four digits, loss at most 100).
bool parse_link_shape(const std::string &text, LinkShape &shape);

struct NetLab {
  explicit NetLab(const std::string &tag);
  // Ends everything still running inside the namespaces (the delays' helpers, programs a failed
  // test left behind) and removes them.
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
  // As join, through a link of `shape`: in `hub`, the host's side on a bridge of its own, a tap
  // there and a tap on the hub's bridge, with vde2's hub and wirefilter between the two taps (the
  // kernel here has no netem). A plain shape is a plain join.
  bool join_delayed(const std::string &host, const std::string &hub, const std::string &cidr, const LinkShape &shape,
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
  // GET `path` over HTTP/1.0 from inside `name` from `dotted`:`port`, reading the reply until the
  // server closes or `ms` have passed: the body of a 200 reply, or "" when there is none.
  std::string http_get(const std::string &name, const char *dotted, int port, const std::string &path,
                       int ms = 5000) const;
  std::string full(const std::string &name) const { return prefix + name; }

  std::string prefix;
  std::vector<std::string> made;
  std::string helpers; // a folder for the delays' control sockets; "" until one is made
  std::string error;   // what failed last
};

// Whether this process may make network namespaces (root, and the tools there).
bool netlab_available();
