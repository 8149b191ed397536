// The world's sound requests of one frame.
#include "world/sound_requests.h"

namespace {

// Requests append to a fixed array; clearing resets only the counters, so entries from count
// onward may be stale and are never handed out.
struct Requests {
  SoundRequest list[MAX_SOUND_REQUESTS];
  int count;
  int dropped;
};

Requests requests;

} // namespace

void world_sound(int number) { world_sound_volume(number, 255); }

void world_sound_volume(int number, int volume) {
  if (requests.count >= MAX_SOUND_REQUESTS) {
    requests.dropped++;
    return;
  }
  requests.list[requests.count++] = SoundRequest{number, volume};
}

int sound_request_count() { return requests.count; }

// An index outside the list yields number -1 at volume 0; a reference to a real entry changes once
// the list is cleared and refilled.
const SoundRequest &sound_request(int index) {
  static const SoundRequest none{-1, 0};
  return index >= 0 && index < requests.count ? requests.list[index] : none;
}

int sound_requests_dropped() { return requests.dropped; }

void clear_sound_requests() {
  requests.count = 0;
  requests.dropped = 0;
}
