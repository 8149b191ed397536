// The sounds the world asks for during a frame, in the order it asks. The world never touches a
// sound device: the program plays the list after the update, a replay writes it out.
#pragma once

#include <cstdint>

// More sounds than this in one frame are not kept: the first ones asked for stay, the rest are
// counted as dropped. No fixed size could hold every frame. Each explosion asks for one sound and
// one per worm its blast hurts (9); each hit of a worm asks for one. One frame can thus ask for up
// to 8 (firing or rope) + 512 x (18 + 8 x weapon PhysicsLoop) + 2048 x 18 + 8 x 11 (respawns and
// reloads) + 2048 x 98 x object PhysicsLoop (a particle whose shrapnel refills its own slot
// explodes again in the same step): 250976 with PhysicsLoop 1, and the steps are the content's.
// Dropping is safe for lock-step: the list is not world state, the world never reads it back, and
// every peer drops the same requests. What a drop can change is only which of that frame's sounds
// hold the sound library's voices: it keeps at most 256 samples at once and mixes at most 64, so
// such a frame asks for four times more than it can hold anyway.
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
