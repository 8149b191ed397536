// Host name and address look-up, and the text that shows them.
#include "host_info.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int local_host_name(std::string &name, std::string &why) {
  char buffer[256];
  if (gethostname(buffer, sizeof buffer) != 0) {
    why = strerror(errno);
    return 1;
  }
  buffer[sizeof buffer - 1] = 0; // a name that filled the buffer is not terminated
  name = buffer;
  return 0;
}

int ipv4_addresses(const std::string &host, std::vector<std::string> &addresses, std::string &why) {
  addresses.clear();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM; // one entry per address rather than one per socket type
  addrinfo *found = nullptr;
  int status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (status != 0) {
    why = gai_strerror(status);
    return 1;
  }
  for (addrinfo *a = found; a; a = a->ai_next) {
    if (a->ai_family != AF_INET || !a->ai_addr)
      continue;
    const unsigned char *b =
        reinterpret_cast<const unsigned char *>(&reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr.s_addr);
    addresses.push_back(std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
                        std::to_string(b[3]));
  }
  freeaddrinfo(found);
  return 0;
}

std::string ip_address_text(const std::string &host, const std::vector<std::string> &addresses) {
  std::string text = "Your PC is known as:\n\r" + host + "\r\n\r\n";
  for (const std::string &a : addresses)
    text += a + "\r\n";
  text += "\n\r\n\rIf more than one IP address is displayed, people joining this game should try each address in "
          "turn to connect. Usually they refer to an internet address and a LAN address. If a text name was also "
          "displayed, this should be ignored.";
  return text;
}

std::string for_display(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c)
      i++;
  }
  return out;
}
