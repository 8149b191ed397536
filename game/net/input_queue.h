// The inputs a client sent ahead: a server holds up to INPUT_QUEUE_BYTES Input bytes per client
// slot, oldest first, and each exchange takes the oldest. A client that follows the lock-step
// exchange alone never has more than one held, so for it nothing changes.
#pragma once

#include <cstdint>

constexpr int INPUT_QUEUE_BYTES = 16;

struct InputQueue {
  uint8_t bytes[INPUT_QUEUE_BYTES];
  int first; // index of the oldest
  int count; // 0 to INPUT_QUEUE_BYTES
};

// Appends `byte`; false (dropping it) when the queue is full.
bool input_queue_push(InputQueue &q, uint8_t byte);
// Takes the oldest byte: 0 to 255, or -1 when the queue is empty.
int input_queue_pop(InputQueue &q);
