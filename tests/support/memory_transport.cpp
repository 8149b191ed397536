// Memory connections behind the socket layer's transport.
#include "memory_transport.h"

#include <cstring>

namespace {

// Handles far above any real socket, so a mix-up with one would show at once.
constexpr int FIRST_HANDLE = 1 << 20;

struct MemoryConnection {
  std::vector<uint8_t> to_program; // sent by the peer
  size_t received;                 // how much of it the program has received
  std::vector<uint8_t> to_peer;    // sent by the program, not yet taken
  bool peer_closed;
  bool peer_stopped_reading;
  bool program_closed;
};

MemoryConnection connections[MEMORY_CONNECTIONS];
bool forget_sends;

MemoryConnection *find(int handle) {
  int i = handle - FIRST_HANDLE;
  return (i >= 0 && i < MEMORY_CONNECTIONS) ? &connections[i] : nullptr;
}

int memory_receive(int handle, uint8_t *to, int n) {
  MemoryConnection *c = find(handle);
  if (!c || c->program_closed)
    return -1;
  size_t left = c->to_program.size() - c->received;
  if (left == 0)
    return c->peer_closed ? -1 : 0;
  size_t take = left < static_cast<size_t>(n) ? left : static_cast<size_t>(n);
  memcpy(to, c->to_program.data() + c->received, take);
  c->received += take;
  return static_cast<int>(take);
}

int memory_send(int handle, const uint8_t *data, int n) {
  MemoryConnection *c = find(handle);
  if (!c || c->program_closed || c->peer_stopped_reading)
    return -1;
  // As over TCP, bytes sent to a peer that has closed go out and are lost.
  if (!c->peer_closed && !forget_sends)
    c->to_peer.insert(c->to_peer.end(), data, data + n);
  return 0;
}

void memory_close(int handle) {
  if (MemoryConnection *c = find(handle))
    c->program_closed = true;
}

const NetTransport memory_transport = {memory_receive, memory_send, memory_close};

} // namespace

void memory_transport_start() {
  for (MemoryConnection &c : connections) {
    c.to_program.clear();
    c.received = 0;
    c.to_peer.clear();
    c.peer_closed = c.peer_stopped_reading = c.program_closed = false;
  }
  forget_sends = false;
  net_use_transport(&memory_transport);
}

void memory_forget_sends(bool on) { forget_sends = on; }

int memory_handle(int connection) { return FIRST_HANDLE + connection; }

void memory_peer_send(int connection, const uint8_t *data, size_t n) {
  MemoryConnection &c = connections[connection];
  if (!c.peer_closed)
    c.to_program.insert(c.to_program.end(), data, data + n);
}

std::vector<uint8_t> memory_peer_take(int connection) {
  std::vector<uint8_t> sent;
  sent.swap(connections[connection].to_peer);
  return sent;
}

void memory_peer_close(int connection) { connections[connection].peer_closed = true; }

void memory_peer_stop_reading(int connection) { connections[connection].peer_stopped_reading = true; }

size_t memory_peer_unreceived(int connection) {
  const MemoryConnection &c = connections[connection];
  return c.to_program.size() - c.received;
}

bool memory_closed_by_program(int connection) { return connections[connection].program_closed; }
