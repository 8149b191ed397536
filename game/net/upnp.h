// Asking the home router over UPnP IGD (miniupnpc) to forward the server's TCP and UDP port to
// this computer while the server runs, and to stop when it ends.
//
// The router is asked from a helper thread of this file alone, because discovery and every
// request block for up to seconds; the thread touches nothing else of the program (not the log,
// not the settings), and the main thread reads its outcome through upnp_status. What the two
// share is handed over under one mutex. A mapping is asked for with a lease of
// UPNP_LEASE_SECONDS (a router that takes only permanent ones gets one) and renewed at half of
// it, so a server that dies without removing it leaves it behind for an hour at most.
#pragma once

constexpr int UPNP_DISCOVER_MS = 2000;
constexpr int UPNP_LEASE_SECONDS = 3600;

enum class UpnpState {
  Off,       // not asked (UPnP=0, or no server)
  Asking,    // looking for the router, or asking it
  NoRouter,  // no router answered
  Refused,   // a router answered but would not forward the ports
  Forwarded, // both ports are forwarded here
};

struct UpnpStatus {
  UpnpState state;
  char external_address[16]; // the router's internet address, when it said ("" otherwise)
  char detail[96];           // why it refused, as the router or the library put it
};

// Starts asking for `port` (TCP and UDP), unless already started in this run.
void upnp_start(int port);
UpnpStatus upnp_status();
// Main thread: says the outcome in the log once, when it is known.
void upnp_step();
// Removes the mappings made and ends the helper (waits for it: a few seconds at most).
void upnp_stop();
