// POSIX sockets behind the socket layer: connecting, listening, each connection's read buffer,
// whole-message reads and bounded sends; or a transport in memory in their place.
#include "net/sockets.h"

#include "core/clock.h"
#include "net/server_address.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

int SlotTable[MAX_PLAYERS] = {SLOT_NONE, SLOT_NONE, SLOT_NONE, SLOT_NONE, SLOT_NONE, SLOT_NONE, SLOT_NONE, SLOT_NONE};
int last_accepted_slot;

namespace {

constexpr int SEND_RETRY_MS = 10;

int client_fd = -1;
int listen_fd = -1;
int lan_fd = -1;
int probe_fd = -1;
LanPeer server_peer; // the client's server, as connected to
bool client_failed;
int failure_errno;  // why the last client_connect or server_listen failed
int failure_lookup; // getaddrinfo's result when the name could not be looked up
bool slot_failed[MAX_PLAYERS];
int connect_timeout_ms = CONNECT_TIMEOUT_MS;

// The bytes read from one connection and not yet taken, oldest first.
struct ReadBuffer {
  uint8_t bytes[NET_READ_BUFFER_BYTES];
  int length;
  bool at_end; // the connection ended: what is held is all there will ever be
  // The client's: when the newest held bytes reached this machine, as the kernel stamped them
  // (CLOCK_REALTIME, ns); 0 unknown.
  int64_t arrived_ns;
};

ReadBuffer client_in;
ReadBuffer slot_in[MAX_PLAYERS];

const NetTransport *transport; // null: the system's sockets

void close_handle(int &fd) {
  if (fd >= 0) {
    if (transport)
      transport->close(fd);
    else
      close(fd);
  }
  fd = -1;
}

// The listening socket is always a system socket.
void close_fd(int &fd) {
  if (fd >= 0)
    close(fd);
  fd = -1;
}

// Zero-time-out readiness check of the listening socket.
bool readable(int fd) {
  if (fd < 0)
    return false;
  struct pollfd p = {fd, POLLIN, 0};
  for (;;) {
    int r = poll(&p, 1, 0);
    if (r < 0 && errno == EINTR)
      continue;
    return r > 0 && !(p.revents & POLLNVAL);
  }
}

ssize_t recv_retry(int fd, void *to, size_t n, int flags) {
  for (;;) {
    ssize_t r = recv(fd, to, n, flags | MSG_DONTWAIT);
    if (r < 0 && errno == EINTR)
      continue;
    return r;
  }
}

// As socket_receive, also taking the kernel's stamp of when the bytes came (SO_TIMESTAMPNS).
int socket_receive_stamped(int fd, uint8_t *to, int n, int64_t &arrived_ns) {
  struct iovec part = {to, static_cast<size_t>(n)};
  alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(struct timespec))];
  struct msghdr m = {};
  m.msg_iov = &part;
  m.msg_iovlen = 1;
  m.msg_control = control;
  m.msg_controllen = sizeof control;
  ssize_t r;
  while ((r = recvmsg(fd, &m, MSG_DONTWAIT)) < 0 && errno == EINTR) {
  }
  if (r > 0) {
    for (struct cmsghdr *c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
        struct timespec t;
        memcpy(&t, CMSG_DATA(c), sizeof t);
        arrived_ns = static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
      }
    }
    return static_cast<int>(r);
  }
  if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
    return 0;
  return -1;
}

int socket_receive(int fd, uint8_t *to, int n) {
  ssize_t r = recv_retry(fd, to, static_cast<size_t>(n), 0);
  if (r > 0)
    return static_cast<int>(r);
  if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
    return 0;
  // Closed by the peer, or reset or otherwise broken: no byte will ever come again.
  return -1;
}

// Moves whatever the connection has waiting into its buffer, as much as fits. Without waiting:
// with MSG_DONTWAIT a socket with nothing waiting answers at once.
void fill(int fd, ReadBuffer &in) {
  if (fd < 0 || in.at_end || in.length >= NET_READ_BUFFER_BYTES)
    return;
  int room = NET_READ_BUFFER_BYTES - in.length;
  int r = transport           ? transport->receive(fd, in.bytes + in.length, room)
          : &in == &client_in ? socket_receive_stamped(fd, in.bytes + in.length, room, in.arrived_ns)
                              : socket_receive(fd, in.bytes + in.length, room);
  if (r > room)
    r = room; // a transport may not hand over more than it was asked for
  if (r > 0)
    in.length += r;
  else if (r < 0)
    in.at_end = true;
}

