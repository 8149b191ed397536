// The game tick: control latches, the input exchange on odd frames, the worms' controls.
#pragma once

// Runs first in every frame. On a dedicated server it is only the exchange.
void game_tick();
