// Opening the sound device without the sound library's own chatter.
#pragma once

// install_sound with the platform's digital driver and MIDI autodetection, its lines on standard
// error held back (the sound library writes a screenful when a machine has no sound card).
// Without a device the game plays silently, and says once "No sound device: playing silently".
// Whether a device plays.
bool open_sound_device();
