// The Internet list against a stand-in list server (a canned servers.json over HTTP on a free
// loopback port) and stand-in games that answer the LAN query, or do not: rows, ping, sorting,
// favourites, filters, joining, a list server that cannot be reached; and the readers as tables.
#include "fixture.h"
#include "internet_games.h"
#include "internet_list.h"
#include "join_window.h"
#include "lan_stand_in.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Serves `body` as the answer to any request, then closes (HTTP/1.0); counts the requests.
class StandInListServer : public QObject {
public:
  // Port 0 lets the system pick a free port, which port() then reports for the settings file.
  // Connections are served from the test's event loop, so nothing is answered until the test
  // waits.
  explicit StandInListServer(const QByteArray &listing) : body(listing) {
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, [this] {
      // One signal may stand for several waiting connections, so the queue is emptied each time.
      while (QTcpSocket *c = server.nextPendingConnection()) {
        connect(c, &QTcpSocket::readyRead, c, [this, c] {
          // A blank line ends the header of a GET request. An earlier piece without it is read and
          // dropped, and the answer waits for the piece that has it.
          if (!c->readAll().contains("\r\n\r\n"))
            return;
          requests++;
          c->write("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n" + body);
          // This closes only after the bytes written above have been sent, so the body is not cut
          // short.
          c->disconnectFromHost();
        });
        // The socket is the sender of this signal, so it is deleted later from the event loop and
        // not while it is still emitting.
        connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
      }
    });
  }
  quint16 port() const { return server.serverPort(); }
  QByteArray body;
  int requests = 0;

private:
  QTcpServer server;
};

// Builds one object of the listing. Level, game type, capacity and the dedicated mark are fixed,
// so a row filled from the listing alone reads "Pit" and ends in " (dedicated)". Each arg() fills
// the lowest marker left, so a name must not itself contain something like %3.
QByteArray entry(quint16 port, const char *name, int players, const char *state, bool joinable = true) {
  return QStringLiteral("{\"address\":\"127.0.0.1\",\"port\":%1,\"name\":\"%2\",\"level\":\"Pit\",\"game_type\":0,"
                        "\"teamplay\":false,\"players\":%3,\"capacity\":8,\"state\":\"%4\",\"dedicated\":true,"
                        "\"joinable\":%5,\"seen\":2}")
      .arg(port)
      .arg(QString::fromLatin1(name))
      .arg(players)
      .arg(QString::fromLatin1(state))
      .arg(joinable ? "true" : "false")
      .toLatin1();
}

// The probe is closed on return, so nothing listens on the port: a game listed there never answers
// and its ping stays "-".
quint16 free_udp_port() {
  QUdpSocket probe;
  probe.bind(QHostAddress::LocalHost, 0);
  return probe.localPort();
}

// The listener is closed on return, so a connection to this port is refused at once instead of
// timing out.
quint16 closed_tcp_port() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

QStringList row(QTreeWidgetItem *item) {
  QStringList texts;
  for (int c = 0; c < NET_COLUMNS; c++)
    texts << item->text(c);
  return texts;
}

// The filters hide rows rather than remove them, so hidden rows are skipped to get what the user
// sees.
QStringList servers_in_order(QTreeWidget *list) {
  QStringList names;
  for (int i = 0; i < list->topLevelItemCount(); i++)
    if (!list->topLevelItem(i)->isHidden())
      names << list->topLevelItem(i)->text(NET_COLUMN_SERVER);
  return names;
}

