// A game client made of a bare TCP socket, for end-to-end tests that speak the protocol.
#pragma once

#include <arpa/inet.h>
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

inline long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

inline Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes field(const std::string &text, int width) {
  Bytes b(text.begin(), text.end());
  b.resize(static_cast<size_t>(width), 0);
  return b;
}

inline Bytes join_name(const std::string &name) { return Bytes{0x01, 0} + field(name, 21); }
inline const Bytes join_weapons{0x00, 1, 2, 3, 4, 5};
inline Bytes input(uint8_t byte) { return Bytes{0x02, byte}; }

// A client made of a bare TCP socket; every wait has a deadline.
struct Peer {
  int fd = -1;
  Peer() = default;
  Peer(const Peer &) = delete;
  Peer &operator=(const Peer &) = delete;
  ~Peer() { close_now(); }

  // Connects to the game port, retrying while the server is still starting up.
  bool connect_to_server(int ms = 20000) {
    long long deadline = now_ms() + ms;
    while (now_ms() < deadline) {
      fd = socket(AF_INET, SOCK_STREAM, 0);
      struct sockaddr_in to = {};
      to.sin_family = AF_INET;
      to.sin_port = htons(2778);
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd, reinterpret_cast<struct sockaddr *>(&to), sizeof to) == 0)
        return true;
      close_now();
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
    long long deadline = now_ms() + ms;
    while (got.size() < n) {
      long long left = deadline - now_ms();
      struct pollfd p = {fd, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
        break;
      uint8_t buffer[512];
      size_t want = n - got.size() < sizeof buffer ? n - got.size() : sizeof buffer;
      ssize_t r = recv(fd, buffer, want, 0);
      if (r <= 0)
        break;
      got.insert(got.end(), buffer, buffer + r);
    }
    return got;
  }
  // Everything that arrives until the line has been quiet for `quiet_ms`.
  Bytes pending(int quiet_ms = 300) const {
    Bytes got;
    for (;;) {
      struct pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, quiet_ms) <= 0)
        break;
      uint8_t buffer[512];
      ssize_t r = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (r <= 0)
        break;
      got.insert(got.end(), buffer, buffer + r);
    }
    return got;
  }
  void close_now() {
    if (fd >= 0)
      close(fd);
    fd = -1;
  }
};
