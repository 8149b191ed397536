// This peer's own view of the world.
#include "world/view_state.h"

ViewState view;

void reset_view_state() { view = ViewState{}; }
