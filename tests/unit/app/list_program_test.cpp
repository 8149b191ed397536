// grubo-list's command line: the port and the expiry, and what is refused.
#include "app/list_program.h"

#include "net/list_datagrams.h"
#include "net/list_registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ListServerOptions, TheCommandLine) {
  struct Row {
    std::vector<const char *> args;
    int result, port, expiry;
  };
  const Row rows[] = {
      {{"grubo-list"}, 0, LIST_PORT, LIST_EXPIRY_MS / 1000},
      {{"grubo-list", "-port", "2790", "-expiry", "3"}, 0, 2790, 3},
      {{"grubo-list", "-port"}, 2, 0, 0},
      {{"grubo-list", "-port", "0"}, 2, 0, 0},
      {{"grubo-list", "-port", "65536"}, 2, 0, 0},
      {{"grubo-list", "-port", "27x"}, 2, 0, 0},
      {{"grubo-list", "-expiry", "0"}, 2, 0, 0},
      {{"grubo-list", "-verbose"}, 2, 0, 0},
  };
  for (const Row &row : rows) {
    std::vector<char *> argv;
    for (const char *a : row.args)
      argv.push_back(const_cast<char *>(a));
    ListServerOptions o = {-1, -1};
    char why[160] = "";
    EXPECT_EQ(list_server_options(static_cast<int>(argv.size()), argv.data(), o, why, sizeof why), row.result)
        << row.args.back();
    if (row.result == 0) {
      EXPECT_EQ(o.port, row.port);
      EXPECT_EQ(o.expiry_seconds, row.expiry);
    } else {
      EXPECT_NE(why[0], 0);
    }
  }
}

} // namespace
