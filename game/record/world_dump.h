// The world written out as text, one block per frame, for replays and bug reports.
#pragma once

#include <cstdint>
#include <cstdio>

struct BITMAP;

// CRC-32 (zlib's) of an image's pixels as little-endian 32-bit words 0x00RRGGBB, row by row.
// A missing image gives the CRC of nothing, 0.
uint32_t image_crc(BITMAP *image);

// One block: the frame line (frame, cursor, players, next start point, the level and material
// images' CRCs), a line per worm slot below player_count, a line per live weapon object,
// particle and special object, then the sounds the world asked for since they were last
// cleared, in order. A record's line holds its fields as the record's field list has them
// (world/state_fields.h), but the worm's name and the pool's alive flag. Writes nothing else and
// clears nothing.
void write_world_dump(FILE *f);
