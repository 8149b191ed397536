// The tests' own X servers: each on a number of its own, held with X's lock file for as long as
// the server runs, so that servers in other network namespaces (which cannot see its sockets)
// and other suites keep off it.
#include "process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string lock_of(const XServer &x) { return "/tmp/.X" + std::to_string(x.display) + "-lock"; }

// The pid an X lock file names, or -1 without one.
long lock_owner(const XServer &x) {
  std::ifstream in(lock_of(x));
  long pid = -1;
  return in >> pid ? pid : -1;
}

TEST(TestXServers, EachHasANumberOfItsOwnLockedForItsServerUntilItStops) {
  XServer a = start_xvfb("1024x768x24");
  XServer b = start_xvfb("640x480x24");
  ASSERT_GT(a.pid, 0);
  ASSERT_GT(b.pid, 0);
  EXPECT_NE(a.display, b.display);
  EXPECT_EQ(lock_owner(a), a.pid);
  EXPECT_EQ(lock_owner(b), b.pid);
  // A client of each number reaches that number's own server.
  EXPECT_EQ(run_tool({"xdotool", "getdisplaygeometry"}, a), "1024 768\n");
  EXPECT_EQ(run_tool({"xdotool", "getdisplaygeometry"}, b), "640 480\n");
  stop_xvfb(a);
  struct stat st;
  EXPECT_NE(stat(lock_of(a).c_str(), &st), 0) << "the stopped server's number is free again";
  EXPECT_EQ(lock_owner(b), b.pid);
  stop_xvfb(b);
  EXPECT_NE(stat(lock_of(b).c_str(), &st), 0);
}

} // namespace
