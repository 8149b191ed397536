// What the lobby says below its slot rows: what to press to start, and who else will join.
#pragma once

constexpr int LOBBY_LINE_BYTES = 80;

// What a lobby knows when it speaks.
enum class LobbyServer {
  Own,       // this program is the playing host
  Dedicated, // a client of a dedicated server
  Host,      // a client of a playing host
  Unknown,   // a client whose server has not said (or cannot) what it is
};
struct LobbyFacts {
  LobbyServer server;
  bool server_lost;     // a client whose server went away
  int computer_players; // that will join as the game starts, when known
};

// The two lines for `facts`: the host "Press F1 to start the game"; a client of a dedicated
// server "Any player's F1 starts the game"; a client of a playing host "The host starts the
// game"; the second line how many computer players will join. A lost server is all it says.
// Empty lines are "".
void lobby_lines(const LobbyFacts &facts, char first[LOBBY_LINE_BYTES], char second[LOBBY_LINE_BYTES]);

// The facts of this run's lobby, as they stand.
LobbyFacts lobby_facts();
