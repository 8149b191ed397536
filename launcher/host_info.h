// This computer's name and the IPv4 addresses of its network interfaces.
#pragma once

#include <string>
#include <vector>

// Result 0 on success, 1 on failure (`why` then says what failed).
int local_host_name(std::string &name, std::string &why);

// One network interface as the launcher uses it.
struct NetInterface {
  bool up = false;
  bool loopback = false;
  std::vector<std::string> ipv4;       // its IPv4 addresses, dotted, in the system's order
  std::vector<std::string> broadcasts; // the broadcast addresses of those that have one
};
// The system's interfaces (no host-name look-up involved).
std::vector<NetInterface> network_interfaces();

// The addresses others can reach this computer at: every IPv4 address of an interface that is
// up and not loopback; only when there is none, the loopback addresses.
std::vector<std::string> addresses_to_show(const std::vector<NetInterface> &interfaces);
// Where a LAN query goes: the limited broadcast 255.255.255.255, the broadcast address of every
// interface that is up and not loopback, and 127.0.0.1 for a game on this computer; each once.
std::vector<std::string> lan_query_addresses(const std::vector<NetInterface> &interfaces);
// Every IPv4 address of this computer, whatever the interface's state.
std::vector<std::string> own_addresses(const std::vector<NetInterface> &interfaces);

// The "Your IP address" text, with its line ends exactly as they are put together.
std::string ip_address_text(const std::string &host, const std::vector<std::string> &addresses);
// The same text for showing: each pair CR LF or LF CR, and any lone CR or LF, is one line break.
std::string for_display(const std::string &text);
