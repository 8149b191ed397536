// POSIX sockets of watching live.
#include "net/watch_sockets.h"

#include "core/settings.h"

#include "net/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Wraps TCP socket calls for a caller that must not wait: a call interrupted by a signal is
// repeated, and sending and receiving give a byte count, 0 for "nothing now" or -1 for a
// connection that is over. The handle from watch_listen goes to watch_accept, and the handles that
// returns go to the remaining calls. No state is kept here, so the caller owns each handle until
// it gives it to watch_close.
int watch_port() { return settings.Port + 1; }

int watch_listen(int port) { return net_listen_tcp(port, WATCH_BACKLOG, nullptr); }

int watch_accept(int listen_fd, char *who, int size) {
  if (who && size > 0)
    who[0] = 0;
  if (listen_fd < 0)
    return -1;
  struct sockaddr_in from = {};
  socklen_t from_size = sizeof from;
  int fd;
  while ((fd = accept4(listen_fd, reinterpret_cast<struct sockaddr *>(&from), &from_size,
                       SOCK_CLOEXEC | SOCK_NONBLOCK)) < 0 &&
         errno == EINTR) {
  }
  if (fd < 0)
    return -1;
  if (who && size > 0 && from.sin_family == AF_INET &&
      !inet_ntop(AF_INET, &from.sin_addr, who, static_cast<socklen_t>(size)))
    who[0] = 0;
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

int watch_send(int fd, const uint8_t *data, int n) {
  if (fd < 0)
    return -1;
  if (n <= 0)
    return 0;
  ssize_t r;
  // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise SIGPIPE
  // would by default end the whole program.
  while ((r = send(fd, data, static_cast<size_t>(n), MSG_NOSIGNAL | MSG_DONTWAIT)) < 0 && errno == EINTR) {
  }
  if (r >= 0)
    return static_cast<int>(r);
  return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

int watch_receive(int fd, uint8_t *to, int n) {
  if (fd < 0)
    return -1;
  ssize_t r;
  while ((r = recv(fd, to, static_cast<size_t>(n), MSG_DONTWAIT)) < 0 && errno == EINTR) {
  }
  if (r > 0)
    return static_cast<int>(r);
  // recv gives 0 at the peer's orderly close, and also when asked for 0 bytes, so `n` must be
  // above 0.
  if (r == 0)
    return -1;
  return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

int watch_unacknowledged(int fd) {
  int queued = 0;
  if (fd < 0 || ioctl(fd, SIOCOUTQ, &queued) != 0)
    return 0;
  return queued;
}

void watch_limit_send_buffer(int fd, int bytes) {
  // The kernel doubles what it is given, for its own bookkeeping.
  int half = bytes / 2;
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &half, sizeof half);
}

void watch_close(int fd) {
  if (fd >= 0)
    close(fd);
}
