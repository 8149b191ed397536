// The per-sender buckets of LAN discovery's answers.
#include "net/lan_limits.h"

namespace {

// Rations answers with a fixed table of token buckets, one per sender address. A request finds or
// claims a slot, refills it for the time passed, then spends a token or is refused. The table
// outlives each call, so the times passed in must come from one clock.
struct Source {
  bool used;
  uint32_t address;
  int tokens;
  int64_t refilled_at; // when the bucket last gained a token, or was found full
};

Source sources[LAN_SOURCES];

// The bucket as it stands at `now_ms`.
void refill(Source &s, int64_t now_ms) {
  if (now_ms <= s.refilled_at)
    return;
  int64_t gained = (now_ms - s.refilled_at) / LAN_SOURCE_ANSWER_REFILL_MS;
  if (s.tokens + gained >= LAN_SOURCE_ANSWER_BURST) {
    s.tokens = LAN_SOURCE_ANSWER_BURST;
    s.refilled_at = now_ms;
  } else {
    s.tokens += static_cast<int>(gained);
    // Whole refills only, the remainder stays: from an empty bucket, 600 ms gains 2 tokens and
    // moves the time on by 500.
    s.refilled_at += gained * LAN_SOURCE_ANSWER_REFILL_MS;
  }
}

Source &source_of(uint32_t address, int64_t now_ms) {
  Source *fullest = nullptr;
  for (Source &s : sources) {
    if (s.used && s.address == address)
      return s;
    if (!s.used) {
      if (!fullest || fullest->used)
        fullest = &s;
      // No early exit on a free slot, as the address may sit in a later one.
      continue;
    }
    refill(s, now_ms);
    // Among equally full buckets the one with the older refill time gives way.
    if (!fullest || (fullest->used && (s.tokens > fullest->tokens ||
                                       (s.tokens == fullest->tokens && s.refilled_at < fullest->refilled_at))))
      fullest = &s;
  }
  *fullest = Source{true, address, LAN_SOURCE_ANSWER_BURST, now_ms};
  return *fullest;
}

} // namespace

bool lan_source_allowed(uint32_t address, int64_t now_ms) {
  Source &s = source_of(address, now_ms);
  refill(s, now_ms);
  if (s.tokens == 0)
    return false;
  s.tokens--;
  return true;
}

void lan_limits_reset() {
  for (Source &s : sources)
    s = Source{};
}
