// A worm moved as the world moves it, alone in the level and with nothing but its keys: a
// computer player tries a walk, a jump, a fall or a swing on its rope here before it counts on
// it. The model reads the level's material and the rules and nothing of the world's state; it
// writes only itself. Its hook grips material and the level's edges but never another worm.
#pragma once

#include "world/game_state.h"

#include <cstdint>

// Input bits as the input byte carries them (named apart from Allegro's KEY_ macros, which
// name keyboard keys).
constexpr int PRESS_JUMP = 1 << CTRL_JUMP;
constexpr int PRESS_FIRE = 1 << CTRL_FIRE;
constexpr int PRESS_CHANGE = 1 << CTRL_CHANGE;
constexpr int PRESS_LEFT = 1 << CTRL_LEFT;
constexpr int PRESS_RIGHT = 1 << CTRL_RIGHT;
constexpr int PRESS_UP = 1 << CTRL_UP;
constexpr int PRESS_DOWN = 1 << CTRL_DOWN;

// The walking key for a direction (-1 left, 1 right; 0 none).
inline int walk_key(int dir) { return dir < 0 ? PRESS_LEFT : (dir > 0 ? PRESS_RIGHT : 0); }

// Hook steps a frame that the model follows at most: a modder's PhysicsLoop of millions would
// otherwise stall the server for every try. Below this the model moves the hook as the world does.
constexpr int MODEL_HOOK_STEPS = 8;

struct ModelWorm {
  Worm w;        // the world's record; only the motion and rope fields are used
  int32_t frame; // the model's own frame count: odd frames take the keys, as an exchange does
};

// The model at rest (or moving at vx) with its point at pixel (px, py), facing `dir`, aim AIM_LEVEL
// and no rope; its next frame is an exchange's.
void model_place(ModelWorm &m, int px, int py, int dir, int32_t vx);
// One frame with `input` held (taken on the exchange's frames, as the world takes it).
void model_frame(ModelWorm &m, int input);
// The two frames of one exchange with `input`: keys change only here, as a player's do.
void model_exchange(ModelWorm &m, int input);
