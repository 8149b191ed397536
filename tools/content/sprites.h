// Generators of the nine images beside the program.
#pragma once

#include "image.h"

#include <string>

Image make_worm_sheet();
Image make_crosshair();
Image make_fire_sheet();
Image make_weapons_sheet();
Image make_special_sheet();
Image make_holes_sheet();
Image make_font();
Image make_sniper();
Image make_loading();

// The worm sprite's aim direction of an aim frame, in degrees from straight down.
int aim_degrees(int aim_frame);

// Writes the nine images into `dir`/data/. Result 0, or 1 when a file cannot be written.
int write_images(const std::string &dir);
