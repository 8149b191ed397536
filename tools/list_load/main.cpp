// list_load: measures the real list server with many registered games. A simulator answers for
// them all from this machine's loopback: 16 games (ports) on each of GAMES / 16 addresses of
// 10.99.0.0/16, made local with one route. Run it in a network of its own, as root:
//
//   build/own_network build/tools/list_load/list_load build/run/grubo-list [GAMES] [SECONDS]
//
// It registers GAMES games (10,000), then sends each a heartbeat every 15 s for SECONDS (30) and
// answers every query, and prints the list server's memory, its CPU meanwhile and the time to
// serve servers.json.
#include "net/lan.h"
#include "net/list_datagrams.h"
#include "net/list_registry.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PORTS = LIST_MAX_GAMES_PER_ADDRESS; // games per address
constexpr int FIRST_PORT = 3000;
constexpr uint32_t FIRST_ADDRESS = 0x0A630001; // 10.99.0.1
constexpr int HEARTBEAT_S = 15;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Simulator {
  int fds[PORTS];
  int games = 0;
  std::map<uint32_t, ListToken> tokens; // per address, from its challenges
  long answers = 0, challenges = 0;

  uint32_t address_of(int game) const { return FIRST_ADDRESS + static_cast<uint32_t>(game / PORTS); }

  bool open(int count) {
    games = count;
    for (int k = 0; k < PORTS; k++) {
      fds[k] = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
      int on = 1, size = 4 << 20;
      setsockopt(fds[k], IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
      setsockopt(fds[k], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
      setsockopt(fds[k], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
      sockaddr_in at = {};
      at.sin_family = AF_INET;
      at.sin_port = htons(static_cast<uint16_t>(FIRST_PORT + k));
      if (bind(fds[k], reinterpret_cast<sockaddr *>(&at), sizeof at) != 0)
        return false;
    }
    return true;
  }

  // Sends `bytes` from `from` (one of the simulated addresses) on port socket `k` to `to`.
  void send_from(int k, uint32_t from, const uint8_t *bytes, int length, const sockaddr_in &to) {
    char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    iovec io = {const_cast<uint8_t *>(bytes), static_cast<size_t>(length)};
    msghdr m = {};
    m.msg_name = const_cast<sockaddr_in *>(&to);
    m.msg_namelen = sizeof to;
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    cmsghdr *c = CMSG_FIRSTHDR(&m);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info = {};
    info.ipi_spec_dst.s_addr = htonl(from);
    memcpy(CMSG_DATA(c), &info, sizeof info);
    sendmsg(fds[k], &m, MSG_DONTWAIT);
  }

  void heartbeat(int game) {
    uint32_t a = address_of(game);
    int k = game % PORTS;
    ListToken t = {};
    auto found = tokens.find(a);
    if (found != tokens.end())
      t = found->second;
    uint8_t beat[LIST_HEARTBEAT_BYTES];
    encode_list_heartbeat(FIRST_PORT + k, t, beat);
    sockaddr_in list = {};
    list.sin_family = AF_INET;
    list.sin_port = htons(LIST_PORT);
    list.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    send_from(k, a, beat, sizeof beat, list);
  }

  // Takes what is waiting: challenges (the token is kept; the game answers at once) and queries
  // (answered from the address they were sent to).
  void serve(int wait_ms) {
    pollfd p[PORTS];
    for (int k = 0; k < PORTS; k++)
      p[k] = {fds[k], POLLIN, 0};
    if (poll(p, PORTS, wait_ms) <= 0)
      return;
    for (int k = 0; k < PORTS; k++) {
      for (int n = 0; n < 4096; n++) {
        uint8_t data[128];
        char control[256];
        sockaddr_in from = {};
        iovec io = {data, sizeof data};
        msghdr m = {};
        m.msg_name = &from;
        m.msg_namelen = sizeof from;
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        ssize_t r = recvmsg(fds[k], &m, MSG_DONTWAIT);
        if (r < 0)
          break;
        uint32_t to_address = 0;
        for (cmsghdr *c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
          if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO)
            to_address = ntohl(reinterpret_cast<in_pktinfo *>(CMSG_DATA(c))->ipi_addr.s_addr);
        ListToken t;
        if (decode_list_challenge(data, static_cast<int>(r), t)) {
          challenges++;
          tokens[to_address] = t;
          int game = static_cast<int>(to_address - FIRST_ADDRESS) * PORTS + k;
          if (game >= 0 && game < games)
            heartbeat(game);
        } else if (lan_query_ok(data, static_cast<int>(r))) {
          LanAnswer a = {};
          a.game_type = 1;
          a.players = 3;
          a.capacity = 8;
          a.flags = LAN_FLAG_DEDICATED | LAN_FLAG_JOINABLE;
          snprintf(a.server_name, sizeof a.server_name, "sim %u.%u", (to_address >> 8) & 0xFF, to_address & 0xFF);
          snprintf(a.level, sizeof a.level, "Cavern");
          a.port = FIRST_PORT + k;
          uint8_t answer[LAN_ANSWER_BYTES];
          encode_lan_answer(a, answer);
          send_from(k, to_address, answer, sizeof answer, from);
          answers++;
        }
      }
    }
  }
};

// One GET over HTTP/1.0: the whole reply, read until the server closes.
std::string http_get(const char *path) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(LIST_PORT);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
    std::string request = std::string("GET ") + path + " HTTP/1.0\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[65536];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
      reply.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return reply;
}

int listed(const std::string &reply) {
  int n = 0;
  for (size_t at = reply.find("\"address\""); at != std::string::npos; at = reply.find("\"address\"", at + 1))
    n++;
  return n;
}

long status_kb(pid_t pid, const char *key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0)
      return atol(line.c_str() + strlen(key));
  return -1;
}

double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = text.rfind(')');
  if (at == std::string::npos)
    return 0;
  std::vector<std::string> fields;
  size_t start = at + 2;
  while (start < text.size()) {
    size_t space = text.find(' ', start);
    fields.push_back(text.substr(start, space - start));
    if (space == std::string::npos)
      break;
    start = space + 1;
  }
  // Fields from the state on: utime and stime are the 12th and 13th.
  return fields.size() > 12 ? (atof(fields[11].c_str()) + atof(fields[12].c_str())) / sysconf(_SC_CLK_TCK) : 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: list_load GRUBO-LIST [GAMES] [SECONDS]\n");
    return 2;
  }
  int games = argc > 2 ? atoi(argv[2]) : LIST_MAX_GAMES;
  int steady_s = argc > 3 ? atoi(argv[3]) : 30;
  games = std::clamp(games, PORTS, LIST_MAX_GAMES);
  signal(SIGPIPE, SIG_IGN);
  // The simulated addresses are this machine's own: nothing leaves the loopback.
  if (system("ip route add local 10.99.0.0/16 dev lo") != 0) {
    fprintf(stderr, "list_load: cannot route 10.99.0.0/16 to the loopback (run it through own_network, as root)\n");
    return 1;
  }
  pid_t list = fork();
  if (list == 0) {
    execl(argv[1], argv[1], static_cast<char *>(nullptr));
    _exit(127);
  }
  usleep(300000);
  Simulator sim;
  if (!sim.open(games)) {
    fprintf(stderr, "list_load: cannot bind the games' ports\n");
    kill(list, SIGTERM);
    return 1;
  }
  long rss_empty = status_kb(list, "VmRSS:");

  // Registering: heartbeats for every game in turn, 2,000 a second (as many challenges as the
  // list server sends in a second), answering as they come, until all are listed.
  auto t0 = Clock::now();
  int count = 0, next = 0;
  long sent = 0;
  auto looked = Clock::now();
  while (seconds_since(t0) < 60 && count < games) {
    long due = static_cast<long>(seconds_since(t0) * 2000);
    for (; sent < due; sent++) {
      sim.heartbeat(next);
      next = (next + 1) % games;
    }
    sim.serve(5);
    if (seconds_since(looked) > 0.5) {
      count = listed(http_get("/servers.json"));
      looked = Clock::now();
    }
  }
  double register_s = seconds_since(t0);
  printf("registered: %d of %d games listed after %.1f s (%ld challenges, %ld answers)\n", count, games, register_s,
         sim.challenges, sim.answers);

  // Steady: each game a heartbeat every 15 s, spread evenly over the time.
  double cpu_before = cpu_seconds(list);
  auto steady = Clock::now();
  sent = 0;
  while (seconds_since(steady) < steady_s) {
    long due = static_cast<long>(seconds_since(steady) * games / HEARTBEAT_S);
    for (; sent < due; sent++) {
      sim.heartbeat(next);
      next = (next + 1) % games;
    }
    sim.serve(5);
  }
  double cpu = cpu_seconds(list) - cpu_before;
  double wall = seconds_since(steady);
  long rss = status_kb(list, "VmRSS:"), peak = status_kb(list, "VmHWM:");

  // Serving servers.json: the time from connecting to the last byte.
  std::vector<double> ms;
  size_t bytes = 0;
  for (int i = 0; i < 20; i++) {
    auto t = Clock::now();
    std::string reply = http_get("/servers.json");
    ms.push_back(seconds_since(t) * 1000);
    bytes = reply.size();
    count = listed(reply);
    sim.serve(0);
  }
  std::sort(ms.begin(), ms.end());
  printf("steady: %ld heartbeats in %.1f s (%.0f a second), %ld answers in all\n", sent, wall, sent / wall,
         sim.answers);
  printf("grubo-list CPU: %.2f s in %.1f s = %.1f %% of one core\n", cpu, wall, 100 * cpu / wall);
  printf("grubo-list memory: %ld KiB resident (%ld KiB before any game, peak %ld KiB)\n", rss, rss_empty, peak);
  printf("servers.json: %d games, %zu bytes, served in %.1f ms (median of 20; fastest %.1f, slowest %.1f)\n", count,
         bytes, ms[ms.size() / 2], ms.front(), ms.back());
  kill(list, SIGTERM);
  int status = 0;
  waitpid(list, &status, 0);
  return 0;
}
