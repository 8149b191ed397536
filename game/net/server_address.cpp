// Reading "HOST[:PORT]".
#include "net/server_address.h"

#include "net/sockets.h"

#include <cstring>

AddressProblem parse_server_address(const char *text, ServerAddress &out, int default_port) {
  out.host[0] = 0;
  out.port = default_port;
  if (!text || !text[0])
    return AddressProblem::Empty;
  const char *colon = strchr(text, ':');
  // Two colons, or a bracketed host, can only be IPv6: no IPv4 address or host name has them.
  if (text[0] == '[' || (colon && strchr(colon + 1, ':')))
    return AddressProblem::Ipv6;
  size_t host_length = colon ? static_cast<size_t>(colon - text) : strlen(text);
  // ":2778" ends here: a missing host is reported before the port is looked at.
  if (host_length == 0)
    return AddressProblem::Empty;
  // The cut keeps 255 bytes and the terminator; a port is still found, since the colon was sought
  // in `text`, not in the copy.
  if (host_length >= SERVER_HOST_BYTES)
    host_length = SERVER_HOST_BYTES - 1; // a longer argument is cut, as ever
  memcpy(out.host, text, host_length);
  out.host[host_length] = 0;
  if (!colon)
    return AddressProblem::None;
  const char *digits = colon + 1;
  long port = 0;
  int n = 0;
  // A sixth digit is refused before it is added, so `port` stays at 99999 or less and cannot
  // overflow; "002778" fails too, as leading zeros count.
  for (; digits[n]; n++) {
    if (digits[n] < '0' || digits[n] > '9' || n >= 5)
      return AddressProblem::BadPort;
    port = port * 10 + (digits[n] - '0');
  }
  if (n == 0 || port < 1 || port > 65535)
    return AddressProblem::BadPort;
  out.port = static_cast<int>(port);
  return AddressProblem::None;
}

const char *address_problem_message(AddressProblem problem) {
  switch (problem) {
  case AddressProblem::Ipv6:
    return "Cannot join an IPv6 address: the game plays over IPv4 only\n";
  case AddressProblem::BadPort:
    return "Error connecting to serv0r: the port after ':' must be 1 to 65535\n";
  // Empty gets null just as None does, so null alone does not mean the address was accepted.
  default:
    return nullptr;
  }
}
