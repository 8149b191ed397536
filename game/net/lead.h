// The lead: how many inputs a client keeps in flight beyond the one the lock-step exchange asks
// for, so that its round trip hides behind it. With a lead of L the input read at exchange k plays
// at exchange k + 1 + L, on every peer alike: the lead changes only when a byte is sent, never what
// anybody plays, since every peer still plays exactly the InputFrames.
//
// L is the smallest number for which 1 + L exchanges cover the route's round trip and its recent
// spread, at most MAX_LEAD. The client's own wait between a frame's arrival and its exchange needs
// no cover: when the inputs come a little late the server's exchanges wait for them, the frames
// leave that much later and the client's wait shrinks by as much, at the full pace.
//
// It is raised at once (one more input, a copy of the last, per step) when the round trip asks for
// more, or when a late InputFrame follows a loss of one of this client's own inputs (the kernel
// resent a segment of it), so a burst of loss makes it grow instead of stalling the game again. A
// frame late for another reason (lost on its way here, another player's input lost) is not one a
// longer lead of this client's would have hidden, and raising for it would only add lag. It comes
// down one step (one send skipped) when the round trip asks for less and it has not changed for
// LEAD_HOLD_MS, so that a single loss costs no lasting lag.
#pragma once

#include "net/round_trip.h"

#include <cstdint>

constexpr int MAX_LEAD = 8;
// After a change the lead stays at least this long: a second late frame within it is a burst.
constexpr int64_t LEAD_HOLD_MS = 500;
// A late frame within this long of a loss of the client's own input counts as that loss's: the
// stall lasts until the resent input came, at most a retransmission time-out and a round trip.
constexpr int64_t LOSS_STALL_MS = 1000;
// After a loss of its own input the lead stays at least 1 this long. With no input in flight
// behind it, a lost segment is found only by TCP's retransmission time-out (about 300 ms at small
// round trips); with one, the next segment's acknowledgement reports it within about a round trip
// and an exchange.
constexpr int64_t LOSS_MEMORY_MS = 10000;
// How far the smoothed round trip must pass what the lead covers, beyond twice its deviation,
// before it counts as the route's own (see lead_round_trip_us).
constexpr int64_t ROUTE_MARGIN_US = 1000;

// The lead for a round trip of `rtt_us` with a spread of `spread_us` when an exchange lasts
// `exchange_us` (two frames): 0 to MAX_LEAD.
int lead_for_round_trip(int64_t rtt_us, int64_t spread_us, int64_t exchange_us);

struct Lead {
  bool on;              // the server keeps inputs sent ahead; off, the lead stays 0
  int inputs;           // L, 0 to MAX_LEAD
  int64_t changed_at;   // net_now_ms of the last change
  int64_t lost_at = -1; // net_now_ms when the kernel last resent one of the client's inputs; -1 never
  int64_t route_us = 0; // the round trip of a route that grew beyond the lead; 0 none
};

// The round trip the lead is to cover, from the kernel's figures for the game connection.
//
// The smoothed figure is no measure of the route: each of the client's segments waits at the
// server's kernel for the next InputFrame to carry its acknowledgement, up to an exchange, so it
// reads up to an exchange high. The lowest figure the connection has seen is the route's, but it
// never rises. The smoothed figure holds no such wait only when the server waits for this client's
// input, which is when the route has grown beyond what the lead covers; and then it passes the
// lead's cover (1 + L exchanges, which bound it otherwise). So such a figure is taken as the route's
// (kept in lead.route_us, and lowered whenever the smoothed figure is lower); otherwise the lowest.
int64_t lead_round_trip_us(Lead &lead, const RoundTrip &rt, int64_t exchange_us);

// The inputs to send at this exchange, after its InputFrame came: 1 as the lock-step exchange
// does, more to raise the lead, 0 to lower it. `wanted` is the lead the round trip asks for now;
// `late` says the InputFrame kept this exchange waiting; `resent` that the kernel resent one of the
// client's segments since the exchange before.
int lead_sends(Lead &lead, int wanted, bool late, bool resent, int64_t now_ms);