int poll_type(int fd, ReadBuffer &in) {
  if (fd < 0)
    return NET_NOTHING;
  fill(fd, in);
  if (in.length > 0)
    return in.bytes[0];
  return in.at_end ? NET_CLOSED : NET_NOTHING;
}

int has_bytes(int fd, ReadBuffer &in, int n) {
  if (fd < 0 || n <= 0 || n > NET_READ_BUFFER_BYTES)
    return 0;
  if (in.length < n)
    fill(fd, in);
  return in.length >= n ? 1 : 0;
}

int read_bytes(int fd, ReadBuffer &in, uint8_t *to, int n) {
  if (fd < 0 || n <= 0 || !to || in.length < n)
    return 0;
  memcpy(to, in.bytes, static_cast<size_t>(n));
  in.length -= n;
  memmove(in.bytes, in.bytes + n, static_cast<size_t>(in.length));
  return n;
}

int send_bytes(int fd, const uint8_t *data, int length) {
  if (length < 0 || length > NET_BUFFER_BYTES)
    return -1;
  if (transport)
    return fd >= 0 && (length == 0 || data) ? transport->send(fd, data, length) : -1;
  return net_send_all(fd, data, length);
}

void set_send_timeout(int fd) {
  // Sends go through poll with their own deadline; this bounds any send that does not.
  struct timeval tv = {SEND_TIMEOUT_MS / 1000, (SEND_TIMEOUT_MS % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

void close_client() {
  close_handle(client_fd);
  client_in = ReadBuffer{};
}

void close_all() {
  close_client();
  close_fd(listen_fd);
  close_fd(lan_fd);
  close_fd(probe_fd);
  server_peer = LanPeer{};
  for (int i = 0; i < MAX_PLAYERS; i++)
    slot_close(i);
  client_failed = false;
}

} // namespace

int net_startup() { return 0; }

void net_cleanup() { close_all(); }

void net_set_nodelay(int socket_fd) {
  int on = 1;
  setsockopt(socket_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void net_set_thin_stream(int socket_fd) {
#ifdef TCP_THIN_LINEAR_TIMEOUTS
  // A stream of a few small messages a second: a lost segment is resent after each time-out of
  // the same length instead of one that doubles, for the first six resends.
  int on = 1;
  setsockopt(socket_fd, IPPROTO_TCP, TCP_THIN_LINEAR_TIMEOUTS, &on, sizeof on);
#else
  (void)socket_fd;
#endif
}

// The kernel's figures; none for bytes in memory.
static int net_round_trip_of(int socket_fd, RoundTrip &out) { return transport ? -1 : tcp_round_trip(socket_fd, out); }

int client_connect(const char *address) {
  failure_errno = failure_lookup = 0;
  if (net_startup() != 0 || !address)
    return -1;
  ServerAddress where;
  if (parse_server_address(address, where) != AddressProblem::None)
    return -1;
  close_client();
  client_failed = false;
  LanPeer peer;
  client_fd = net_connect_within(where.host, where.port, connect_timeout_ms, &peer, &failure_errno, &failure_lookup);
  // It blocks again once connected: its sends are bounded by their own time-out.
  if (client_fd >= 0 && fcntl(client_fd, F_SETFL, fcntl(client_fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    failure_errno = errno;
    close_client();
  }
  if (client_fd < 0)
    return -1;
  net_set_nodelay(client_fd);
  net_set_thin_stream(client_fd);
  int on = 1;
  setsockopt(client_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on); // when each InputFrame came
  set_send_timeout(client_fd);
  server_peer = peer;
  return 0;
}

int net_connect_within(const char *host, int port, int timeout_ms, LanPeer *peer, int *error, int *lookup) {
  int ignored_error, ignored_lookup;
  error = error ? error : &ignored_error;
  lookup = lookup ? lookup : &ignored_lookup;
  *error = *lookup = 0;
  if (!host)
    return -1;
  struct addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo *found = nullptr;
  if (int looked = getaddrinfo(host, nullptr, &hints, &found); looked != 0 || !found) {
    *lookup = looked != 0 ? looked : EAI_NONAME;
    *error = errno;
    return -1;
  }
  struct sockaddr_in to;
  memcpy(&to, found->ai_addr, sizeof to);
  freeaddrinfo(found);
  to.sin_port = htons(static_cast<uint16_t>(port));
  // Connected without blocking, so that an address that never answers costs `timeout_ms`, not the
  // system's two minutes of SYN retries.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  int r = connect(fd, reinterpret_cast<struct sockaddr *>(&to), sizeof to);
  *error = r < 0 ? errno : 0;
  if (r < 0 && (errno == EINPROGRESS || errno == EINTR)) {
    int64_t deadline = monotonic_ms() + timeout_ms;
    struct pollfd p = {fd, POLLOUT, 0};
    int64_t left;
    while ((left = deadline - monotonic_ms()) > 0 && (r = poll(&p, 1, static_cast<int>(left))) < 0 && errno == EINTR) {
    }
    int failed = 0;
    socklen_t size = sizeof failed;
    if (r > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &failed, &size) == 0 && failed == 0) {
      r = 0;
      *error = 0;
    } else {
      *error = r > 0 && failed ? failed : (r == 0 || left <= 0 ? ETIMEDOUT : errno);
      r = -1;
    }
  }
  if (r < 0) {
    close(fd);
    return -1;
  }
  if (peer)
    *peer = {to.sin_addr.s_addr, to.sin_port};
  return fd;
}

LanPeer client_server_peer() { return server_peer; }

int client_round_trip(RoundTrip &out) { return net_round_trip_of(client_fd, out); }

int slot_round_trip(int slot, RoundTrip &out) {
  return slot_has_client(slot) ? net_round_trip_of(SlotTable[slot], out) : -1;
}

void client_disconnect() {
  close_client();
  net_cleanup();
}

int client_poll_type() { return poll_type(client_fd, client_in); }
int client_has_bytes(int n) { return has_bytes(client_fd, client_in, n); }
int client_read_bytes(uint8_t *to, int n) { return read_bytes(client_fd, client_in, to, n); }
bool client_at_end() { return client_in.at_end; }
int client_held_bytes() { return client_in.length; }
int64_t client_newest_bytes_age_ms() {
  if (client_in.arrived_ns == 0)
    return -1;
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  int64_t age = static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec - client_in.arrived_ns;
  return age < 0 ? 0 : age / 1000000;
}
const uint8_t *client_held_data() { return client_in.bytes; }
int client_socket() { return client_fd; }

int send_to_server(const uint8_t *data, int length) {
  if (client_fd < 0 || client_failed)
    return -1;
  if (send_bytes(client_fd, data, length) != 0) {
    client_failed = true;
    return -1;
  }
  return 0;
}

bool client_connected() { return client_fd >= 0; }
int net_failure_errno() { return failure_errno; }
int net_failure_lookup() { return failure_lookup; }
void client_drop_connection() { close_client(); }
bool client_send_failed() { return client_failed; }

int server_listen(int port) {
  failure_errno = failure_lookup = 0;
  if (net_startup() != 0)
    return -1;
  close_fd(listen_fd);
  listen_fd = net_listen_tcp(port, LISTEN_BACKLOG, &failure_errno);
  return listen_fd >= 0 ? 0 : -1;
}

int net_listen_tcp(int port, int backlog, int *error) {
  int ignored;
  error = error ? error : &ignored;
  *error = 0;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  // A dedicated server listens again in the same run while old connections linger in
  // TIME_WAIT; on Linux this still refuses a second listener on the port.
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  at.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<struct sockaddr *>(&at), sizeof at) < 0 || listen(fd, backlog) < 0) {
    *error = errno;
    close(fd);
    return -1;
  }
  return fd;
}

void server_stop_listening() { close_fd(listen_fd); }

int server_poll_accept() {
  if (!readable(listen_fd))
    return 1;
  // The listening socket does not block: a connection that went away between the poll and the
  // accept leaves nothing to accept.
  int fd;
  while ((fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC)) < 0 && errno == EINTR) {
  }
  if (fd < 0)
    return 1;
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (SlotTable[i] == SLOT_NONE) {
      SlotTable[i] = fd;
      slot_failed[i] = false;
      slot_in[i] = ReadBuffer{};
      last_accepted_slot = i;
      net_set_nodelay(fd);
      net_set_thin_stream(fd);
      set_send_timeout(fd);
      return 0;
    }
  }
  // Every slot is taken: there is no seat for this one.
  close(fd);
  return 1;
}

bool slot_has_client(int slot) { return slot >= 0 && slot < MAX_PLAYERS && SlotTable[slot] >= 0; }

int slot_poll_type(int slot) { return slot_has_client(slot) ? poll_type(SlotTable[slot], slot_in[slot]) : NET_NOTHING; }
int slot_has_bytes(int slot, int n) { return slot_has_client(slot) ? has_bytes(SlotTable[slot], slot_in[slot], n) : 0; }
int slot_read_bytes(int slot, uint8_t *to, int n) {
  return slot_has_client(slot) ? read_bytes(SlotTable[slot], slot_in[slot], to, n) : 0;
}
bool slot_at_end(int slot) { return slot_has_client(slot) && slot_in[slot].at_end; }
int slot_held_bytes(int slot) { return slot_has_client(slot) ? slot_in[slot].length : 0; }

int send_to_slot(int slot, const uint8_t *data, int length) {
  if (!slot_has_client(slot) || slot_failed[slot])
    return -1;
  if (send_bytes(SlotTable[slot], data, length) != 0) {
    slot_failed[slot] = true;
    return -1;
  }
  return 0;
}

int broadcast_to_clients(const uint8_t *data, int length) {
  int failed = 0;
  for (int i = 0; i < MAX_PLAYERS; i++)
    if (slot_has_client(i) && !slot_failed[i] && send_to_slot(i, data, length) != 0)
      failed++;
  return failed;
}

bool slot_send_failed(int slot) { return slot >= 0 && slot < MAX_PLAYERS && slot_failed[slot]; }

void slot_close(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS)
    return;
  if (SlotTable[slot] >= 0) {
    close_handle(SlotTable[slot]);
    SlotTable[slot] = SLOT_NONE;
  }
  slot_failed[slot] = false;
  slot_in[slot] = ReadBuffer{};
}

