// The lobby's lines below the slot rows: what to press to start and who else will join.
#include "app/lobby_notice.h"

#include <gtest/gtest.h>

namespace {

TEST(LobbyLines, EachKindOfLobbySaysWhatStartsTheGameAndWhoWillJoin) {
  struct Row {
    const char *what;
    LobbyFacts facts;
    const char *first, *second;
  } rows[] = {
      {"the host", {LobbyServer::Own, false, 0}, "Press F1 to start the game", ""},
      {"the host with computer players",
       {LobbyServer::Own, false, 3},
       "Press F1 to start the game",
       "3 computer players will join"},
      {"a dedicated server's client", {LobbyServer::Dedicated, false, 0}, "Any player's F1 starts the game", ""},
      {"a dedicated server's client, one computer player",
       {LobbyServer::Dedicated, false, 1},
       "Any player's F1 starts the game",
       "1 computer player will join"},
      {"a playing host's client", {LobbyServer::Host, false, 0}, "The host starts the game", ""},
      {"a playing host's client, computer players",
       {LobbyServer::Host, false, 7},
       "The host starts the game",
       "7 computer players will join"},
      {"a client whose server has not said",
       {LobbyServer::Unknown, false, 0},
       "The host starts the game (any player's F1 on a dedicated server)",
       ""},
      {"a client whose server went", {LobbyServer::Dedicated, true, 3}, "Connection to serv0r lost...", ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    char first[LOBBY_LINE_BYTES], second[LOBBY_LINE_BYTES];
    lobby_lines(r.facts, first, second);
    EXPECT_STREQ(first, r.first);
    EXPECT_STREQ(second, r.second);
  }
}

} // namespace
