// Helpers for the network tests: raw peers on loopback port 2778, message byte builders, bounded
// waits, and an Escape watchdog so that no blocking exchange can hang a test.
#pragma once

#include "fixtures.h"
#include "raw_peer.h"

#include "app/net_events.h"
#include "content/game_rules.h"
#include "content/sound_bank.h"
#include "core/config.h"
#include "core/session.h"
#include "net/match_flags.h"
#include "net/net_io.h"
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

// Bytes a slot's client sent that the server has not taken yet: in the kernel or in the slot's
// read buffer.
inline int slot_unread(int slot) { return queued_bytes(SlotTable[slot]) + slot_held_bytes(slot); }

// Waits until at least `n` bytes from the slot's client are waiting to be taken.
inline bool wait_slot_unread(int slot, int n, int ms = 2000) {
  return run_until([] {}, [&] { return slot_unread(slot) >= n; }, ms);
}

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

// What the tests' exchanges are given: the local player's byte, and whether to give up waiting
// (the program passes Escape there).
inline int &test_local_byte() {
  static int byte;
  return byte;
}
inline std::atomic<bool> &give_up_flag() {
  static std::atomic<bool> flag{false};
  return flag;
}
inline int test_local_input() { return test_local_byte(); }
inline bool test_give_up() { return give_up_flag().load(); }
inline ExchangeHooks test_hooks() { return {test_local_input, test_give_up}; }

// Gives up the exchange wait after `ms` unless stopped first, so a blocking exchange always ends.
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
      give_up_flag() = true;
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

// Clean network state before and after each test: no key held, no mode, no socket; the
// network's events shown as the program shows them.
class NetFixture : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    reset_session();
    release_keys();
    net_events_start();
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
    test_local_byte() = 0;
    give_up_flag() = false;
  }
};
