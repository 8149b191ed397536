// What this peer alone sees of the world: which worm is its own, each worm's view and zoom
// window, the flash, the shake and the automatic screenshot.
//
// Peers differ here (each follows its own worm), so nothing of it is digested and nothing in the
// shared world may ever be computed from it. The world writes the view-facing decisions it makes
// while it updates (an explosion in view flashes, a death in view is photographed, a guided
// projectile takes the zoom window); drawing and the screenshot read them.
#pragma once

#include "core/limits.h"

#include <cstdint>

struct WormView {
  int32_t camera_x, camera_y; // level pixel of the 320x150 view's top-left corner
  int32_t zoom_x, zoom_y;     // level pixel of the 49x49 zoom window's top-left corner
  int8_t zoom_on_object;      // this frame the zoom window follows the worm's own projectile
};

struct ViewState {
  int32_t local_slot; // the worm this peer controls and shows
  WormView worms[MAX_PLAYERS];
  int32_t flash_until;        // frame until which the white flash is drawn
  int32_t shake_until;        // frame until which the view shakes
  int32_t auto_screenshot_at; // frame of the automatic screenshot; -1 none
};

extern ViewState view;

// Back to the program-start state: everything zero.
void reset_view_state();

// The local worm's slot, kept within the eight worms whatever the record says.
inline int local_slot_index() { return view.local_slot >= 0 && view.local_slot < MAX_PLAYERS ? view.local_slot : 0; }
