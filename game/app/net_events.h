// Showing the network's events: log lines and the talk sound.
#pragma once

#include "net/net_io.h"

// The program's event sink: a chat line is logged as "%s: %s" with the talk sound, a departure
// as "%s has quit...", a lost server as "Connection to serv0r lost...".
void show_net_event(const NetEvent &event);
// Plugs show_net_event into the network.
void net_events_start();
