// Special objects, holes, damage and digging.
#include "world/specials.h"

int spawn_special_object(int, int, int, int, int) { return 0; }

void expire_special_objects() {}

void cut_hole(int, int, int) {}

void damage(int, int, int, int, int, int) {}

void dig(Worm &) {}
