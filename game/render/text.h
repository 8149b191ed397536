// Text in the 4x6 bitmap font.
#pragma once

struct BITMAP;

constexpr int GLYPH_WIDTH = 4;
constexpr int GLYPH_HEIGHT = 6;

// Draws `text` with the top-left of its first glyph at (x, y), clipped by the target.
// A byte's glyph is its value modulo 128; nothing is special about control characters.
void draw_text(BITMAP *target, const char *text, int x, int y);
// As draw_text, with the text centred on x: its left edge is x - 2 * length.
void draw_text_centered(BITMAP *target, const char *text, int x, int y);
