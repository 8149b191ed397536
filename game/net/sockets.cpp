// POSIX sockets behind the socket layer: connecting, listening, polling, whole-message reads and
// bounded sends.
#include "net/sockets.h"

#include "core/clock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

int SlotTable[MAX_PLAYERS] = {SLOT_NONE, SLOT_NONE, SLOT_NONE, SLOT_NONE, SLOT_NONE, SLOT_NONE, SLOT_NONE, SLOT_NONE};
int last_accepted_slot;

namespace {

constexpr int SEND_RETRY_MS = 10;

int client_fd = -1;
int listen_fd = -1;
bool client_failed;
bool slot_failed[MAX_PLAYERS];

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

// Every read below is its own zero-time-out check: with MSG_DONTWAIT a socket with nothing
// waiting answers EAGAIN at once, so no separate readiness poll is needed.
int poll_type(int fd) {
  if (fd < 0)
    return NET_NOTHING;
  uint8_t type = 0;
  ssize_t r = recv_retry(fd, &type, 1, MSG_PEEK);
  if (r == 0)
    return NET_CLOSED;
  if (r < 0)
    // A reset or otherwise broken connection will never deliver another byte.
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? NET_NOTHING : NET_CLOSED;
  return type;
}

int has_bytes(int fd, int n) {
  if (fd < 0 || n <= 0 || n > NET_BUFFER_BYTES)
    return 0;
  uint8_t peeked[NET_BUFFER_BYTES];
  return recv_retry(fd, peeked, static_cast<size_t>(n), MSG_PEEK) == n ? 1 : 0;
}

int read_bytes(int fd, uint8_t *to, int n) {
  if (fd < 0 || n <= 0 || !to)
    return 0;
  ssize_t r = recv_retry(fd, to, static_cast<size_t>(n), 0);
  return r > 0 ? static_cast<int>(r) : 0;
}

int send_bytes(int fd, const uint8_t *data, int length) {
  if (length < 0 || length > NET_BUFFER_BYTES)
    return -1;
  return net_send_all(fd, data, length);
}

void set_send_timeout(int fd) {
  // Sends go through poll with their own deadline; this bounds any send that does not.
  struct timeval tv = {SEND_TIMEOUT_MS / 1000, (SEND_TIMEOUT_MS % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

void close_all() {
  close_fd(client_fd);
  close_fd(listen_fd);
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

int client_connect(const char *address) {
  if (net_startup() != 0 || !address)
    return -1;
  struct addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo *found = nullptr;
  if (getaddrinfo(address, nullptr, &hints, &found) != 0 || !found)
    return -1;
  struct sockaddr_in to;
  memcpy(&to, found->ai_addr, sizeof to);
  freeaddrinfo(found);
  to.sin_port = htons(GAME_PORT);

  close_fd(client_fd);
  client_failed = false;
  client_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (client_fd < 0)
    return -1;
  int r = connect(client_fd, reinterpret_cast<struct sockaddr *>(&to), sizeof to);
  if (r < 0 && errno == EINTR) {
    // The connection goes on in the background; wait for its outcome.
    struct pollfd p = {client_fd, POLLOUT, 0};
    while ((r = poll(&p, 1, -1)) < 0 && errno == EINTR) {
    }
    int error = 0;
    socklen_t size = sizeof error;
    r = (r > 0 && getsockopt(client_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) ? 0 : -1;
  }
  if (r < 0) {
    close_fd(client_fd);
    return -1;
  }
  net_set_nodelay(client_fd);
  set_send_timeout(client_fd);
  return 0;
}

void client_disconnect() {
  close_fd(client_fd);
  net_cleanup();
}

int client_poll_type() { return poll_type(client_fd); }
int client_has_bytes(int n) { return has_bytes(client_fd, n); }
int client_read_bytes(uint8_t *to, int n) { return read_bytes(client_fd, to, n); }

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
void client_drop_connection() { close_fd(client_fd); }
bool client_send_failed() { return client_failed; }

int server_listen() {
  if (net_startup() != 0)
    return -1;
  close_fd(listen_fd);
  listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd < 0)
    return -1;
  // A dedicated server listens again in the same run while old connections linger in
  // TIME_WAIT; on Linux this still refuses a second listener on the port.
  int on = 1;
  setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  at.sin_port = htons(GAME_PORT);
  if (bind(listen_fd, reinterpret_cast<struct sockaddr *>(&at), sizeof at) < 0 ||
      listen(listen_fd, LISTEN_BACKLOG) < 0) {
    close_fd(listen_fd);
    return -1;
  }
  return 0;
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
      last_accepted_slot = i;
      net_set_nodelay(fd);
      set_send_timeout(fd);
      return 0;
    }
  }
  // Every slot is taken: there is no seat for this one.
  close(fd);
  return 1;
}

int slot_poll_type(int socket_fd) { return poll_type(socket_fd); }
int slot_has_bytes(int socket_fd, int n) { return has_bytes(socket_fd, n); }
int slot_read_bytes(int socket_fd, uint8_t *to, int n) { return read_bytes(socket_fd, to, n); }

bool slot_has_client(int slot) { return slot >= 0 && slot < MAX_PLAYERS && SlotTable[slot] >= 0; }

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
    close(SlotTable[slot]);
    SlotTable[slot] = SLOT_NONE;
  }
  slot_failed[slot] = false;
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
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

void sockets_reset() {
  close_all();
  last_accepted_slot = 0;
}

void net_adopt_client_socket(int socket_fd) {
  close_fd(client_fd);
  client_fd = socket_fd;
  client_failed = false;
}

void net_adopt_slot_socket(int slot, int socket_fd) {
  if (slot < 0 || slot >= MAX_PLAYERS) {
    if (socket_fd >= 0)
      close(socket_fd);
    return;
  }
  slot_close(slot);
  SlotTable[slot] = socket_fd;
}
