// The local worm's camera.
#include "world/camera.h"

void update_camera() {}
