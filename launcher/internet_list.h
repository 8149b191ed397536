// The join window's Internet list: the games of every list server that `ListServer` names,
// fetched every 15 seconds, each game then asked directly with the LAN query for fresh details
// and its ping (the query's round trip). Sorted by ping by default (favourites first whatever the
// order), sortable by any column, with filters for full games and games in play.
#pragma once

#include "internet_games.h"
#include "places.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUdpSocket>
#include <QWidget>

#include <functional>
#include <map>
#include <set>

class QCheckBox;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QTreeWidget;
class QTreeWidgetItem;

enum InternetColumn {
  NET_COLUMN_FAVOURITE,
  NET_COLUMN_SERVER,
  NET_COLUMN_LEVEL,
  NET_COLUMN_GAME,
  NET_COLUMN_PLAYERS,
  NET_COLUMN_STATE,
  NET_COLUMN_ADDRESS,
  NET_COLUMN_PING,
  NET_COLUMNS
};

inline constexpr int LISTING_REFRESH_MS = 15000;
inline constexpr int LISTING_TIMEOUT_MS = 10000;

class InternetList : public QWidget {
public:
  InternetList(const Places &places, QWidget *parent);
  // Called with the game's argument ("HOST" or "HOST:PORT") when a game is double-clicked.
  std::function<void(const QString &argument)> on_join;
  // Called when a game that takes no player but a watcher is double-clicked.
  std::function<void()> on_watch;
  // Called when what watch_address() gives may have changed (another row chosen, fresh answers).
  std::function<void()> on_choice;
  // The "-watch" argument of the chosen game ("HOST:PORT", its TCP port + 1), or empty when none
  // is chosen or it has not said (in its own answer: the listing does not tell) that it takes one.
  QString watch_address() const;
  // Fetches every listing now (and every LISTING_REFRESH_MS from then on).
  void refresh();
  void stop();

  QLabel *status; // what the list servers said: one line each that could not be reached
  QCheckBox *hide_full;
  QCheckBox *hide_playing;
  QTreeWidget *list;

private:
  void fetched(QNetworkReply *reply, const QString &server);
  void send_some_queries();
  void read_answers();
  void toggle_favourite(QTreeWidgetItem *item);
  void show_games();
  void show_status();

  Places places;
  std::vector<ListServerAddress> servers;
  QNetworkAccessManager *network;
  QUdpSocket socket;
  QTimer refresh_timer;
  QTimer query_timer; // the queries go out a few hundred at a time
  QTimer show_timer;
  QElapsedTimer clock;
  std::map<std::string, InternetGame> games;  // by game_key, the union of every listing
  std::map<std::string, qint64> asked_at_ms;  // the query in flight per game
  std::vector<std::string> to_ask;            // the games still to query in this round
  std::map<QString, QString> server_problems; // list server -> why it could not be read
  std::set<std::string> favourites;
  int pending_fetches = 0;
  bool fetched_once = false;
};
