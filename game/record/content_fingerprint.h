// A fingerprint of everything loaded that the world's course depends on, so that a recording can
// say what it needs and a replay can refuse content that would quietly play another match.
#pragma once

#include <cstdint>

// CRC-32s (zlib's) of the values in force, each part over little-endian 32-bit words:
//   definitions  the three counts, then every loaded weapon, object and special definition's
//                keys in table order (names, which only the log shows, left out)
//   rules        every single-valued rule, the world's settings (FriendlyFire, InstantReload,
//                GameType, Teamplay) and the hole stamps' pixels
//   level        size, forces and start points, and the level and material images' pixels
// `all` is the CRC of the three parts, in that order. Sounds and pictures the world never reads
// are not in it, nor anything of the player file but the definitions it may override.
struct ContentFingerprint {
  uint32_t all;
  uint32_t definitions;
  uint32_t rules;
  uint32_t level;
};

inline bool operator==(const ContentFingerprint &a, const ContentFingerprint &b) {
  return a.all == b.all && a.definitions == b.definitions && a.rules == b.rules && a.level == b.level;
}

// The fingerprint of what is loaded now (content, settings, hole stamps and the level).
ContentFingerprint content_fingerprint();

// Which parts differ, as words for a message ("the definitions and the level"); "" when equal.
// `out` needs at most 40 bytes.
void fingerprint_difference(const ContentFingerprint &a, const ContentFingerprint &b, char *out, int out_size);
