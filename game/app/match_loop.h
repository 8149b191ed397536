// The match loop: lobby, match start, play frames, and leaving.
#pragma once

// Runs matches until the player leaves. Returns the exit status: 0 after Escape, 1 after a
// fatal error (its message shown and everything released).
int run_matches();
