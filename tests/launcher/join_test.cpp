// The join window against stand-in servers on this computer's loopback, each on a free UDP port
// of its own (never the game's): listing, following and dropping games, joining from the list
// and by a typed address.
#include "fixture.h"
#include "join_window.h"
#include "lan_stand_in.h"
#include "main_menu.h"
#include "places.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

namespace {

// Puts a row's cells into one list, so that a single comparison covers the row and a failure names
// the first differing column.
QStringList row_texts(QTreeWidgetItem *item) {
  QStringList texts;
  for (int c = 0; c < COLUMNS; c++)
    texts << item->text(c);
  return texts;
}

// The first row's text in `column`, "" while the list is empty.
QString first_row(QTreeWidget *list, int column) {
  // topLevelItem gives null past the end. The check lets QTRY macros poll this while rows come and
  // go.
  QTreeWidgetItem *item = list->topLevelItem(0);
  return item ? item->text(column) : QString();
}

// visualItemRect is in viewport coordinates, so the events go to the viewport and not to the list
// itself. The plain click makes the row the pressed one, without which the view would not take the
// double click as one on that row.
void double_click(QTreeWidget *list, QTreeWidgetItem *item) {
  QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Lets QFETCH and addColumn carry this type in a test's data table. It has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(StandInGame)

class JoinTest : public QObject {
  Q_OBJECT

  QTemporaryDir *dir = nullptr;
  // One JoinTest object runs all the test functions and data rows, so these fields outlive a
  // single test and init sets them up again each time.
  QString folder;
  Places places;
  int ended = 0;

  // The main menu's "Join" button, as a user opens the window.
  JoinWindow *open_from_menu() {
    // The menu has no parent and nothing here keeps its pointer. The windows left open are closed
    // in cleanup.
    auto *menu = new MainMenu(places);
    menu->show();
    QTest::mouseClick(menu->join_button, Qt::LeftButton);
    return top_level<JoinWindow>();
  }

private slots:
  // Qt Test runs this before each test function and each data row, and skips that test if a check
  // in here fails.
  void init() {
    dir = new QTemporaryDir;
    folder = dir->path();
    QVERIFY(stand_in_places(folder, places, ended));
    // A port nothing answers on unless a test puts a stand-in there.
    QUdpSocket probe;
    // Binding to port 0 makes the system pick a free port. The probe closes when init returns, so
    // the port is free again and windows opened on it stay at "Looking for games".
    QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
    places.lan_port = probe.localPort();
  }
  // Runs after a failed test too. Windows go before the folder that their places point into.
  void cleanup() {
    close_top_level_windows();
    delete dir;
  }

  void a_running_game_is_listed_within_two_seconds_and_joined_by_double_click() {
    StandInAnswerer server(QHostAddress::LocalHost, 0, StandInGame{});
    QVERIFY(server.bound());
    // Set before the window is opened, because the menu is built from places and opens the join
    // window itself.
    places.lan_port = server.port();
    QElapsedTimer since_open;
    since_open.start();
    JoinWindow *w = open_from_menu();
    QVERIFY(w != nullptr);
    // Opening the join window takes the menu away; cancelling brings one back, as a later test
    // checks.
    QVERIFY(top_level<MainMenu>() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(w->list->topLevelItemCount(), 1, 2000);
    qint64 listed_after = since_open.elapsed();
    QVERIFY2(listed_after < 2000, qPrintable(QString::number(listed_after)));
    // These texts come from a default StandInGame: one player of eight shows as "1/8", and its
    // state as "waiting".
    QCOMPARE(row_texts(w->list->topLevelItem(0)),
             QStringList({"Anna", "Cavern", "Free for All", "1/8", "waiting", "127.0.0.1 (this computer)"}));
    QCOMPARE(w->heading->text(), QString("Games on your network (double-click one to join):"));
    QVERIFY(server.queries >= 1);
    QCOMPARE(server.malformed, 0);

    double_click(w->list, w->list->topLevelItem(0));
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(arguments, QStringList{"127.0.0.1"});
    // Compared in canonical form, since the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(QDir(cwd).canonicalPath(), QDir(folder).canonicalPath());
    QCOMPARE(ended, 1);
    // Runs the event loop briefly, so that windows closed or deleted with a delay are gone before
    // the checks.
    QTest::qWait(20);
    QVERIFY(top_level<MainMenu>() == nullptr);
    QVERIFY(top_level<JoinWindow>() == nullptr);
  }

  // A server on another port of its own (Port 2781): each LAN round asks ten UDP ports from the
  // first, and the game is joined on the server's TCP port.
  void a_game_on_another_port_is_found_and_joined_on_that_port() {
    StandInGame game;
    game.tcp_port = 2781;
    std::unique_ptr<StandInAnswerer> server;
    for (int tries = 0; tries < 20 && !server; tries++) {
      QUdpSocket probe;
      QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
      int first = probe.localPort();
      probe.close();
      if (first + LAN_PORTS_ASKED > 65535)
        continue;
      auto s = std::make_unique<StandInAnswerer>(QHostAddress::LocalHost, quint16(first + 9), game);
      if (s->bound()) {
        places.lan_port = first;
        server = std::move(s);
      }
    }
    QVERIFY(server);
    JoinWindow *w = open_from_menu();
    QTRY_COMPARE_WITH_TIMEOUT(w->list->topLevelItemCount(), 1, 2000);
    QTreeWidgetItem *row = w->list->topLevelItem(0);
    QVERIFY(row->flags().testFlag(Qt::ItemIsEnabled));
    QCOMPARE(row->text(COLUMN_ADDRESS), QString("127.0.0.1:2781 (this computer)"));
    double_click(w->list, row);
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(arguments, QStringList{"127.0.0.1:2781"});
  }

  // A server on all of this computer's addresses hears the loopback query and, where the system
  // loops broadcasts back, the broadcast ones too, answering each from another own address.
  void a_game_on_this_computer_is_listed_once() {
    StandInAnswerer server(QHostAddress::AnyIPv4, 0, StandInGame{});
    QVERIFY(server.bound());
    places.lan_port = server.port();
    JoinWindow w(places);
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(w.list->topLevelItemCount(), 1, 2000);
    // Long enough for more query rounds. Their repeated answers must update the one row and not
    // add others, and the count of at least two queries below proves that the server was asked
    // again.
    QTest::qWait(2200);
    qInfo("queries heard by the server in about three query rounds: %d", server.queries);
    QVERIFY(server.queries >= 2);
    QCOMPARE(w.list->topLevelItemCount(), 1);
    QCOMPARE(w.list->topLevelItem(0)->text(COLUMN_ADDRESS), QString("127.0.0.1 (this computer)"));
  }

  // A level named "lev" RLO "exe.txt" would show as "levtxt.exe", a line separator would make the
  // row several lines tall: the list shows each as "?".
  void texts_from_the_network_show_only_printable_characters() {
    StandInGame game;
    game.server_name = "Ann\xad\x85"; // Latin-1: a soft hyphen (format) and NEL (a C1 control)
    game.level_name = "lev\xe2\x80\xae"
                      "exe.txt\xe2\x80\xa8x";
    StandInAnswerer server(QHostAddress::LocalHost, 0, game);
    QVERIFY(server.bound());
    places.lan_port = server.port();
    JoinWindow w(places);
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(w.list->topLevelItemCount(), 1, 2000);
    QCOMPARE(w.list->topLevelItem(0)->text(COLUMN_SERVER), QString("Ann??"));
    QCOMPARE(w.list->topLevelItem(0)->text(COLUMN_LEVEL), QString("lev?exe.txt?x"));
  }

  void the_list_follows_the_answers_and_drops_a_silent_game() {
    StandInAnswerer server(QHostAddress::LocalHost, 0, StandInGame{});
    places.lan_port = server.port();
    JoinWindow w(places);
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(w.list->topLevelItemCount(), 1, 2000);
    QTreeWidgetItem *row = w.list->topLevelItem(0);
    w.list->setCurrentItem(row);
    // Choosing a row puts the bare address into the box, without the "(this computer)" that the
    // column shows.
    QCOMPARE(w.address->text(), QString("127.0.0.1"));
    // The game starts with more players: the same row changes, and stays chosen.
    server.game.state = 1;
    server.game.players = 3;
    server.game.game_type = 0;
    server.game.teamplay = 1;
    QTRY_COMPARE_WITH_TIMEOUT(first_row(w.list, COLUMN_STATE), QString("playing"), 2000);
    QCOMPARE(w.list->topLevelItemCount(), 1);
    // The same item pointer shows that the row was updated in place. A row removed and added again
    // would lose the selection checked below.
    QCOMPARE(w.list->topLevelItem(0), row);
    QCOMPARE(row->text(COLUMN_PLAYERS), QString("3/8"));
    QCOMPARE(row->text(COLUMN_GAME), QString("Last Man Standing, teamplay"));
    QVERIFY(row->isSelected());
    // Silent from now on: still listed for two seconds at least, gone within five.
    server.answering = false;
    QElapsedTimer silent;
    silent.start();
    // At 1.5 seconds of silence the row must still be there. The wait after it adds up to 3.5
    // seconds, which makes the five-second limit, and the elapsed time then proves it did not go
    // before two.
    QTest::qWait(1500);
    QCOMPARE(w.list->topLevelItemCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(w.list->topLevelItemCount(), 0, 3500);
    QVERIFY(silent.elapsed() >= 2000);
    QCOMPARE(w.heading->text(), QString("Looking for games on your network..."));
    QVERIFY(w.games().empty());
  }

  // Rows the game program cannot join are shown grey and cannot be chosen or joined.
  void a_game_that_cannot_be_joined_is_shown_but_not_joined_data() {
    QTest::addColumn<StandInGame>("game");
    QTest::addColumn<QString>("tooltip");
    StandInGame full;
    full.state = 1;
    full.players = 8;
    full.flags = 1;
    full.server_name = "lanbox";
    QTest::newRow("dedicated, playing, full") << full << "This game cannot take a new player now.";
  }
  void a_game_that_cannot_be_joined_is_shown_but_not_joined() {
    QFETCH(StandInGame, game);
    QFETCH(QString, tooltip);
    StandInAnswerer server(QHostAddress::LocalHost, 0, game);
    places.lan_port = server.port();
    JoinWindow *w = open_from_menu();
    QTRY_COMPARE_WITH_TIMEOUT(w->list->topLevelItemCount(), 1, 2000);
    QTreeWidgetItem *row = w->list->topLevelItem(0);
    QVERIFY(!row->flags().testFlag(Qt::ItemIsEnabled));
    QVERIFY(!row->flags().testFlag(Qt::ItemIsSelectable));
    QCOMPARE(row->toolTip(COLUMN_SERVER), tooltip);
    if (game.flags & 1)
      QCOMPARE(row->text(COLUMN_SERVER), QString("lanbox (dedicated)"));
    w->address->setText("192.0.2.50");
    double_click(w->list, row);
    QCOMPARE(w->address->text(), QString("192.0.2.50"));
    QTest::qWait(200);
    QVERIFY(!file_exists(folder, "stand-in-record.txt"));
    QCOMPARE(ended, 0);
  }

  // A game that takes watchers (bit 3): chosen, Watch starts the game with "-watch" and the
  // server's address and TCP port + 1; one in play, which takes no player, is chosen for watching
  // only, and a double-click watches it.
  void a_game_that_takes_watchers_is_watched_data() {
    QTest::addColumn<StandInGame>("game");
    QTest::addColumn<bool>("by_double_click");
    QTest::addColumn<QString>("address_box");
    StandInGame lobby;
    lobby.flags = 2 | 8;
    StandInGame playing;
    playing.state = 1;
    playing.flags = 1 | 8;
    playing.tcp_port = 2778;
    QTest::newRow("in its lobby, Watch") << lobby << false << "127.0.0.1";
    QTest::newRow("in play, Watch") << playing << false << "192.0.2.50";
    QTest::newRow("in play, double-click") << playing << true << "192.0.2.50";
  }
  void a_game_that_takes_watchers_is_watched() {
    QFETCH(StandInGame, game);
    QFETCH(bool, by_double_click);
    QFETCH(QString, address_box);
    StandInAnswerer server(QHostAddress::LocalHost, 0, game);
    places.lan_port = server.port();
    JoinWindow *w = open_from_menu();
    w->address->setText("192.0.2.50");
    QTRY_COMPARE_WITH_TIMEOUT(w->list->topLevelItemCount(), 1, 2000);
    QVERIFY2(!w->watch_button->isEnabled(), "nothing chosen yet");
    QTreeWidgetItem *row = w->list->topLevelItem(0);
    QVERIFY(row->flags().testFlag(Qt::ItemIsSelectable));
    if (by_double_click) {
      double_click(w->list, row);
    } else {
      w->list->setCurrentItem(row);
      QVERIFY(w->watch_button->isEnabled());
      QCOMPARE(w->address->text(), address_box);
      QTest::mouseClick(w->watch_button, Qt::LeftButton);
    }
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(arguments, QStringList({"-watch", "127.0.0.1:2779"}));
    QCOMPARE(ended, 1);
  }

  void a_game_that_takes_no_watcher_cannot_be_watched() {
    StandInGame game; // a lobby that takes players, not watchers
    StandInAnswerer server(QHostAddress::LocalHost, 0, game);
    places.lan_port = server.port();
    JoinWindow w(places);
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(w.list->topLevelItemCount(), 1, 2000);
    w.list->setCurrentItem(w.list->topLevelItem(0));
    QVERIFY(!w.watch_button->isEnabled());
    w.watch();
    QTest::qWait(100);
    QVERIFY(!file_exists(folder, "stand-in-record.txt"));
    // It starts taking watchers: the button follows the answers.
    server.game.flags = 2 | 8;
    QTRY_VERIFY_WITH_TIMEOUT(w.watch_button->isEnabled(), 2500);
    QCOMPARE(ended, 0);
  }

  void typed_addresses_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::newRow("as it is") << "192.0.2.50"
                              << "192.0.2.50";
    QTest::newRow("pasted with blanks and a line end") << "  192.0.2.50 \r\n"
                                                       << "192.0.2.50";
    QTest::newRow("a tab before it") << "\t192.0.2.50"
                                     << "192.0.2.50";
    QTest::newRow("blanks inside: the first word") << "192.0.2.50 and more"
                                                   << "192.0.2.50";
    QTest::newRow("a host name") << " lanbox.local "
                                 << "lanbox.local";
    QTest::newRow("only blanks") << " \t \r\n" << QString();
    QTest::newRow("nothing") << QString() << QString();
  }
  void typed_addresses() {
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QCOMPARE(typed_address(typed), address);
  }

  // The address box as the old input box was, its prompt and caption, but empty with a hint; a
  // typed address is the game's one argument, started with no shell.
  void a_typed_address_is_joined_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("by_enter");
    QTest::addColumn<QString>("argument");
    QTest::newRow("this computer, by the Join button") << "127.0.0.1" << false << "127.0.0.1";
    QTest::newRow("pasted with blanks, by Enter") << " 192.0.2.50\r\n" << true << "192.0.2.50";
    QTest::newRow("shell syntax stays text")
        << "$(touch${IFS}pwned);touch${IFS}pwned2 x" << false << "$(touch${IFS}pwned);touch${IFS}pwned2";
  }
  void a_typed_address_is_joined() {
    QFETCH(QString, typed);
    QFETCH(bool, by_enter);
    QFETCH(QString, argument);
    JoinWindow *w = open_from_menu();
    QVERIFY(w != nullptr);
    auto *frame = dynamic_cast<QGroupBox *>(w->address->parentWidget());
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->title(), QString("Supply IP address to join"));
    QStringList labels;
    for (QLabel *l : frame->findChildren<QLabel *>())
      labels << l->text();
    QCOMPARE(labels, QStringList{JOIN_PROMPT});
    QCOMPARE(w->address->text(), QString());
    QCOMPARE(w->address->placeholderText(), JOIN_HINT);
    QVERIFY(!w->join_button->isEnabled());
    QCOMPARE(w->heading->text(), QString("Looking for games on your network..."));
    if (!typed.isEmpty())
      w->address->setText(typed);
    if (by_enter)
      QTest::keyClick(w->address, Qt::Key_Return);
    else
      QTest::mouseClick(w->join_button, Qt::LeftButton);
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(arguments, QStringList{argument});
    QVERIFY(!file_exists(folder, "pwned"));
    QVERIFY(!file_exists(folder, "pwned2"));
    QCOMPARE(ended, 1);
  }

  void an_empty_box_joins_nothing_and_cancel_returns_to_the_menu() {
    JoinWindow *w = open_from_menu();
    QVERIFY(w != nullptr);
    w->address->setText("  \t ");
    QVERIFY(!w->join_button->isEnabled());
    // Enter is tried as well as the disabled button, because the key reaches the window by a way
    // of its own.
    QTest::keyClick(w->address, Qt::Key_Return);
    QVERIFY(w->isVisible());
    QTest::mouseClick(w->cancel_button, Qt::LeftButton);
    QVERIFY(top_level<JoinWindow>() == nullptr);
    QVERIFY(top_level<MainMenu>() != nullptr);
    QTest::qWait(200);
    QVERIFY(!file_exists(folder, "stand-in-record.txt"));
    QCOMPARE(ended, 0);
  }

  // Answers the launcher must not list: malformed, or from another port than those queried.
  void only_well_formed_answers_from_the_queried_port_are_listed() {
    QUdpSocket fake_server;
    QVERIFY(fake_server.bind(QHostAddress::LocalHost, 0));
    places.lan_port = fake_server.localPort();
    JoinWindow w(places);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(fake_server.hasPendingDatagrams(), 2000);
    QNetworkDatagram query = fake_server.receiveDatagram();
    QCOMPARE(query.data(), query_datagram());
    const QByteArray good = answer_datagram(StandInGame{});
    // Just past the ten ports asked, where nothing the launcher asked can answer from.
    QUdpSocket elsewhere;
    QVERIFY(elsewhere.bind(QHostAddress::LocalHost, quint16(places.lan_port + LAN_PORTS_ASKED)) ||
            elsewhere.bind(QHostAddress::LocalHost, 0));
    for (const QByteArray &bad : {good.left(56), good + '\0', QByteArray(1000, 'x'), query_datagram()})
      fake_server.writeDatagram(bad, query.senderAddress(), quint16(query.senderPort()));
    elsewhere.writeDatagram(good, query.senderAddress(), quint16(query.senderPort()));
    QTest::qWait(300);
    QCOMPARE(w.list->topLevelItemCount(), 0);
    // The same answer from the queried port is listed.
    fake_server.writeDatagram(good, query.senderAddress(), quint16(query.senderPort()));
    QTRY_COMPARE_WITH_TIMEOUT(w.list->topLevelItemCount(), 1, 1000);
  }
};

QTEST_MAIN(JoinTest)
#include "join_test.moc"