// Mouse events go to the viewport, whose coordinates visualItemRect() and
// sectionViewportPosition() use. The point is 4 pixels inside the column's left edge, at the row's
// middle. The column matters: the favourites column toggles the star, while a double-click on the
// server column joins or watches.
void click(QTreeWidget *list, QTreeWidgetItem *item, int column, bool twice = false) {
  QPoint at = list->visualItemRect(item).center();
  at.setX(list->header()->sectionViewportPosition(column) + 4);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  if (twice)
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class InternetTest : public QObject {
  Q_OBJECT

  QTemporaryDir *dir = nullptr;
  QString folder;
  Places places;
  int ended = 0;

  // Replaces the whole settings file. The tests call it before they make a JoinWindow, so that the
  // window finds the list servers named.
  void name_list_servers(const QString &value) {
    put_file(folder, "Grubo!.cfg", "[grubo!]\r\nMap=Pit\r\nListServer=" + value.toLatin1() + "\r\n");
  }

private slots:
  void init() {
    dir = new QTemporaryDir;
    folder = dir->path();
    QVERIFY(stand_in_places(folder, places, ended));
  }
  void cleanup() {
    close_top_level_windows();
    delete dir;
  }

  void the_games_are_listed_asked_sorted_filtered_and_joined() {
    // The game's own answer differs from its listing entry on purpose: "Anna" with 3 players
    // against "Old name" with 1. The row can show the former only if the answer replaced the
    // listed values.
    StandInGame fresh;
    fresh.server_name = "Anna";
    fresh.players = 3;
    quint16 full_port = free_udp_port(), playing_port = free_udp_port();
    StandInAnswerer answering(QHostAddress::LocalHost, 0, fresh);
    QVERIFY(answering.bound());
    // The entries are listed with Full before Busy, so the later check of Busy before Full shows
    // sorting and not just the listing's order.
    StandInListServer listing("[" + entry(answering.port(), "Old name", 1, "lobby") + ",\n" +
                              entry(full_port, "Full", 8, "lobby", false) + ",\n" +
                              entry(playing_port, "Busy", 2, "playing", false) + "]");
    quint16 dead = closed_tcp_port();
    name_list_servers(QStringLiteral("127.0.0.1:%1, 127.0.0.1:%2").arg(listing.port()).arg(dead));
    auto *w = new JoinWindow(places);
    w->show();
    w->tabs->setCurrentIndex(1);
    InternetList *net = w->internet;
    // All three rows come from the first list server; the dead second one must not hold them back.
    QTRY_COMPARE_WITH_TIMEOUT(net->list->topLevelItemCount(), 3, 5000);
    // The game that answers its query shows what it says now, and its ping; it sorts first.
    QTRY_VERIFY_WITH_TIMEOUT(net->list->topLevelItem(0)->text(NET_COLUMN_PING).endsWith(" ms"), 5000);
    QString address = QStringLiteral("127.0.0.1:%1").arg(answering.port());
    QStringList first = row(net->list->topLevelItem(0));
    // The columns before the ping are compared exactly; the ping itself varies from run to run, so
    // only its " ms" ending is checked above.
    QCOMPARE(first.mid(0, NET_COLUMN_PING),
             QStringList({"\u2606", "Anna", "Cavern", "Free for All", "3/8", "waiting", address}));
    QCOMPARE(servers_in_order(net->list).mid(1), QStringList({"Busy (dedicated)", "Full (dedicated)"}));
    QCOMPARE(net->list->topLevelItem(1)->text(NET_COLUMN_PING), QString("-"));
    QVERIFY(answering.queries >= 1);
    // The list server that is not there says so in one line; the rest works.
    QVERIFY2(net->status->text().contains(QStringLiteral("List server 127.0.0.1:%1 cannot be reached: ").arg(dead)),
             qPrintable(net->status->text()));
    // Exactly one line break means two lines of status, so the failed list server takes up a
    // single line beside the other one.
    QCOMPARE(net->status->text().count('\n'), 1);

    // A star keeps a game first, whichever way the list is sorted, and in the launcher's file.
    QTreeWidgetItem *full = net->list->findItems("Full (dedicated)", Qt::MatchExactly, NET_COLUMN_SERVER).value(0);
    // value(0) gives a null pointer when nothing matches, so a missing row fails here instead of
    // crashing in the click below.
    QVERIFY(full);
    click(net->list, full, NET_COLUMN_FAVOURITE);
    QCOMPARE(servers_in_order(net->list), QStringList({"Full (dedicated)", "Anna", "Busy (dedicated)"}));
    QCOMPARE(net->list->topLevelItem(0)->text(NET_COLUMN_FAVOURITE), QString("\u2605"));
    QVERIFY(file_bytes(folder, "launcher.cfg")
                .contains(QStringLiteral("Favourite=127.0.0.1:%1").arg(full_port).toLatin1()));
    // In descending order a game without a ping counts as slower than one with a ping, so Busy
    // comes before Anna. The star is stronger than the direction: Full stays on top although the
    // order is reversed.
    net->list->sortByColumn(NET_COLUMN_PING, Qt::DescendingOrder);
    QCOMPARE(servers_in_order(net->list), QStringList({"Full (dedicated)", "Busy (dedicated)", "Anna"}));
    net->list->sortByColumn(NET_COLUMN_SERVER, Qt::AscendingOrder);
    QCOMPARE(servers_in_order(net->list), QStringList({"Full (dedicated)", "Anna", "Busy (dedicated)"}));

    // The filters.
    net->hide_full->setChecked(true);
    // A star does not exempt a game from the filters: Full, at 8 of 8 players, disappears although
    // it is a favourite.
    QCOMPARE(servers_in_order(net->list), QStringList({"Anna", "Busy (dedicated)"}));
    net->hide_playing->setChecked(true);
    QCOMPARE(servers_in_order(net->list), QStringList({"Anna"}));
    // The filters are switched off again because a hidden row has no place in the view to click,
    // and Full is clicked next.
    net->hide_full->setChecked(false);
    net->hide_playing->setChecked(false);

    // A game that cannot take a player is not joined; the other one is, with its port.
    click(net->list, full, NET_COLUMN_SERVER, true);
    // A join started by mistake needs a moment to show; checking at once could pass too early.
    QTest::qWait(50);
    QCOMPARE(ended, 0);
    QTreeWidgetItem *anna = net->list->findItems("Anna", Qt::MatchExactly, NET_COLUMN_SERVER).value(0);
    click(net->list, anna, NET_COLUMN_SERVER, true);
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    // The answering game is on a port picked by the system, so the argument must carry the port;
    // the usual port would be left out.
    QCOMPARE(arguments, QStringList{address});
    QCOMPARE(ended, 1);
  }

  // Watch on the Internet list: a game whose own answer says it takes watchers (bit 3; the
  // listing does not tell) is watched at its TCP port + 1, with the button or, in play, with a
  // double-click; one whose answer lacks the bit is not, and the button follows the list in view.
  void a_listed_game_that_takes_watchers_is_watched_data() {
    // In flags, the value 2 is what this test also lists as joinable, and 8 is the watchers' bit.
    // So 2 | 8 can be joined and watched, while 1 | 8 can only be watched. State 0 is listed as
    // "lobby" and 1 as "playing".
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("by_double_click");
    QTest::addColumn<bool>("watched");
    QTest::newRow("in its lobby, Watch") << (2 | 8) << 0 << false << true;
    QTest::newRow("in play, Watch") << (1 | 8) << 1 << false << true;
    QTest::newRow("in play, double-click") << (1 | 8) << 1 << true << true;
    QTest::newRow("in play, no watchers: Watch") << 1 << 1 << false << false;
    QTest::newRow("in play, no watchers: double-click") << 1 << 1 << true << false;
  }
  void a_listed_game_that_takes_watchers_is_watched() {
    QFETCH(int, flags);
    QFETCH(int, state);
    QFETCH(bool, by_double_click);
    QFETCH(bool, watched);
    StandInGame game;
    game.flags = flags;
    game.state = state;
    StandInAnswerer answering(QHostAddress::LocalHost, 0, game);
    QVERIFY(answering.bound());
    // The listing's state and joinable mark come from the same data row as the game's answer, so
    // the two agree and only the watchers' bit is news from the answer.
    StandInListServer listing("[" + entry(answering.port(), "Anna", 1, state ? "playing" : "lobby", flags & 2) + "]");
    name_list_servers(QStringLiteral("127.0.0.1:%1").arg(listing.port()));
    places.lan_port = closed_tcp_port(); // nothing on the LAN list
    auto *w = new JoinWindow(places);
    w->show();
    InternetList *net = w->internet;
    QTRY_COMPARE_WITH_TIMEOUT(net->list->topLevelItemCount(), 1, 5000);
    QTreeWidgetItem *item = net->list->topLevelItem(0);
    // The ping shows that the game's answer has arrived. Before that the launcher cannot know
    // about watchers, and the button checks below would mean nothing.
    QTRY_VERIFY_WITH_TIMEOUT(item->text(NET_COLUMN_PING).endsWith(" ms"), 5000);
    // The row is selected while the other tab is in front: a selection on a list out of view must
    // not enable the button. Switching the tab then enables it without a new selection.
    net->list->setCurrentItem(item);
    QVERIFY2(!w->watch_button->isEnabled(), "the LAN list is in view");
    w->tabs->setCurrentIndex(1);
    QCOMPARE(w->watch_button->isEnabled(), watched);
    // The hint is expected only where watching is the one thing left to do. With flags 2 | 8 the
    // game can be joined, so there is none; with 1 | 8 there is one.
    QCOMPARE(item->toolTip(NET_COLUMN_SERVER).contains("Press Watch"), watched && !(flags & 2));
    if (by_double_click)
      click(net->list, item, NET_COLUMN_SERVER, true);
    else
      QTest::mouseClick(w->watch_button, Qt::LeftButton);
    QString cwd;
    QStringList arguments;
    if (!watched) {
      // Leaves time for a wrongly started game to write its record before its absence is checked.
      QTest::qWait(100);
      QVERIFY(!file_exists(folder, "stand-in-record.txt"));
      QCOMPARE(ended, 0);
      return;
    }
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(arguments, QStringList({"-watch", QStringLiteral("127.0.0.1:%1").arg(answering.port() + 1)}));
    QCOMPARE(ended, 1);
  }

  void with_no_list_server_named_the_list_says_how_to_name_one() {
    put_file(folder, "Grubo!.cfg", SMALL_SETTINGS);
    // The window is neither shown nor given time to run events: with no server to ask, the message
    // must be there as soon as it is made.
    JoinWindow w(places);
    QCOMPARE(w.internet->list->topLevelItemCount(), 0);
    QCOMPARE(w.internet->status->text(),
             QString("No list server is named. To list the games on the internet, add a line ListServer=HOST (or "
                     "HOST:PORT; several separated by commas) to section [grubo!] of Grubo!.cfg."));
  }

  // Separates two outcomes: a text that is not a JSON list sets the error, while an unusable entry
  // inside a list is dropped without one. The last row shows that a bad entry does not cost its
  // good neighbours.
  void what_a_listing_may_hold() {
    struct Row {
      const char *name;
      QByteArray json;
      int games;
      bool error;
    };
    const QByteArray good = entry(2778, "a", 1, "lobby");
    // Changes one detail of a copy of the good entry, so each row fails for that detail alone. For
    // instance, 9 players exceed the capacity of 8, and 65536 is one above the highest port.
    auto with = [&](const char *from, const char *to) { return "[" + QByteArray(good).replace(from, to) + "]"; };
    const Row rows[] = {
        {"one game", "[" + good + "]", 1, false},
        {"none", "[]", 0, false},
        {"not JSON", "<html>", 0, true},
        {"an object, not a list", "{\"address\":1}", 0, true},
        {"a name, not an address", with("127.0.0.1", "example.org"), 0, false},
        {"an IPv6 address", with("127.0.0.1", "::1"), 0, false},
        {"port 0", with("\"port\":2778", "\"port\":0"), 0, false},
        {"port 65536", with("\"port\":2778", "\"port\":65536"), 0, false},
        {"more players than seats", with("\"players\":1", "\"players\":9"), 0, false},
        {"a state of another kind", with("lobby", "paused"), 0, false},
        {"teamplay as a number", with("\"teamplay\":false", "\"teamplay\":0"), 0, false},
        {"a name outside Latin-1", with("\"name\":\"a\"", "\"name\":\"\\u20ac\""), 0, false},
        {"a bad entry beside a good one", "[" + good + ",{\"port\":1}," + good + "]", 2, false},
    };
    for (const Row &r : rows) {
      QString error;
      std::vector<InternetGame> games = read_listing(r.json, error);
      QVERIFY2(int(games.size()) == r.games, r.name);
      // The error text must be empty exactly when no error is expected, so a needless message
      // fails as well as a missing one.
      QVERIFY2(error.isEmpty() != r.error, r.name);
    }
    QString error;
    std::vector<InternetGame> long_name =
        read_listing(with("\"name\":\"a\"", "\"name\":\"abcdefghijklmnopqrstuvwxyz\""), error);
    // An overlong name is shortened, not rejected: the 26 letters are cut to the first 20, ending
    // in "t".
    QCOMPARE(long_name.at(0).answer.server_name, std::string("abcdefghijklmnopqrst"));
    QCOMPARE(long_name.at(0).answer.tcp_port, 2778);
  }

  void the_list_servers_a_settings_file_names() {
    struct Row {
      const char *text;
      std::vector<std::string> servers;
    };
    // Blanks around a name are trimmed, empty items are skipped and a missing port becomes 2780.
    // An item with port 0, a port that is no number or one above 65535 is dropped whole, so of
    // "a:0,b:x,c:70000,d" only "d:2780" is left. ListServer counts only within [grubo!].
    const Row rows[] = {
        {"[grubo!]\r\nMap=Pit\r\n", {}},
        {"[grubo!]\r\nListServer=\r\n", {}},
        {"[grubo!]\r\nListServer= list.example.org , 10.0.0.2:2790,,\r\n", {"list.example.org:2780", "10.0.0.2:2790"}},
        {"[grubo!]\r\nListServer=a:0,b:x,c:70000,d\r\n", {"d:2780"}},
        {"[other]\r\nListServer=a\r\n[grubo!]\r\nMap=Pit\r\n", {}},
    };
    for (const Row &r : rows) {
      std::vector<std::string> got;
      for (const ListServerAddress &a : list_servers_in_settings(r.text))
        got.push_back(a.host + ":" + std::to_string(a.port));
      QVERIFY2(got == r.servers, r.text);
    }
    // The usual game port 2778 is left out of the argument; any other is appended after a colon.
    QCOMPARE(join_argument("10.0.0.5", 2778), QString("10.0.0.5"));
    QCOMPARE(join_argument("10.0.0.5", 2790), QString("10.0.0.5:2790"));
  }

  void favourites_keep_the_files_other_lines() {
    put_file(folder, "launcher.cfg", "[window]\r\nLast=1\r\n[favourites]\r\nFavourite=1.2.3.4:2778\r\n");
    QCOMPARE(read_favourites(folder), (std::set<std::string>{"1.2.3.4:2778"}));
    std::string why;
    // The addresses are given out of order but appear sorted in the file. The [favourites] section
    // is written anew, without doubling the entry already there, and the [window] section before
    // it keeps its lines.
    QCOMPARE(write_favourites(folder, {"5.6.7.8:2790", "1.2.3.4:2778"}, why), 0);
    QCOMPARE(
        file_bytes(folder, "launcher.cfg"),
        QByteArray("[window]\r\nLast=1\r\n\r\n[favourites]\r\nFavourite=1.2.3.4:2778\r\nFavourite=5.6.7.8:2790\r\n"));
    QCOMPARE(read_favourites(folder), (std::set<std::string>{"1.2.3.4:2778", "5.6.7.8:2790"}));
  }
};

QTEST_MAIN(InternetTest)
#include "internet_test.moc"
