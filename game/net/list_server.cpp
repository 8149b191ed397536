// The list server's sockets, HTTP pages and loop.
#include "net/list_server.h"

#include "core/clock.h"
#include "net/list_registry.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Datagrams read between two looks at the HTTP side: a flood cannot keep pages from being served.
constexpr int READS_PER_TURN = 1024;
constexpr int UDP_RECEIVE_BUFFER = 1 << 20; // a burst of heartbeats from 10,000 games fits
constexpr unsigned HTTP_CONNECTIONS = 512;
constexpr unsigned HTTP_CONNECTIONS_PER_ADDRESS = 16;
constexpr unsigned HTTP_IDLE_SECONDS = 15;
constexpr int TURN_MS = 1000; // expiry runs at least this often

// A page is built again when a game came, went or changed, but not more often than each
// PAGE_REBUILD_MS (with 10,000 games an answer comes every 1.5 ms, and a page costs 2.4 ms), and
// once a second in any case ("seen" counts seconds). One response serves every request meanwhile.
constexpr int64_t PAGE_REBUILD_MS = 250;

struct Page {
  struct MHD_Response *response = nullptr;
  uint64_t changes = ~0ULL;
  int64_t built_ms = 0;
};

struct Server {
  ListRegistry registry;
  int udp = -1;                  // heartbeats come here; challenges go from here
  int query[LIST_QUERY_SOCKETS]; // the LAN queries go from these, and their answers come back to them
  struct MHD_Daemon *http = nullptr;
  Page json, html;
};

void free_body(void *body) { delete static_cast<std::string *>(body); }

struct MHD_Response *page(Server &s, Page &p, bool json) {
  int64_t now = monotonic_ms(), age = now - p.built_ms;
  if (p.response && age < 1000 && (p.changes == s.registry.changes || age < PAGE_REBUILD_MS))
    return p.response;
  auto *body = new std::string(json ? list_servers_json(s.registry, now) : list_servers_html(s.registry, now));
  struct MHD_Response *r =
      MHD_create_response_from_buffer_with_free_callback_cls(body->size(), body->data(), free_body, body);
  if (!r) {
    delete body;
    return p.response;
  }
  MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, json ? "application/json" : "text/html; charset=utf-8");
  MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
  if (p.response)
    MHD_destroy_response(p.response); // requests still sending it keep it alive
  p.response = r;
  p.changes = s.registry.changes;
  p.built_ms = now;
  return r;
}

enum MHD_Result respond_text(struct MHD_Connection *c, unsigned status, const char *text, const char *allow) {
  struct MHD_Response *r =
      MHD_create_response_from_buffer(strlen(text), const_cast<char *>(text), MHD_RESPMEM_PERSISTENT);
  if (!r)
    return MHD_NO;
  MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
  if (allow)
    MHD_add_response_header(r, MHD_HTTP_HEADER_ALLOW, allow);
  enum MHD_Result result = MHD_queue_response(c, status, r);
  MHD_destroy_response(r);
  return result;
}

enum MHD_Result on_request(void *cls, struct MHD_Connection *c, const char *url, const char *method, const char *,
                           const char *, size_t *upload_size, void **) {
  Server &s = *static_cast<Server *>(cls);
  bool get = strcmp(method, MHD_HTTP_METHOD_GET) == 0, head = strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
  if (!get && !head) {
    *upload_size = 0; // whatever was sent is not read
    return respond_text(c, MHD_HTTP_METHOD_NOT_ALLOWED, "Only GET and HEAD are served here.\n", "GET, HEAD");
  }
  bool json = strcmp(url, "/servers.json") == 0;
  if (!json && strcmp(url, "/") != 0)
    return respond_text(c, MHD_HTTP_NOT_FOUND, "Not found: try /servers.json or /.\n", nullptr);
  struct MHD_Response *r = page(s, json ? s.json : s.html, json);
  if (!r)
    return MHD_NO;
  return MHD_queue_response(c, MHD_HTTP_OK, r);
}

void close_all(Server &s) {
  for (int fd : s.query)
    if (fd >= 0)
      close(fd);
  if (s.udp >= 0)
    close(s.udp);
}

