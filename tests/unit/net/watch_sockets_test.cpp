// What a watcher is given to connect to: "HOST[:PORT]", the port the watchers' one unless said.
#include "net/server_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds a table of address texts to parse_server_address with 2779 as the default port, checking
// the verdict for each row, and the host and port only for rows meant to succeed.
TEST(WatchAddress, AHostAndAnOptionalPort) {
  struct Row {
    const char *text;
    bool ok;
    const char *host;
    int port;
  } rows[] = {
      {"192.168.1.20", true, "192.168.1.20", 2779},
      {"192.168.1.20:4000", true, "192.168.1.20", 4000},
      {"lanbox:1", true, "lanbox", 1},
      {"lanbox:65535", true, "lanbox", 65535},
      {"lanbox:65536", false, "", 0},
      {"lanbox:0", false, "", 0},
      {"lanbox:", false, "", 0},
      {"lanbox:+80", false, "", 0},
      {"lanbox:80x", false, "", 0},
      {"lanbox:000080", false, "", 0},
      {":2779", false, "", 0},
      {"", false, "", 0},
      {"::1", false, "", 0},
      {"a:1:2", false, "", 0},
  };
  for (const Row &r : rows) {
    ServerAddress a;
    EXPECT_EQ(parse_server_address(r.text, a, 2779) == AddressProblem::None, r.ok) << r.text;
    // A refused row's host and port are mere fillers, so nothing is required of what a failed
    // parse leaves in `a`.
    if (r.ok) {
      EXPECT_STREQ(a.host, r.host) << r.text;
      EXPECT_EQ(a.port, r.port) << r.text;
    }
  }
}

} // namespace
