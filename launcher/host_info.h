// This computer's name and IPv4 addresses, from the system's own look-up.
#pragma once

#include <string>
#include <vector>

// Results 0 on success, 1 on failure (`why` then says what failed).
int local_host_name(std::string &name, std::string &why);
int ipv4_addresses(const std::string &host, std::vector<std::string> &addresses, std::string &why);

// The "Your IP address" text, with its line ends exactly as they are put together.
std::string ip_address_text(const std::string &host, const std::vector<std::string> &addresses);
// The same text for showing: each pair CR LF or LF CR, and any lone CR or LF, is one line break.
std::string for_display(const std::string &text);
