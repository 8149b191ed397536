// Watching a match live ("Grubo! -watch HOST[:PORT]"): connects to a server's watch port, shows
// "waiting for the match to start" until the game starts there, runs the match so far undrawn
// ("catching up" on the progress line), then follows it live with the playback's keys
// (app/playback.h): it never runs past the live edge; a pause falls behind, and Space then goes on
// from there while End catches up with the edge. It checks its content against the match's
// fingerprint as playback does, says in one line when the server ends the match or the
// connection is lost (and may still be watched back), and records what it received like any match.
#pragma once

// Result 0 on leaving with Escape, or 1 after a fatal message (no connection, no room for another
// watcher, a stream that is no match, its level missing or its content other than ours).
int run_watch(const char *address);