int net_send_all(int socket_fd, const uint8_t *data, int length) {
  if (socket_fd < 0 || length < 0 || (length > 0 && !data))
    return -1;
  int64_t deadline = monotonic_ms() + SEND_TIMEOUT_MS;
  int sent = 0;
  while (sent < length) {
    ssize_t r = send(socket_fd, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r > 0) {
      sent += static_cast<int>(r);
      continue;
    }
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The peer's window is full: wait for room, but never past the deadline. The wait is
      // sliced because a small message may fit long before poll reports the socket writable.
      int64_t left = deadline - monotonic_ms();
      if (left <= 0)
        return -1;
      struct pollfd p = {socket_fd, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(left < SEND_RETRY_MS ? left : SEND_RETRY_MS)) < 0 && errno != EINTR)
        return -1;
      continue;
    }
    return -1;
  }
  return 0;
}

int net_wait_for_slots(int ms) {
  if (transport) {
    // Bytes in memory are all there already: nothing to wait for.
    int held = 0;
    for (int i = 0; i < MAX_PLAYERS; i++)
      held += slot_held_bytes(i) > 0 ? 1 : 0;
    return held;
  }
  struct pollfd p[MAX_PLAYERS];
  int n = 0;
  for (int i = 0; i < MAX_PLAYERS; i++)
    if (SlotTable[i] >= 0 && !slot_failed[i])
      p[n++] = {SlotTable[i], POLLIN, 0};
  if (n == 0) {
    net_sleep_ms(ms);
    return 0;
  }
  return poll(p, static_cast<nfds_t>(n), ms); // a signal (a tick, SIGTERM) ends it early
}