int open_udp(int port) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0)
    return -1;
  int size = UDP_RECEIVE_BUFFER;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  at.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<struct sockaddr *>(&at), sizeof at) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void read_datagrams(Server &s, int fd) {
  for (int n = 0; n < READS_PER_TURN; n++) {
    uint8_t data[LIST_HEARTBEAT_BYTES + 1]; // one byte more: a longer datagram is no heartbeat
    struct sockaddr_in from = {};
    socklen_t from_size = sizeof from;
    ssize_t r = recvfrom(fd, data, sizeof data, MSG_TRUNC, reinterpret_cast<struct sockaddr *>(&from), &from_size);
    if (r < 0)
      return; // nothing more waiting (or interrupted: the loop comes back)
    ListPeer peer = {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
    ListSend out;
    if (!list_registry_take(s.registry, data, static_cast<int>(r), peer, monotonic_ms(), out))
      continue;
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(out.to.address);
    to.sin_port = htons(out.to.port);
    // A full send buffer drops it: the game sends its next heartbeat anyway.
    sendto(out.query ? s.query[out.query_socket] : s.udp, out.bytes, static_cast<size_t>(out.length),
           MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<struct sockaddr *>(&to), sizeof to);
  }
}

} // namespace

int list_server_run(const ListServerOptions &o, const volatile sig_atomic_t &stop_requested) {
  Server s;
  uint8_t secret[16];
  if (getrandom(secret, sizeof secret, 0) != static_cast<ssize_t>(sizeof secret)) {
    fprintf(stderr, "grubo-list: no random numbers for the tokens' secret\n");
    return 1;
  }
  list_registry_start(s.registry, secret, o.expiry_seconds * 1000, monotonic_ms());
  for (int &q : s.query)
    q = -1;
  s.udp = open_udp(o.port);
  if (s.udp < 0) {
    fprintf(stderr, "grubo-list: UDP port %d is taken\n", o.port);
    return 1;
  }
  for (int &q : s.query)
    q = open_udp(0);
  for (int q : s.query)
    if (q < 0) {
      fprintf(stderr, "grubo-list: no UDP sockets for the queries\n");
      close_all(s);
      return 1;
    }
  s.http =
      MHD_start_daemon(MHD_USE_EPOLL | MHD_USE_ERROR_LOG, static_cast<uint16_t>(o.port), nullptr, nullptr, on_request,
                       &s, MHD_OPTION_CONNECTION_LIMIT, HTTP_CONNECTIONS, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
                       HTTP_CONNECTIONS_PER_ADDRESS, MHD_OPTION_CONNECTION_TIMEOUT, HTTP_IDLE_SECONDS, MHD_OPTION_END);
  const union MHD_DaemonInfo *info = s.http ? MHD_get_daemon_info(s.http, MHD_DAEMON_INFO_EPOLL_FD) : nullptr;
  if (!info) {
    fprintf(stderr, "grubo-list: TCP port %d is taken\n", o.port);
    if (s.http)
      MHD_stop_daemon(s.http);
    close_all(s);
    return 1;
  }
  printf("grubo-list: listing games on UDP and HTTP port %d\n", o.port);
  fflush(stdout);
  constexpr int WATCHED = 2 + LIST_QUERY_SOCKETS;
  struct pollfd fds[WATCHED] = {{s.udp, POLLIN, 0}, {info->epoll_fd, POLLIN, 0}};
  for (int i = 0; i < LIST_QUERY_SOCKETS; i++)
    fds[2 + i] = {s.query[i], POLLIN, 0};
  while (!stop_requested) {
    MHD_UNSIGNED_LONG_LONG http_wait = TURN_MS;
    int wait = TURN_MS;
    if (MHD_get_timeout(s.http, &http_wait) == MHD_YES && http_wait < static_cast<MHD_UNSIGNED_LONG_LONG>(wait))
      wait = static_cast<int>(http_wait);
    if (poll(fds, WATCHED, wait) < 0 && errno != EINTR)
      break;
    read_datagrams(s, s.udp);
    for (int i = 0; i < LIST_QUERY_SOCKETS; i++)
      if (fds[2 + i].revents & POLLIN)
        read_datagrams(s, s.query[i]);
    MHD_run(s.http);
    list_registry_expire(s.registry, monotonic_ms());
  }
  MHD_stop_daemon(s.http);
  for (Page *p : {&s.json, &s.html})
    if (p->response)
      MHD_destroy_response(p->response);
  close_all(s);
  printf("grubo-list: stopped\n");
  return 0;
}
