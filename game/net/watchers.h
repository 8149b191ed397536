// Watching live, the server's side: every server takes watchers on TCP port watch_port() (the
// game's port + 1), in the lobby and in play, up to MaxWatchers at once, and sends each the
// match as a recording (record/recording.h): the header as the game starts, then each exchange
// and departure as it completes, held back WatchDelay seconds when that is set. A watcher that
// joins late is sent the match so far first. Nothing of it touches the game's port or protocol.
//
// The stream, all text, one item per line; the three comment lines are the watch's own
// (core/watch_stream.h), and a recording reader skips them, so what a watcher receives is a
// recording:
//   the recording's header lines, then
//   "# watch: match"     the header is complete (every line before it is the whole header)
//   "quit SLOT", "exchange B0 B1 ..."   as the match goes on
//   "# watch: end"       the match is over (or the server leaves); the server then closes
//   "# watch: full"      the whole stream of a watcher beyond MaxWatchers, before the close
//
// A watcher never slows play: nothing here waits. The stream is kept once for all watchers; each
// is sent from where it stands, as much as its connection takes. One is dropped, with a line in
// the server's log, when it falls more than WATCHER_BEHIND_BYTES behind what was sent since it
// joined, when its connection takes nothing for WATCHER_STALL_MS while bytes wait for it, or when
// it sends anything at all (a watcher only listens).
#pragma once

#include "core/watch_stream.h"
#include "net/sockets.h"

#include <cstdint>

constexpr int WATCHER_BEHIND_BYTES = 64 * 1024;
// The kernel's send buffer per watcher: what a watcher that stops reading can hide in it.
constexpr int WATCHER_SOCKET_BYTES = 64 * 1024;
constexpr int WATCHER_STALL_MS = SEND_TIMEOUT_MS;

// Listens on the watch port (once a run; again after watchers_close), unless MaxWatchers is 0. A
// port that cannot be taken is reported once (a Watchers event) and the server plays on.
void watchers_open();
// A new match's stream, empty: what the match before sent is forgotten. Watchers already waiting
// (joined in the lobby) stay and are sent it from its start.
void watchers_begin_match();
// Appends `length` bytes of the stream, released to the watchers once game.frame_counter reaches
// `release_frame` (at once when it has). Releases keep the order of the appends.
void watchers_append(const char *text, int length, int32_t release_frame);
// Once a frame, in the lobby and in play: accepts waiting watchers, releases what is due, sends
// each watcher what its connection takes, and drops those that must go.
void watchers_service();
// The match is over: everything appended is released, "# watch: end" follows, each watcher is
// sent what its connection takes now and is closed.
void watchers_end_match();
// As watchers_end_match, then the listening socket closed.
void watchers_close();

// Whether a watcher that connects now would be taken (the LAN answer says so).
bool watchers_take_more();
int watchers_count();
// A connection accepted on the watch port from `who` (a dotted address), taken as a watcher or,
// beyond MaxWatchers, refused. Tests hand it one end of a socket pair.
void watchers_admit(int fd, const char *who);

// Everything closed and forgotten, as at program start.
void watchers_reset();
