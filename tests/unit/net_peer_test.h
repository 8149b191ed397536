// Helpers for the network tests: raw peers on loopback port 2778, message byte builders, bounded
// waits, and an Escape watchdog so that no blocking exchange can hang a test.
#pragma once

#include "fixtures.h"

#include "content/game_rules.h"
#include "content/sound_bank.h"
#include "core/config.h"
#include "core/session.h"
#include "net/match_flags.h"
#include "net/sockets.h"
#include "world/game_state.h"

#include <allegro.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline long long test_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A text field as it goes on the wire: the text, then zeros up to `width`.
inline Bytes field(const std::string &text, int width) {
  Bytes b(text.begin(), text.end());
  b.resize(static_cast<size_t>(width), 0);
  return b;
}

inline Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Repeats `step` until `done` holds or `ms` milliseconds have passed; the result is `done()`.
inline bool run_until(const std::function<void()> &step, const std::function<bool()> &done, int ms = 2000) {
  long long deadline = test_now_ms() + ms;
  while (!done() && test_now_ms() < deadline) {
    step();
    if (!done())
      usleep(200);
  }
  return done();
}

// Bytes waiting unread on a socket (peeked, not consumed).
inline int queued_bytes(int fd) {
  uint8_t scratch[4096];
  ssize_t r = recv(fd, scratch, sizeof scratch, MSG_PEEK | MSG_DONTWAIT);
  return r > 0 ? static_cast<int>(r) : 0;
}

// Waits until at least `n` bytes are waiting on `fd`.
inline bool wait_queued(int fd, int n, int ms = 2000) {
  return run_until([] {}, [&] { return queued_bytes(fd) >= n; }, ms);
}

// One end of a TCP connection driven byte by byte by the test.
struct RawPeer {
  int fd = -1;

  RawPeer() = default;
  RawPeer(const RawPeer &) = delete;
  RawPeer &operator=(const RawPeer &) = delete;
  ~RawPeer() { close_now(); }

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
    return connect(fd, reinterpret_cast<struct sockaddr *>(&to), sizeof to) == 0;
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
  Bytes take(size_t n, int ms = 2000) const {
    Bytes got;
    long long deadline = test_now_ms() + ms;
    while (got.size() < n) {
      long long left = deadline - test_now_ms();
      if (left <= 0)
        break;
      struct pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0)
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

// A listening socket on loopback port 2778 standing in for a server.
struct RawListener {
  int fd = -1;
  ~RawListener() {
    if (fd >= 0)
      close(fd);
  }
  bool listen_on_port() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(GAME_PORT);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return bind(fd, reinterpret_cast<struct sockaddr *>(&at), sizeof at) == 0 && listen(fd, 3) == 0;
  }
  // Accepts one connection into `peer` within the deadline.
  bool accept_into(RawPeer &peer, int ms = 2000) const {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0)
      return false;
    peer.fd = accept(fd, nullptr, nullptr);
    return peer.fd >= 0;
  }
};

// Holds Escape after `ms` unless stopped first, so a blocking exchange always ends.
class EscapeWatchdog {
public:
  explicit EscapeWatchdog(int ms) : thread_([this, ms] { run(ms); }) {}
  ~EscapeWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  bool fired() const { return fired_; }

private:
  void run(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_; })) {
      key[KEY_ESC] = 1;
      fired_ = true;
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

// The sound number load_talk_sound makes the talk sound.
constexpr int TALK_SOUND = 2;

// Clean network state before and after each test: no key held, no mode, no socket.
class NetFixture : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    reset_session();
    release_keys();
  }
  void TearDown() override {
    release_keys();
    reset_session();
    ScratchDir::TearDown();
  }
  // Loads a sound bank whose number TALK_SOUND is a real (tiny) sample and makes it the talk
  // sound, so that a test can see the talk sound being played.
  void load_talk_sound() {
    // 8-bit mono PCM at 8000 Hz, eight samples of silence.
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; i++)
        wav += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
      wav += static_cast<char>(v & 0xFF);
      wav += static_cast<char>(v >> 8);
    };
    u32(36 + 8);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    wav += "data";
    u32(8);
    wav += std::string(8, static_cast<char>(0x80));
    write_file("sound/talk.wav", wav);
    write_file("Grubo!.cfg", "[Weapons]\nSoundCount=3\n[Sound.2]\nFile=talk.wav\n");
    config_set_main("Grubo!.cfg");
    load_sound_bank();
    rules.TalkSound = TALK_SOUND;
  }
  static void release_keys() {
    for (int i = 0; i < KEY_MAX; i++)
      key[i] = 0;
  }
};
