// What a watcher is given to connect to: "HOST[:PORT]", the port the watch port unless said.
#include "net/watch_sockets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    char host[64] = "";
    int port = 0;
    EXPECT_EQ(split_watch_address(r.text, host, sizeof host, &port), r.ok) << r.text;
    if (r.ok) {
      EXPECT_STREQ(host, r.host) << r.text;
      EXPECT_EQ(port, r.port) << r.text;
    }
  }
  char small[4];
  int port = 0;
  EXPECT_FALSE(split_watch_address("abcd", small, sizeof small, &port)) << "a host longer than its room";
  EXPECT_TRUE(split_watch_address("abc", small, sizeof small, &port));
}

} // namespace
