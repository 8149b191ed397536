// Handing network events to the program's sink.
#include "net/net_io.h"

#include "core/clock.h"

#include <cstring>

namespace {

// Three pointers set by the program link it to the network code, which calls them directly; a null
// one drops the event, skips the hook or selects the monotonic clock.
void (*event_sink)(const NetEvent &event);
int64_t (*clock_ms)();
void (*start_hook)();

void copy_field(char *to, int size, const char *from) {
  int i = 0;
  if (from)
    for (; i < size - 1 && from[i]; i++)
      to[i] = from[i];
  // i is at most size - 1 here, so an overlong text is cut and a null one becomes empty.
  to[i] = 0;
}

} // namespace

void net_set_event_sink(void (*sink)(const NetEvent &event)) { event_sink = sink; }

void net_report(NetEventKind kind, int slot, const char *name, const char *text) {
  if (!event_sink)
    return;
  NetEvent e;
  e.kind = kind;
  e.slot = slot;
  copy_field(e.name, sizeof e.name, name);
  copy_field(e.text, sizeof e.text, text);
  // The event lives on this stack frame, so a sink that keeps it must copy it.
  event_sink(e);
}

void net_use_clock(int64_t (*now_ms)()) { clock_ms = now_ms; }

int64_t net_now_ms() { return clock_ms ? clock_ms() : monotonic_ms(); }

void net_set_start_hook(void (*hook)()) { start_hook = hook; }

void net_run_start_hook() {
  if (start_hook)
    start_hook();
}
