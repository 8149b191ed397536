// The games on the internet: the list servers named in the settings file, their listing read
// from "GET /servers.json", the launcher's favourites, and what joining one passes to the game.
//
// The listing is a JSON array with one object per game, as grubo-list serves it: "address"
// (dotted IPv4), "port" (1 to 65535), "name", "level" (the game's bytes read as Latin-1),
// "game_type", "teamplay", "players", "capacity", "state" ("lobby" or "playing"), "dedicated",
// "joinable" and "seen" (seconds since its last heartbeat).
#pragma once

#include "lan_datagram.h"

#include <QByteArray>
#include <QString>

#include <set>
#include <string>
#include <vector>

inline constexpr int LIST_SERVER_PORT = 2780;
inline constexpr int LIST_SERVERS_MAX = 8;
// What a list server can send: as many games as it lists at most, and their text.
inline constexpr size_t INTERNET_GAMES_MAX = 10000;
inline constexpr qint64 LISTING_BYTES_MAX = 8 * 1024 * 1024;
// The launcher's own settings file, beside the game's; it holds the favourites.
inline constexpr const char *LAUNCHER_SETTINGS_FILE = "launcher.cfg";

struct ListServerAddress {
  std::string host;
  int port = LIST_SERVER_PORT;
};

// The list servers of `ListServer` in section "grubo!" of a settings file's text, as the game
// reads them: "HOST[:PORT]" entries separated by commas, blanks trimmed, empty ones skipped,
// ones with a bad port dropped, at most LIST_SERVERS_MAX.
std::vector<ListServerAddress> list_servers_in_settings(const std::string &settings_text);

struct InternetGame {
  std::string address; // dotted IPv4, as the list server saw it
  int port = 0;        // the game's TCP port (and the UDP port that answers its LAN query)
  LanAnswer answer;    // from the listing, then from the game's own answer
  int seen = 0;        // seconds since its last heartbeat, as listed
  int ping_ms = -1;    // the round trip of the last LAN query it answered; -1: none yet
};

// The games of a listing, or an error (left empty on success) when it is not a JSON array.
// Entries with a field missing, of the wrong kind or out of range are skipped; texts are cut
// to the game's 20 characters.
std::vector<InternetGame> read_listing(const QByteArray &json, QString &error);

// "HOST:PORT", the key of a game in the list and among the favourites.
std::string game_key(const std::string &address, int port);
// What the game is started with to join: "HOST" on the usual port, else "HOST:PORT".
QString join_argument(const std::string &address, int port);

// The favourites in the launcher's settings file in `folder` (keys, one "Favourite=" line each
// in section [favourites]); none when there is no such file.
std::set<std::string> read_favourites(const QString &folder);
// Writes them, keeping the file's other lines: 0, or 1 with the reason in `why`.
int write_favourites(const QString &folder, const std::set<std::string> &favourites, std::string &why);
