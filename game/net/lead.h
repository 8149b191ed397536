// The lead: how many inputs a client keeps in flight beyond the one the lock-step exchange asks
// for, so that its round trip hides behind it. With a lead of L the input read at exchange k plays
// at exchange k + 1 + L, on every peer alike: the lead changes only when a byte is sent, never what
// anybody plays, since every peer still plays exactly the InputFrames.
//
// L is the smallest number for which 1 + L exchanges cover the round trip and its recent spread,
// at most MAX_LEAD. It is raised at once (one more input, a copy of the last, per step) when the
// round trip grows or after a late InputFrame, so a burst of loss makes it grow instead of stalling
// the game again; and lowered (one send skipped) by at most one step in LEAD_LOWER_MS.
#pragma once

#include <cstdint>

constexpr int MAX_LEAD = 8;
constexpr int64_t LEAD_LOWER_MS = 5000;

// The lead for a round trip of `rtt_us` with a spread of `spread_us` when an exchange lasts
// `exchange_us` (two frames): 0 to MAX_LEAD.
int lead_for_round_trip(int64_t rtt_us, int64_t spread_us, int64_t exchange_us);

struct Lead {
  bool on;            // the server keeps inputs sent ahead; off, the lead stays 0
  int inputs;         // L, 0 to MAX_LEAD
  int64_t changed_at; // net_now_ms of the last change
};

// The inputs to send at this exchange, after its InputFrame came: 1 as the lock-step exchange
// does, more to raise the lead, 0 to lower it. `wanted` is lead_for_round_trip now; `late` says the
// InputFrame kept this exchange waiting.
int lead_sends(Lead &lead, int wanted, bool late, int64_t now_ms);
