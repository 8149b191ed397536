// The world updates that follow the tick in every frame, in their fixed order.
#pragma once

// Weapon-object events, particle events, special-object expiry, respawning and reloading,
// weapon-object motion, particle motion, worm motion with ropes, gravity.
void world_update();
