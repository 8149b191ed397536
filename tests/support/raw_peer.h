// A game client made of a bare TCP socket, for tests that speak the protocol byte for byte.
#pragma once

#include "net/sockets.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline long long test_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

inline Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A text field as it goes on the wire: the text, then zeros up to `width`.
inline Bytes field(const std::string &text, int width) {
  Bytes b(text.begin(), text.end());
  b.resize(static_cast<size_t>(width), 0);
  return b;
}

// The client's messages of the join and the exchange.
inline Bytes join_name(int team, const std::string &name) {
  return Bytes{0x01, static_cast<uint8_t>(team)} + field(name, 21);
}
inline Bytes join_weapons(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e) { return Bytes{0x00, a, b, c, d, e}; }
inline Bytes input(uint8_t byte) { return Bytes{0x02, byte}; }

// Every wait has a deadline, so no test can hang on a peer.
struct RawPeer {
  int fd = -1;

  RawPeer() = default;
  RawPeer(const RawPeer &) = delete;
  RawPeer &operator=(const RawPeer &) = delete;
  ~RawPeer() { close_now(); }

  // One attempt to connect to the game port on loopback; a small receive buffer on request.
  bool connect_to_server(int receive_buffer = 0) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
      return false;
    if (receive_buffer > 0)
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(GAME_PORT);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<struct sockaddr *>(&to), sizeof to) == 0)
      return true;
    close_now();
    return false;
  }

  // Connects, retrying while a server program is still starting up.
  bool connect_when_listening(int ms) {
    long long deadline = test_now_ms() + ms;
    while (test_now_ms() < deadline) {
      if (connect_to_server())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void send_bytes(const Bytes &b) const {
    size_t sent = 0;
    while (sent < b.size()) {
      ssize_t r = send(fd, b.data() + sent, b.size() - sent, MSG_NOSIGNAL);
      if (r <= 0)
        return;
      sent += static_cast<size_t>(r);
    }
  }

  // Exactly `n` bytes, or what arrived before the deadline.
  Bytes take(size_t n, int ms = 5000) const {
    Bytes got;
    long long deadline = test_now_ms() + ms;
    while (got.size() < n) {
      long long left = deadline - test_now_ms();
      struct pollfd p = {fd, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
        break;
      uint8_t buffer[1024];
      size_t want = n - got.size() < sizeof buffer ? n - got.size() : sizeof buffer;
      ssize_t r = recv(fd, buffer, want, 0);
      if (r <= 0)
        break;
      got.insert(got.end(), buffer, buffer + r);
    }
    return got;
  }

  // Everything that arrives until the line has been quiet for `quiet_ms`.
  Bytes pending(int quiet_ms = 40) const {
    Bytes got;
    for (;;) {
      struct pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, quiet_ms) <= 0)
        break;
      uint8_t buffer[1024];
      ssize_t r = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (r <= 0)
        break;
      got.insert(got.end(), buffer, buffer + r);
    }
    return got;
  }

  // Whether the other side closed the connection within `ms` (bytes before the close are read
  // and thrown away).
  bool sees_close(int ms = 2000) const {
    long long deadline = test_now_ms() + ms;
    for (;;) {
      long long left = deadline - test_now_ms();
      if (left <= 0)
        return false;
      struct pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0)
        return false;
      uint8_t buffer[1024];
      ssize_t r = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR))
        return true;
    }
  }

  void close_now() {
    if (fd >= 0)
      close(fd);
    fd = -1;
  }
};
