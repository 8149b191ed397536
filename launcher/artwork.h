// The launcher's own picture and icon, drawn by code.
#pragma once

#include <QImage>

// The main menu's picture: a worm on a rope above a dug-out field, `width` x `height` pixels.
QImage draw_menu_picture(int width, int height);
// The icon: the worm's head in a rounded square, `size` x `size` pixels with transparent corners.
QImage draw_icon(int size);
