// The heads-up display.
#include "render/hud.h"

void draw_hud() {}
