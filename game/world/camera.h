// The local worm's camera: its two random draws every frame, and where the view goes.
#pragma once

// Makes the camera's two draws (always, so every peer draws alike) and moves the local worm's
// view: onto its worm while alive, gliding to the next start point while dead.
void update_camera();
