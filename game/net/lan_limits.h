// LAN discovery's answer limit per sender: besides the overall limit (lan.h), each source address
// has a small bucket of its own, so that one sender, however fast it asks, cannot spend the
// answers every other launcher on the network is waiting for. An ordinary launcher asks about
// three times a second (the broadcast address, its interface's broadcast, loopback) and is always
// answered.
#pragma once

#include <cstdint>

constexpr int LAN_SOURCE_ANSWER_BURST = 4;
constexpr int LAN_SOURCE_ANSWER_REFILL_MS = 250;
// In any second, the most answers one source address gets.
constexpr int LAN_SOURCE_ANSWERS_PER_SECOND = 8;
static_assert(LAN_SOURCE_ANSWER_BURST + 1000 / LAN_SOURCE_ANSWER_REFILL_MS == LAN_SOURCE_ANSWERS_PER_SECOND);
// Senders remembered at once. A new one takes the place of the one whose bucket is fullest (one
// that is full is as good as forgotten), so made-up senders can only be answered as new ones are,
// within the overall limit.
constexpr int LAN_SOURCES = 64;

// Whether the sender at `address` (network byte order) may have one more answer at `now_ms`;
// when it may, the answer is counted against its bucket.
bool lan_source_allowed(uint32_t address, int64_t now_ms);
// Forgets every sender.
void lan_limits_reset();
