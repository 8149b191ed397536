// How long an exchange has waited for each player's input, and the stalls (waits of over a
// second) each player made in the last minute: what a server drops a player by. Only the wait for
// the input counts, whatever else the player sends, so no message can keep a silent player in.
//
// A player is dropped when
//   - one wait has lacked its input for InputTimeout seconds; the time in which whole messages it
//     sent ahead of the input (a chat burst) are still being relayed does not count, as the input
//     may be among them, but such relaying stretches one wait by at most STALL_BUDGET_MS;
//   - or it stalls the game again and again: once it made a stall in the last STALL_WINDOW_MS,
//     its stalls there and the current one may add up to STALL_BUDGET_MS at most. The first stall
//     of a minute is bounded by InputTimeout alone, so a link that froze once may still come back.
// The round trip of a far player is no stall: a client that sends ahead hides it, and a wait of
// less than STALL_MS is never counted.
#pragma once

#include <cstdint>

constexpr int64_t STALL_MS = 1000;
constexpr int64_t STALL_WINDOW_MS = 60000;
constexpr int64_t STALL_BUDGET_MS = 10000;
// Stalls last over STALL_MS each, so a window holds fewer than this.
constexpr int STALL_RECORDS = 64;
static_assert(STALL_RECORDS * STALL_MS > STALL_WINDOW_MS, "the ring must hold every stall of a window");

struct Stall {
  int64_t ended_at; // net_now_ms
  int64_t length;   // ms
};

struct PlayerWait {
  int64_t quiet; // ms of this wait without the input, relaying left out
  int64_t total; // ms of this wait
  Stall stalls[STALL_RECORDS];
  int next; // where the next stall goes in the ring
};

// A new exchange: nothing waited yet (the stalls stay).
void wait_begin(PlayerWait &w);
// `elapsed` ms more of waiting for this player's input; `relaying` when whole messages from it were
// still waiting to be handled, ahead of where its input may be.
void wait_step(PlayerWait &w, int64_t elapsed, bool relaying);
// The wait ended at `now` (its input came, or the exchange completed): a stall is remembered.
void wait_end(PlayerWait &w, int64_t now);
// Whether the player is to be dropped at `now`, with InputTimeout `timeout_ms` (0 or less: never).
bool wait_drops(const PlayerWait &w, int64_t now, int64_t timeout_ms);
// The stalls of the window ending at `now`, in ms.
int64_t stalls_within_window(const PlayerWait &w, int64_t now);
