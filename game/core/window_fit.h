// The game window's size and whether it fits a desktop: the game chooses its enlargement with
// these, and the launcher (which shares this header, as it links nothing of the game) offers
// only the sizes that fit.
#pragma once

#include "core/limits.h"

// The window at 1x: the 320x200 frame as it is (Stretch 0), or 640x480 (every other Stretch).
constexpr int PLAIN_WINDOW_W = 320;
constexpr int PLAIN_WINDOW_H = 200;
constexpr int STRETCHED_WINDOW_W = 640;
constexpr int STRETCHED_WINDOW_H = 480;
// Room a window needs on the desktop beside its picture: its frame, and a panel.
constexpr int WINDOW_ROOM_W = 32;
constexpr int WINDOW_ROOM_H = 96;

// The window's size at `scale` for a `Stretch`.
inline void game_window_size(int stretch, int scale, int &w, int &h) {
  w = (stretch != 0 ? STRETCHED_WINDOW_W : PLAIN_WINDOW_W) * scale;
  h = (stretch != 0 ? STRETCHED_WINDOW_H : PLAIN_WINDOW_H) * scale;
}

// Whether that window fits a desktop of `desktop_w` x `desktop_h` with room for its frame and a
// panel.
inline bool window_fits(int stretch, int scale, int desktop_w, int desktop_h) {
  int w = 0, h = 0;
  game_window_size(stretch, scale, w, h);
  return w + WINDOW_ROOM_W <= desktop_w && h + WINDOW_ROOM_H <= desktop_h;
}
