// Choosing and following the lead.
#include "net/lead.h"

// Sizes the number of inputs kept in flight and decides how many to send at each exchange. One
// function turns a time to cover into a lead, one picks the round trip to cover, and one steps the
// Lead towards the wanted value, with the Lead carrying state between exchanges. Division rounds
// up: 55000 us over exchanges of 33333 us takes 2, so the lead is 1.
int lead_for_round_trip(int64_t rtt_us, int64_t spread_us, int64_t exchange_us) {
  if (exchange_us <= 0)
    return 0;
  int64_t cover = (rtt_us > 0 ? rtt_us : 0) + (spread_us > 0 ? spread_us : 0);
  // The smallest L with (1 + L) * exchange >= cover.
  int64_t exchanges = (cover + exchange_us - 1) / exchange_us;
  int64_t lead = exchanges - 1;
  if (lead < 0)
    return 0;
  return lead > MAX_LEAD ? MAX_LEAD : static_cast<int>(lead);
}

int64_t lead_round_trip_us(Lead &lead, const RoundTrip &rt, int64_t exchange_us) {
  int64_t smoothed = rt.rtt_us;
  int64_t covered = (1 + static_cast<int64_t>(lead.inputs)) * exchange_us;
  // With a lead of 1, exchanges of 33333 us and a deviation of 2000 us, the figure must pass 66666
  // + 4000 + 1000 = 71666 us.
  if (smoothed > covered + 2 * static_cast<int64_t>(rt.rttvar_us) + ROUTE_MARGIN_US)
    lead.route_us = smoothed;
  else if (lead.route_us > smoothed)
    lead.route_us = smoothed; // the route has come back (part of the way)
  int64_t lowest = rt.min_rtt_us > 0 && rt.min_rtt_us < smoothed ? rt.min_rtt_us : smoothed;
  return lead.route_us > lowest ? lead.route_us : lowest;
}

int lead_sends(Lead &lead, int wanted, bool late, bool resent, int64_t now_ms) {
  if (!lead.on)
    return 1;
  if (wanted < 0)
    wanted = 0;
  if (resent)
    lead.lost_at = now_ms;
  bool lost = lead.lost_at >= 0;
  // Relative to the current lead, so each late frame in a burst adds one more, up to the cap
  // below.
  if (late && lost && now_ms - lead.lost_at <= LOSS_STALL_MS && wanted < lead.inputs + 1)
    wanted = lead.inputs + 1;
  if (lost && now_ms - lead.lost_at < LOSS_MEMORY_MS && wanted < 1)
    wanted = 1;
  if (wanted > MAX_LEAD)
    wanted = MAX_LEAD;
  if (wanted > lead.inputs) {
    // The usual input plus one per step raised: from 1 to 3 sends 3.
    int sends = 1 + wanted - lead.inputs;
    lead.inputs = wanted;
    lead.changed_at = now_ms;
    return sends;
  }
  if (wanted < lead.inputs && now_ms - lead.changed_at >= LEAD_HOLD_MS) {
    lead.inputs--;
    lead.changed_at = now_ms;
    return 0;
  }
  return 1;
}