void net_sleep_ms(int ms) {
  if (transport)
    return; // the waits are for bytes in flight; in memory there are none
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

void sockets_reset() {
  close_all(); // through the transport that made the handles
  transport = nullptr;
  connect_timeout_ms = CONNECT_TIMEOUT_MS;
  last_accepted_slot = 0;
  failure_errno = failure_lookup = 0;
}

int lan_socket_open(int port) {
  close_fd(lan_fd);
  lan_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (lan_fd < 0)
    return -1;
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  at.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(lan_fd, reinterpret_cast<struct sockaddr *>(&at), sizeof at) < 0) {
    close_fd(lan_fd);
    return -1;
  }
  return 0;
}

void lan_socket_close() { close_fd(lan_fd); }

bool lan_socket_is_open() { return lan_fd >= 0; }

int lan_receive(uint8_t *to, int size, LanPeer *from) {
  if (lan_fd < 0 || !to || size <= 0)
    return -1;
  struct sockaddr_in sender = {};
  socklen_t sender_size = sizeof sender;
  ssize_t r;
  while ((r = recvfrom(lan_fd, to, static_cast<size_t>(size), MSG_DONTWAIT | MSG_TRUNC,
                       reinterpret_cast<struct sockaddr *>(&sender), &sender_size)) < 0 &&
         errno == EINTR) {
  }
  if (r < 0)
    return -1;
  if (from) {
    from->address = sender.sin_addr.s_addr;
    from->port = sender.sin_port;
  }
  return static_cast<int>(r);
}

