// The tests' own game folders ask no router: a server of a test that has no network namespace of
// its own would otherwise ask the machine's LAN for port forwarding.
#include "process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(TestFolders, EveryUpnpLineIsTurnedOffWithItsLineEndOrOneIsAddedFirst) {
  struct Row {
    const char *name;
    std::string before, after;
  };
  // Each `after` is the whole file, byte for byte: a rewritten line keeps its own CRLF, LF or
  // missing end, any value becomes 0 (the 2 in the third row too), and an added section ends its
  // lines in LF even before CRLF text.
  const Row rows[] = {
      {"the shipped line, CRLF", "[grubo!]\r\nMap=Pit\r\nUPnP=1\r\nPort=2778\r\n",
       "[grubo!]\r\nMap=Pit\r\nUPnP=0\r\nPort=2778\r\n"},
      {"LF, the last line without an end", "[grubo!]\nUPnP=1", "[grubo!]\nUPnP=0"},
      {"a line put first as well", "[grubo!]\nUPnP=1\n[grubo!]\nMap=Pit\nUPnP=2\n",
       "[grubo!]\nUPnP=0\n[grubo!]\nMap=Pit\nUPnP=0\n"},
      {"none: one in front", "[grubo!]\r\nMap=Pit\r\n", "[grubo!]\nUPnP=0\n[grubo!]\r\nMap=Pit\r\n"},
      {"a key that only ends in UPnP is left", "[grubo!]\nNoUPnP=1\n", "[grubo!]\nUPnP=0\n[grubo!]\nNoUPnP=1\n"},
  };
  std::string dir = scratch_dir("grubo-upnp-off");
  ASSERT_FALSE(dir.empty());
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    std::string path = dir + "/Grubo!.cfg";
    // Binary mode keeps the row's line ends as written, and the temporary stream closes at the
    // semicolon, so the text is on file before turn_upnp_off opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << row.before;
    ASSERT_TRUE(turn_upnp_off(path));
    EXPECT_EQ(read_file(path), row.after);
  }
  EXPECT_FALSE(turn_upnp_off(dir + "/missing.cfg"));
  remove_folder(dir);
}

TEST(TestFolders, AFreshGameFolderHasUpnpOff) {
  std::string folder = make_game_folder(false);
  ASSERT_FALSE(folder.empty());
  std::string settings = read_file(folder + "/Grubo!.cfg");
  // The leading newline ties the match to a line's start, so NoUPnP=0 would not pass for the
  // setting.
  EXPECT_NE(settings.find("\nUPnP=0"), std::string::npos);
  EXPECT_EQ(settings.find("\nUPnP=1"), std::string::npos);
  remove_folder(folder);
}

} // namespace
