// The join window: the games heard on the local network, refreshed every second, and beside them
// (a second page) the games of the list servers on the internet; below them the address box for
// typing a host's address by hand.
#pragma once

#include "lan_games.h"
#include "places.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QUdpSocket>

class InternetList;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The prompt above the address box, and the hint the empty box shows.
extern const QString JOIN_PROMPT;
extern const QString JOIN_HINT;

// The list's columns.
enum JoinColumn { COLUMN_SERVER, COLUMN_LEVEL, COLUMN_GAME, COLUMN_PLAYERS, COLUMN_STATE, COLUMN_ADDRESS, COLUMNS };

// The address a typed text names: the blanks around it trimmed, and of a text with blanks inside
// its first word, as the game's command line would split it. Empty when there is none.
QString typed_address(const QString &text);

// A list row's game type with teamplay (names go through printable_text).
QString game_text(const LanAnswer &a);

class JoinWindow : public QDialog {
public:
  explicit JoinWindow(const Places &places);
  // Starts the game with the address box's address and ends the launcher (accepted); nothing
  // happens while the box names no address.
  void join();
  // Starts the game watching the chosen game of the list in view, LAN or internet ("-watch
  // ADDRESS:PORT"), and ends the launcher; nothing happens unless a game that takes watchers is
  // chosen.
  void watch();
  // That game's "-watch" argument; empty when none is chosen or it takes no watcher.
  QString watch_address() const;
  const std::vector<LanGame> &games() const { return heard; }

  QTabWidget *tabs;
  QLabel *heading; // over the LAN list
  QTreeWidget *list;
  InternetList *internet;
  QLineEdit *address;
  QPushButton *join_button;
  QPushButton *watch_button;
  QPushButton *cancel_button;

private:
  void send_queries();
  void read_answers();
  void show_games();
  void show_watchable(); // the Watch button follows the list in view and its chosen game
  Places places;
  QUdpSocket socket;
  QTimer query_timer;
  QTimer show_timer; // many answers at once refresh the list once
  QElapsedTimer clock;
  std::vector<LanGame> heard;
  std::vector<std::string> own; // this computer's addresses, as of the last query
  QString socket_error;         // why nothing can be listed, if so
  bool joined = false;
};
