// The router's port forwarding over UPnP IGD, asked for from a helper thread.
#include "net/upnp.h"

#include "core/message_log.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr const char *PROTOCOLS[] = {"TCP", "UDP"};
constexpr int ONLY_PERMANENT_LEASES = 725; // the router's error for a lease other than 0

// What the helper and the main thread share, each read and written only with `lock` held: the
// stop flag, the outcome, which helper is the current one and whether it is still discovering.
// The helper gets its port as an argument and never writes the log (which is the main thread's
// alone): upnp_step says the outcome from the main thread.
std::mutex lock;
std::condition_variable wake;
bool stopping;
UpnpStatus status = {UpnpState::Off, "", ""};
// A helper still looking for the router is let go rather than waited for when the server ends
// (it then maps nothing); the generation keeps a helper let go from writing a later one's status.
int generation;
bool discovering;

// The main thread's alone.
std::thread helper;
bool shown; // the outcome is in the log
int asked_port;

void set_status_locked(UpnpState state, const char *external, const char *detail) {
  status.state = state;
  snprintf(status.external_address, sizeof status.external_address, "%s", external ? external : "");
  snprintf(status.detail, sizeof status.detail, "%s", detail ? detail : "");
}

thread_local int my_generation;

void set_status(UpnpState state, const char *external, const char *detail) {
  std::lock_guard<std::mutex> hold(lock);
  if (my_generation == generation)
    set_status_locked(state, external, detail);
}

struct Router {
  UPNPUrls urls = {};
  IGDdatas data = {};
  char own_address[64] = "";
};

// 0, or the router's error code (the library's own codes are below 0).
int forward(const Router &r, const char *port, const char *protocol, char *lease) {
  int e = UPNP_AddPortMapping(r.urls.controlURL, r.data.first.servicetype, port, port, r.own_address, "Grubo!",
                              protocol, nullptr, lease);
  if (e == ONLY_PERMANENT_LEASES) {
    snprintf(lease, 8, "0");
    e = UPNP_AddPortMapping(r.urls.controlURL, r.data.first.servicetype, port, port, r.own_address, "Grubo!", protocol,
                            nullptr, lease);
  }
  return e;
}

void unforward(const Router &r, const char *port, int protocols) {
  for (int i = 0; i < protocols; i++)
    UPNP_DeletePortMapping(r.urls.controlURL, r.data.first.servicetype, port, PROTOCOLS[i], nullptr);
}

// Waits until asked to stop or `seconds` have passed: true when asked to stop.
bool wait_for_stop(int seconds) {
  std::unique_lock<std::mutex> hold(lock);
  return wake.wait_for(hold, std::chrono::seconds(seconds), [] { return stopping; });
}

// Whether this helper is to stop (or has been let go).
bool stop_asked() {
  std::lock_guard<std::mutex> hold(lock);
  return stopping || my_generation != generation;
}

void ask_router(int tcp_port) {
  int error = 0;
  UPNPDev *devices = upnpDiscover(UPNP_DISCOVER_MS, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
  {
    std::lock_guard<std::mutex> hold(lock);
    if (my_generation == generation)
      discovering = false;
  }
  if (stop_asked()) {
    freeUPNPDevlist(devices);
    return;
  }
  Router r;
  int found = devices ? UPNP_GetValidIGD(devices, &r.urls, &r.data, r.own_address, sizeof r.own_address) : 0;
  freeUPNPDevlist(devices);
  if (found != 1) {
    if (found == 2)
      set_status(UpnpState::Refused, nullptr, "the router is not connected to the internet");
    else
      set_status(UpnpState::NoRouter, nullptr, nullptr);
    if (found)
      FreeUPNPUrls(&r.urls);
    return;
  }
  char external[40] = "";
  if (UPNP_GetExternalIPAddress(r.urls.controlURL, r.data.first.servicetype, external) != UPNPCOMMAND_SUCCESS)
    external[0] = 0;
  char port[8];
  snprintf(port, sizeof port, "%d", tcp_port);
  char lease[8];
  snprintf(lease, sizeof lease, "%d", UPNP_LEASE_SECONDS);
  int done = 0;
  for (; done < 2; done++) {
    int e = forward(r, port, PROTOCOLS[done], lease);
    if (e != UPNPCOMMAND_SUCCESS) {
      char why[96];
      snprintf(why, sizeof why, "%s (%d)", strupnperror(e) ? strupnperror(e) : "error", e);
      unforward(r, port, done);
      set_status(UpnpState::Refused, external, why);
      FreeUPNPUrls(&r.urls);
      return;
    }
  }
  set_status(UpnpState::Forwarded, external, nullptr);
  // A permanent mapping needs no renewal; a leased one is renewed at half its time.
  int renew_s = strcmp(lease, "0") == 0 ? 24 * 3600 : UPNP_LEASE_SECONDS / 2;
  while (!wait_for_stop(renew_s)) {
    if (strcmp(lease, "0") != 0)
      for (const char *protocol : PROTOCOLS)
        forward(r, port, protocol, lease);
  }
  unforward(r, port, 2);
  FreeUPNPUrls(&r.urls);
}

void run(int tcp_port, int generation_of_this) {
  my_generation = generation_of_this;
  if (!stop_asked())
    ask_router(tcp_port);
}

} // namespace

void upnp_start(int port) {
  if (helper.joinable())
    return;
  int g;
  {
    std::lock_guard<std::mutex> hold(lock);
    stopping = false;
    discovering = true;
    g = ++generation;
    set_status_locked(UpnpState::Asking, nullptr, nullptr);
  }
  shown = false;
  asked_port = port;
  helper = std::thread(run, port, g);
}

UpnpStatus upnp_status() {
  std::lock_guard<std::mutex> hold(lock);
  return status;
}

void upnp_step() {
  if (shown)
    return;
  UpnpStatus s = upnp_status();
  switch (s.state) {
  case UpnpState::Off:
  case UpnpState::Asking:
    return;
  case UpnpState::NoRouter:
    log_print("UPnP: no router answered");
    break;
  case UpnpState::Refused:
    log_printf("UPnP: the router refused to forward TCP and UDP port %d: %s", asked_port, s.detail);
    break;
  case UpnpState::Forwarded:
    log_printf("UPnP: the router forwards TCP and UDP port %d to this computer from %s", asked_port,
               s.external_address[0] ? s.external_address : "its internet address");
    break;
  }
  shown = true;
}

void upnp_stop() {
  if (!helper.joinable())
    return;
  bool let_go;
  {
    std::lock_guard<std::mutex> hold(lock);
    stopping = true;
    let_go = discovering;
    if (let_go)
      generation++; // it maps nothing and says nothing from now on
    set_status_locked(UpnpState::Off, nullptr, nullptr);
  }
  wake.notify_all();
  if (let_go) {
    helper.detach();
  } else {
    helper.join();
    std::lock_guard<std::mutex> hold(lock);
    set_status_locked(UpnpState::Off, nullptr, nullptr);
  }
  shown = false;
}
