// The lobby's lines of what to press.
#include "app/lobby_notice.h"

#include "app/computer_players.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/client.h"
#include "net/server_answer.h"

#include <cstdio>

// lobby_facts collects what this run knows from the session, the settings and the server's answer;
// lobby_lines turns such facts into words without consulting those sources itself.
void lobby_lines(const LobbyFacts &f, char first[LOBBY_LINE_BYTES], char second[LOBBY_LINE_BYTES]) {
  const char *what = "";
  switch (f.server) {
  case LobbyServer::Own:
    what = "Press F1 to start the game";
    break;
  case LobbyServer::Dedicated:
    what = "Any player's F1 starts the game";
    break;
  case LobbyServer::Host:
    what = "The host starts the game";
    break;
  case LobbyServer::Unknown:
    what = "The host starts the game (any player's F1 on a dedicated server)";
    break;
  }
  // Replaces whatever the switch chose, because a lost server makes its advice useless.
  if (f.server_lost) {
    what = "Connection to serv0r lost...";
  }
  snprintf(first, LOBBY_LINE_BYTES, "%s", what);
  snprintf(second, LOBBY_LINE_BYTES, "%s", f.server_lost ? "" : computer_players_line(f.computer_players));
}

LobbyFacts lobby_facts() {
  LobbyFacts f = {LobbyServer::Own, false, 0};
  if (is_server) {
    f.computer_players = settings.Bots;
    return f;
  }
  f.server_lost = client_server_lost();
  const LanAnswer *a = server_answer();
  if (!a) {
    // The count stays 0 here, so the second line is empty until an answer arrives.
    f.server = LobbyServer::Unknown;
    return f;
  }
  f.server = (a->flags & LAN_FLAG_DEDICATED) ? LobbyServer::Dedicated : LobbyServer::Host;
  // The count shares `flags` with the dedicated bit: the shift brings it down to bit 0 and the
  // mask drops the rest.
  f.computer_players = (a->flags >> LAN_FLAG_BOTS_SHIFT) & LAN_FLAG_BOTS_MASK;
  return f;
}
