// The host name, the interfaces' addresses, and the text that shows them.
#include "host_info.h"

#include <QNetworkInterface>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Collects the host name and the network interfaces' IPv4 addresses and turns them into address
// lists and a text for the user. network_interfaces() queries the system; addresses_to_show(),
// lan_query_addresses() and own_addresses() work only on the list passed to them, so they can be
// run on made-up interfaces. ip_address_text() joins the name and the chosen addresses with mixed
// line ends, which for_display() turns into plain line breaks. Nothing is kept between calls.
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

namespace {

// Keeps the first occurrence in its place, so the lists stay in the order in which addresses were
// found.
void add_once(std::vector<std::string> &list, const std::string &item) {
  if (std::find(list.begin(), list.end(), item) == list.end())
    list.push_back(item);
}

} // namespace

std::vector<NetInterface> network_interfaces() {
  std::vector<NetInterface> found;
  for (const QNetworkInterface &qi : QNetworkInterface::allInterfaces()) {
    NetInterface n;
    n.up = qi.flags().testFlag(QNetworkInterface::IsUp);
    n.loopback = qi.flags().testFlag(QNetworkInterface::IsLoopBack);
    for (const QNetworkAddressEntry &entry : qi.addressEntries()) {
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
        continue;
      n.ipv4.push_back(entry.ip().toString().toStdString());
      // An entry without a broadcast address fails this test, so broadcasts can be shorter than
      // ipv4 and their indices need not match.
      if (entry.broadcast().protocol() == QAbstractSocket::IPv4Protocol)
        n.broadcasts.push_back(entry.broadcast().toString().toStdString());
    }
    found.push_back(n);
  }
  return found;
}

std::vector<std::string> addresses_to_show(const std::vector<NetInterface> &interfaces) {
  std::vector<std::string> outward, loopback;
  for (const NetInterface &n : interfaces) {
    if (!n.up)
      continue;
    for (const std::string &a : n.ipv4)
      add_once(n.loopback ? loopback : outward, a);
  }
  return outward.empty() ? loopback : outward;
}

std::vector<std::string> lan_query_addresses(const std::vector<NetInterface> &interfaces) {
  std::vector<std::string> targets = {"255.255.255.255"};
  for (const NetInterface &n : interfaces)
    if (n.up && !n.loopback)
      for (const std::string &b : n.broadcasts)
        add_once(targets, b);
  add_once(targets, "127.0.0.1");
  return targets;
}

std::vector<std::string> own_addresses(const std::vector<NetInterface> &interfaces) {
  std::vector<std::string> all;
  for (const NetInterface &n : interfaces)
    for (const std::string &a : n.ipv4)
      add_once(all, a);
  return all;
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
    // Only two different characters form a pair, so a blank line survives. The end of the address
    // list, CR LF LF CR LF CR, gives three breaks.
    if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c)
      i++;
  }
  return out;
}