int lan_send(const uint8_t *data, int length, const LanPeer &to) {
  if (lan_fd < 0 || !data || length <= 0)
    return -1;
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = to.address;
  at.sin_port = to.port;
  ssize_t r = sendto(lan_fd, data, static_cast<size_t>(length), MSG_DONTWAIT | MSG_NOSIGNAL,
                     reinterpret_cast<const struct sockaddr *>(&at), sizeof at);
  return r == length ? 0 : -1;
}

int probe_open(const LanPeer &to) {
  close_fd(probe_fd);
  if (transport)
    return -1;
  probe_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (probe_fd < 0)
    return -1;
  // Connected: the kernel then hands this socket only datagrams from that address and port.
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = to.address;
  at.sin_port = to.port;
  if (connect(probe_fd, reinterpret_cast<struct sockaddr *>(&at), sizeof at) != 0) {
    close_fd(probe_fd);
    return -1;
  }
  return 0;
}

void probe_close() { close_fd(probe_fd); }

int probe_send(const uint8_t *data, int length) {
  if (probe_fd < 0 || !data || length <= 0)
    return -1;
  return send(probe_fd, data, static_cast<size_t>(length), MSG_DONTWAIT | MSG_NOSIGNAL) == length ? 0 : -1;
}

int probe_receive(uint8_t *to, int size) {
  if (probe_fd < 0 || !to || size <= 0)
    return -1;
  ssize_t r;
  while ((r = recv(probe_fd, to, static_cast<size_t>(size), MSG_DONTWAIT | MSG_TRUNC)) < 0 && errno == EINTR) {
  }
  return r < 0 ? -1 : static_cast<int>(r);
}

void net_host_name(char *out, int size) {
  if (!out || size <= 0)
    return;
  char name[256] = "";
  if (gethostname(name, sizeof name) != 0)
    name[0] = 0;
  name[sizeof name - 1] = 0;
  snprintf(out, static_cast<size_t>(size), "%s", name);
}

void net_use_transport(const NetTransport *t) { transport = t; }

void net_use_connect_timeout_ms(int ms) { connect_timeout_ms = ms > 0 ? ms : CONNECT_TIMEOUT_MS; }

void net_adopt_client_socket(int socket_fd) {
  close_client();
  client_fd = socket_fd;
  client_failed = false;
}

void net_adopt_slot_socket(int slot, int socket_fd) {
  if (slot < 0 || slot >= MAX_PLAYERS) {
    close_handle(socket_fd);
    return;
  }
  slot_close(slot);
  SlotTable[slot] = socket_fd;
}

int net_resolve_ipv4(const char *host, uint32_t *address) {
  if (!host || !*host || !address)
    return -1;
  struct addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  struct addrinfo *found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
    return -1;
  *address = reinterpret_cast<struct sockaddr_in *>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return 0;
}

int net_local_address_towards(uint32_t address, uint32_t *local) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || !local) {
    close_fd(fd);
    return -1;
  }
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  to.sin_port = htons(9); // any port: connecting a datagram socket only picks the route
  struct sockaddr_in mine = {};
  socklen_t size = sizeof mine;
  int result = -1;
  if (connect(fd, reinterpret_cast<struct sockaddr *>(&to), sizeof to) == 0 &&
      getsockname(fd, reinterpret_cast<struct sockaddr *>(&mine), &size) == 0) {
    *local = mine.sin_addr.s_addr;
    result = 0;
  }
  close_fd(fd);
  return result;
}
