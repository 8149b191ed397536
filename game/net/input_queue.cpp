// A ring of early input bytes.
#include "net/input_queue.h"

// Keeps input bytes in arrival order in a fixed ring: a push writes at first + count, wrapped, so
// 14 and 3 give index 1.
bool input_queue_push(InputQueue &q, uint8_t byte) {
  if (q.count < 0 || q.count >= INPUT_QUEUE_BYTES)
    return false;
  q.bytes[(q.first + q.count) % INPUT_QUEUE_BYTES] = byte;
  q.count++;
  return true;
}

int input_queue_pop(InputQueue &q) {
  if (q.count <= 0)
    return -1;
  int byte = q.bytes[q.first];
  q.first = (q.first + 1) % INPUT_QUEUE_BYTES;
  q.count--;
  return byte;
}
