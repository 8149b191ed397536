// Choosing and following the lead.
#include "net/lead.h"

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

int lead_sends(Lead &lead, int wanted, bool late, int64_t now_ms) {
  if (!lead.on)
    return 1;
  if (wanted < 0)
    wanted = 0;
  if (late && wanted < lead.inputs + 1)
    wanted = lead.inputs + 1;
  if (wanted > MAX_LEAD)
    wanted = MAX_LEAD;
  if (wanted > lead.inputs) {
    int sends = 1 + wanted - lead.inputs;
    lead.inputs = wanted;
    lead.changed_at = now_ms;
    return sends;
  }
  if (wanted < lead.inputs && now_ms - lead.changed_at >= LEAD_LOWER_MS) {
    lead.inputs--;
    lead.changed_at = now_ms;
    return 0;
  }
  return 1;
}
