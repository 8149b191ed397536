// The sounds the world asks for during a frame, in the order it asks. The world never touches a
// sound device: the program plays the list after the update, a replay writes it out.
#pragma once

#include <cstdint>

// More sounds than this in one frame are not kept (nobody could hear them apart anyway).
constexpr int MAX_SOUND_REQUESTS = 1024;

struct SoundRequest {
  int32_t number; // sound number as the content names it; the bank may not hold it
  int32_t volume; // 0 to 255
};

// Asks for a sound at full volume (255) or at `volume`.
void world_sound(int number);
void world_sound_volume(int number, int volume);

int sound_request_count();
const SoundRequest &sound_request(int index);
// Requests dropped since the last clear because the list was full.
int sound_requests_dropped();
void clear_sound_requests();
