// Each worm's controls in the tick: walking and digging, aiming, the rope keys, weapon change
// and firing.
#pragma once

// Steps every present, living worm's controls, in slot order.
void apply_worm_controls();
