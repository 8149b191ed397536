// Finding games on the LAN without a window: the datagrams, the list of games heard, and which
// addresses are shown to the host and queried.
#include "host_info.h"
#include "lan_datagram.h"
#include "lan_games.h"
#include "lan_stand_in.h"
#include "printable_text.h"

#include <QtTest>

#include <algorithm>

namespace {

// The array comes in by value, so the caller's datagram stays as it was and calls can be nested to
// change two bytes, as the row for TCP port 0 does. The offset must lie inside the array.
QByteArray with_byte(QByteArray bytes, int at, int value) {
  bytes[at] = char(value);
  return bytes;
}

// The list tests use this as a grey answer, one that cannot be joined, so they rely on a fresh
// LanAnswer having joinable unset.
LanAnswer answer_on_port(int port) {
  LanAnswer a;
  a.tcp_port = port;
  return a;
}

// Keeps the port the grey answers of the full-list test use, so that there the two kinds differ in
// the joinable flag alone.
LanAnswer joinable_answer() {
  LanAnswer a = answer_on_port(2778);
  a.joinable = true;
  return a;
}

// Leaving out the broadcasts describes an interface that has none, such as loopback or a
// point-to-point link.
NetInterface iface(bool up, bool loopback, std::vector<std::string> ipv4, std::vector<std::string> broadcasts = {}) {
  NetInterface n;
  n.up = up;
  n.loopback = loopback;
  n.ipv4 = std::move(ipv4);
  n.broadcasts = std::move(broadcasts);
  return n;
}

// Keeps the order of the addresses, so comparing two of these lists checks their order as well as
// their contents.
QStringList qt_list(const std::vector<std::string> &list) {
  QStringList out;
  for (const std::string &s : list)
    out << QString::fromStdString(s);
  return out;
}

} // namespace

// Test columns are stored by meta-type, so a type of our own has to be declared before addColumn
// and QFETCH can carry it.
Q_DECLARE_METATYPE(std::vector<NetInterface>)
Q_DECLARE_METATYPE(StandInGame)

class LanTest : public QObject {
  Q_OBJECT

private slots:
  void query_is_exact() {
    std::array<uint8_t, LAN_QUERY_BYTES> q = lan_query();
    // The length is passed because the query is binary: without it QByteArray would stop at the
    // first zero byte. The comparison covers the length as well as the bytes.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(q.data()), int(q.size())), query_datagram());
  }

  // Each row: the datagram and whether it reads; readable rows then show their fields.
  void answer_reading_data() {
    // Rows that must not read carry this game only to fill the column; answer_reading returns
    // before it looks at it.
    const StandInGame lobby;
    StandInGame playing;
    playing.state = 1;
    playing.game_type = 0;
    playing.teamplay = 1;
    playing.players = 8;
    playing.flags = 1 | 8;                        // dedicated, full, takes watchers
    // The longest name that comes back whole: its field has 21 bytes and the last is taken as the
    // terminator.
    playing.server_name = "lanbox-with-a-long-n"; // 20 characters
    // A letter of two bytes in UTF-8. Names are compared as bytes, so the reader has to pass them
    // on unconverted.
    playing.level_name = "H\xc3\xb6hle";
    // The two bytes differ, so a mix-up of the byte order shows: 0x1234 is 4660, swapped it would
    // be 13330.
    playing.tcp_port = 0x1234;
    const QByteArray good = answer_datagram(lobby);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<StandInGame>("game"); // what a readable row must read as
    QTest::newRow("well-formed, lobby, joinable") << good << true << lobby;
    QTest::newRow("well-formed, playing, dedicated, full") << answer_datagram(playing) << true << playing;
    QTest::newRow("empty") << QByteArray() << false << lobby;
    // The three rows from here on keep the good bytes they have room for and are wrong in length
    // only: 56, 58 and 64 bytes in place of 57.
    QTest::newRow("short by one") << good.left(56) << false << lobby;
    QTest::newRow("long by one") << good + '\0' << false << lobby;
    QTest::newRow("as long as a query") << good.leftJustified(64, '\0') << false << lobby;
    QTest::newRow("a query") << query_datagram() << false << lobby;
    // The magic fills offsets 0 to 5, so this spoils just its last byte; the next row replaces all
    // six and keeps the rest from offset 6 on.
    QTest::newRow("wrong magic") << with_byte(good, 5, '?') << false << lobby;
    QTest::newRow("magic in lower case") << QByteArray("grubo!") + good.mid(6) << false << lobby;
    QTest::newRow("version 0") << with_byte(good, 6, 0) << false << lobby;
    QTest::newRow("version 2") << with_byte(good, 6, 2) << false << lobby;
    // States 0 and 1 are read by the two well-formed rows, so 2 is the first value beyond the
    // range.
    QTest::newRow("state 2") << with_byte(good, 7, 2) << false << lobby;
    // One more than the capacity of 8 in the same datagram. Exactly 8 players is accepted, as the
    // full game above shows.
    QTest::newRow("nine players") << with_byte(good, 10, 9) << false << lobby;
    // The one player of this game would still fit into 7 places, so the row is refused for the
    // capacity itself and not for the player count.
    QTest::newRow("capacity 7") << with_byte(good, 11, 7) << false << lobby;
    QTest::newRow("capacity 9") << with_byte(good, 11, 9) << false << lobby;
    // Both bytes of the port have to be cleared: 2778 is 0x0ADA, so clearing one alone would leave
    // a port other than 0.
    QTest::newRow("TCP port 0") << with_byte(with_byte(good, 55, 0), 56, 0) << false << lobby;
  }
  void answer_reading() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reads);
    QFETCH(StandInGame, game);
    LanAnswer a;
    // A marker to show that a refused datagram leaves the caller's answer alone; a reader that
    // filled in fields before it had checked them all could overwrite it.
    a.server_name = "untouched";
    int status = read_lan_answer(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), a);
    QCOMPARE(status, reads ? 0 : 1);
    if (!reads) {
      QCOMPARE(QByteArray::fromStdString(a.server_name), QByteArray("untouched"));
      return;
    }
    QCOMPARE(a.state, game.state);
    QCOMPARE(a.game_type, game.game_type);
    QCOMPARE(a.teamplay, game.teamplay != 0);
    QCOMPARE(a.players, game.players);
    QCOMPARE(a.capacity, game.capacity);
    QCOMPARE(a.dedicated, (game.flags & 1) != 0);
    QCOMPARE(a.joinable, (game.flags & 2) != 0);
    QCOMPARE(a.watchable, (game.flags & 8) != 0);
    QCOMPARE(QByteArray::fromStdString(a.server_name), game.server_name);
    QCOMPARE(QByteArray::fromStdString(a.level_name), game.level_name);
    QCOMPARE(a.tcp_port, game.tcp_port);
  }

  // Fields the server fills freely: a negative game type, unknown flag bits, a name without its
  // terminator (its 21st byte is taken as one, as the game's own text fields do).
  void answer_edges() {
    StandInGame g;
    // Must come back with its sign: the same byte taken as unsigned would read 253.
    g.game_type = -3;
    // Any value but 0 means teamplay. With only the top bit set, a test of bit 0 or for a value
    // above 0 in a signed byte would miss it.
    g.teamplay = 0x80;
    // Bits 2 to 7 are set and bits 0 and 1 clear, so the game is neither dedicated nor joinable
    // but takes watchers; the bits without a meaning here must not make the answer unreadable.
    g.flags = 0xFC;
    g.server_name = QByteArray(21, 'x');
    LanAnswer a;
    QByteArray bytes = answer_datagram(g);
    QCOMPARE(read_lan_answer(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), a), 0);
    QCOMPARE(a.game_type, -3);
    QVERIFY(a.teamplay);
    QVERIFY(!a.dedicated);
    QVERIFY(!a.joinable);
    QVERIFY(a.watchable); // bit 3
    QCOMPARE(a.server_name, std::string(20, 'x'));
  }

  // Times are handed in as milliseconds, so expiry is tested to the millisecond without waiting.
  void games_heard_and_expired() {
    std::vector<LanGame> games;
    lan_game_heard(games, "192.0.2.7", answer_on_port(2778), 0);
    lan_game_heard(games, "192.0.2.8", answer_on_port(2778), 500);
    // The same address on another TCP port is another game; the same address and port is one.
    lan_game_heard(games, "192.0.2.7", answer_on_port(2779), 1000);
    // Address and port match the first row, so this renews that row in place, its answer and its
    // time, and the list stays at three.
    LanAnswer newer = answer_on_port(2778);
    newer.players = 5;
    lan_game_heard(games, "192.0.2.7", newer, 1500);
    QCOMPARE(games.size(), size_t(3));
    QCOMPARE(games[0].answer.players, 5);
    QCOMPARE(games[0].heard_ms, int64_t(1500));
    lan_games_expire(games, 3499);
    QCOMPARE(games.size(), size_t(3));
    lan_games_expire(games, 3500); // 192.0.2.8 not heard for exactly 3 s
    QCOMPARE(games.size(), size_t(2));
    // Removal keeps the order of the rest: the game on port 2779 moves up from the third place to
    // the second.
    QCOMPARE(games[1].address, std::string("192.0.2.7"));
    QCOMPARE(games[1].answer.tcp_port, 2779);
    // The remaining two were last heard at 1500 and 1000, so they have been silent for 3000 and
    // 3500 ms and both go.
    lan_games_expire(games, 4500);
    QCOMPARE(games.size(), size_t(0));
  }

  void games_list_has_a_limit() {
    // Each game has an address of its own, so the limit for one address plays no part and only the
    // limit of the whole list is tested.
    std::vector<LanGame> games;
    for (int i = 0; i < 100; i++)
      lan_game_heard(games, "10.0.0." + std::to_string(i), answer_on_port(2778), i);
    QCOMPARE(games.size(), LAN_GAMES_MAX);
    // Known games are still refreshed when the list is full.
    lan_game_heard(games, "10.0.0.99", answer_on_port(2778), 5000);
    QCOMPARE(games.size(), LAN_GAMES_MAX);
    // Exactly one row may match: a refresh that added a second row for the address, or left the
    // old time, would fail here. QCOMPARE wants both sides of one type, hence the long literal for
    // the count.
    QCOMPARE(std::count_if(games.begin(), games.end(),
                           [](const LanGame &g) { return g.address == "10.0.0.99" && g.heard_ms == 5000; }),
             1L);
  }

  // One host answering on port after port fills no more than its own few rows, and a real game
  // that starts two seconds later is listed.
  void one_address_takes_a_few_rows_only() {
    std::vector<LanGame> games;
    for (int port = 3000; port < 3100; port++)
      lan_game_heard(games, "192.0.2.66", answer_on_port(port), port - 3000);
    // With four rows, the answer heard at time t lands in place t modulo 4: those at 0 to 3 fill
    // the list, 4 replaces 0 in the first place, and so on until 96 stands there and 99 in the
    // last.
    QCOMPARE(games.size(), LAN_GAMES_PER_ADDRESS);
    // The newest four, each in the place of the stalest.
    QCOMPARE(games.front().heard_ms, int64_t(96));
    lan_game_heard(games, "192.0.2.7", joinable_answer(), 2000);
    QCOMPARE(games.size(), LAN_GAMES_PER_ADDRESS + 1);
    QCOMPARE(games.back().address, std::string("192.0.2.7"));
    // That host's game that can be joined stays whatever its grey answers do.
    lan_game_heard(games, "192.0.2.66", joinable_answer(), 2100);
    // These are heard at 6200 to 6209. The first three take the places of the grey rows from 97,
    // 98 and 99; from then on the joinable game, heard at 2100, is the stalest of its address and
    // must still be passed over.
    for (int port = 4000; port < 4010; port++)
      lan_game_heard(games, "192.0.2.66", answer_on_port(port), 2200 + port);
    QVERIFY(std::any_of(games.begin(), games.end(),
                        [](const LanGame &g) { return g.address == "192.0.2.66" && lan_game_joinable(g); }));
  }

  // When the whole list is full, the stalest game that cannot be joined makes room; a game that can
  // be joined is never pushed out by one that cannot.
  void a_full_list_keeps_joinable_games_first() {
    // One way of filling the list to its limit, and what one more game then does to it.
    struct Case {
      const char *name;
      int joinable_rows; // of the 64, the first ones heard
      bool newcomer_joinable;
      const char *pushed_out; // the address no longer listed, or "" when the newcomer is left out
    };
    const Case cases[] = {
        {"grey rows: a joinable newcomer takes the stalest grey one", 0, true, "10.0.1.0"},
        {"grey rows: a grey newcomer takes the stalest grey one", 0, false, "10.0.1.0"},
        {"joinable rows first: the stalest grey one goes", 10, true, "10.0.1.10"},
        {"only joinable rows: a grey newcomer is left out", 64, false, ""},
        {"only joinable rows: a joinable newcomer takes the stalest", 64, true, "10.0.1.0"},
    };
    for (const Case &c : cases) {
      std::vector<LanGame> games;
      for (int i = 0; i < int(LAN_GAMES_MAX); i++)
        lan_game_heard(games, "10.0.1." + std::to_string(i),
                       i < c.joinable_rows ? joinable_answer() : answer_on_port(2778), 1000 + i);
      lan_game_heard(games, "10.0.2.1", c.newcomer_joinable ? joinable_answer() : answer_on_port(2778), 5000);
      QCOMPARE(games.size(), LAN_GAMES_MAX);
      auto listed = [&](const std::string &a) {
        return std::any_of(games.begin(), games.end(), [&](const LanGame &g) { return g.address == a; });
      };
      // The list was full and keeps its size, so the newcomer is in it exactly when another game
      // had to leave.
      QVERIFY2(listed("10.0.2.1") == (c.pushed_out[0] != 0), c.name);
      if (c.pushed_out[0])
        QVERIFY2(!listed(c.pushed_out), c.name);
    }
  }

  void printable_texts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Anna (dedicated)"
                           << "Anna (dedicated)";
    QTest::newRow("Latin-1 and beyond") << QString::fromUtf8("H\xc3\xb6hle \xe6\xb4\x9e\xe7\xaa\x9f")
                                        << QString::fromUtf8("H\xc3\xb6hle \xe6\xb4\x9e\xe7\xaa\x9f");
    // One character stored as a surrogate pair, so the text must be judged by whole characters;
    // half a pair on its own, in a row below, becomes a question mark.
    QTest::newRow("a character beyond 16 bits")
        << QString::fromUtf8("a\xf0\x9f\x90\x9b") << QString::fromUtf8("a\xf0\x9f\x90\x9b");
    // Read as Latin-1, each byte is one character, so 0x85 and 0x9B become C1 controls. Of the
    // escape sequence only the escape character is replaced; the printable rest stays as text.
    QTest::newRow("controls, C0 and C1") << QString::fromLatin1("a\x1b[2J\x85\x9b") << "a?[2J??";
    // The literal is split after the override because a hex escape takes in every hex digit that
    // follows, and the e of exe is one. The rows below split theirs for the same reason.
    QTest::newRow("bidirectional overrides and isolates") << QString::fromUtf8("lev\xe2\x80\xae"
                                                                               "exe.txt\xe2\x81\xa6\xe2\x80\x8f")
                                                          << "lev?exe.txt??";
    // The last character is the byte order mark, placed after other text because fromUtf8 drops
    // one at the very start.
    QTest::newRow("zero-width and soft hyphen") << QString::fromUtf8("a\xe2\x80\x8b\xc2\xad\xef\xbb\xbf") << "a???";
    QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\xe2\x80\xa8"
                                                                        "b\xe2\x80\xa9")
                                                   << "a?b?";
    // Four characters but five UTF-16 units, as the second private-use one is a surrogate pair:
    // each character gives one question mark, not each unit.
    QTest::newRow("private use, unassigned, a lone surrogate")
        << QString::fromUtf8("\xee\x80\x80\xf3\xb0\x80\x80") + QChar(0x0378) + QChar(0xD800) << "????";
    QTest::newRow("other spaces are plain ones") << QString::fromUtf8("a\xc2\xa0"
                                                                      "b\xe3\x80\x80"
                                                                      "c")
                                                 << "a b c";
  }
  void printable_texts() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(printable_text(text), shown);
  }

  void join_address_data() {
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("address");
    QTest::newRow("another computer") << "192.0.2.9"
                                      << "192.0.2.9";
    // One of our own addresses turns into loopback, so answers that a server on this computer
    // sends from different addresses of its own come to the same address.
    QTest::newRow("this computer's LAN address") << "192.0.2.2"
                                                 << "127.0.0.1";
    QTest::newRow("this computer's loopback") << "127.0.0.1"
                                              << "127.0.0.1";
    QTest::newRow("a loopback address the interfaces do not list") << "127.0.0.2"
                                                                   << "127.0.0.2";
  }
  void join_address() {
    QFETCH(QString, sender);
    QFETCH(QString, address);
    const std::vector<std::string> own = {"127.0.0.1", "192.0.2.2"};
    QCOMPARE(QString::fromStdString(join_address_of(sender.toStdString(), own)), address);
  }

  void joinable_data() {
    QTest::addColumn<bool>("takes_players");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("joinable");
    QTest::newRow("takes players on the game port") << true << 2778 << true;
    QTest::newRow("full or playing") << false << 2778 << false;
    // The port has no say in whether a game can be joined; it only changes the address given to
    // the game.
    QTest::newRow("takes players on another TCP port") << true << 2779 << true;
  }
  void joinable() {
    QFETCH(bool, takes_players);
    QFETCH(int, port);
    QFETCH(bool, joinable);
    LanGame g;
    g.answer.joinable = takes_players;
    g.answer.tcp_port = port;
    QCOMPARE(lan_game_joinable(g), joinable);
  }

  // Where a listed game is joined and watched: the watchers' port is the TCP port + 1, so a server
  // on the last port takes none that can be reached.
  void join_and_watch_addresses_data() {
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("watch");
    QTest::newRow("the game port: the address alone") << 2778 << "192.0.2.7"
                                                      << "192.0.2.7:2779";
    QTest::newRow("another port: HOST:PORT") << 2790 << "192.0.2.7:2790"
                                             << "192.0.2.7:2791";
    // The watchers' port would be 65536, which is no port. An empty text in this column means that
    // the game takes no watcher even with the flag set.
    QTest::newRow("the last port: never watched") << 65535 << "192.0.2.7:65535"
                                                  << "";
  }
  void join_and_watch_addresses() {
    QFETCH(int, port);
    QFETCH(QString, address);
    QFETCH(QString, watch);
    LanGame g;
    g.address = "192.0.2.7";
    g.answer.tcp_port = port;
    QCOMPARE(QString::fromStdString(join_target(g.address, g.answer.tcp_port)), address);
    // Checked before the flag is set, so the next check shows that the flag makes the difference,
    // except on the last port.
    QVERIFY2(!takes_watcher(g.answer), "only with bit 3");
    g.answer.watchable = true;
    QCOMPARE(takes_watcher(g.answer), !watch.isEmpty());
    if (!watch.isEmpty())
      QCOMPARE(QString::fromStdString(watch_target(g.address, port)), watch);
  }

  void shown_and_queried_addresses_data() {
    QTest::addColumn<std::vector<NetInterface>>("interfaces");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("queried");
    NetInterface lo = iface(true, true, {"127.0.0.1"});
    NetInterface eth = iface(true, false, {"192.168.1.20"}, {"192.168.1.255"});
    NetInterface wifi = iface(true, false, {"10.0.0.7", "10.1.0.7"}, {"10.0.255.255", "10.1.255.255"});
    NetInterface down = iface(false, false, {"172.16.0.5"}, {"172.16.255.255"});
    NetInterface point_to_point = iface(true, false, {"100.64.0.3"});
    // Queries go to the general broadcast address first, then to each interface's own in the order
    // given, and to loopback last, which reaches a server that listens there alone.
    QTest::newRow("loopback, Ethernet and Wi-Fi with two addresses, in the system's order")
        << std::vector<NetInterface>{lo, eth, wifi} << QStringList{"192.168.1.20", "10.0.0.7", "10.1.0.7"}
        << QStringList{"255.255.255.255", "192.168.1.255", "10.0.255.255", "10.1.255.255", "127.0.0.1"};
    QTest::newRow("an interface that is down is left out")
        << std::vector<NetInterface>{lo, down, eth} << QStringList{"192.168.1.20"}
        << QStringList{"255.255.255.255", "192.168.1.255", "127.0.0.1"};
    QTest::newRow("only loopback: shown as the last resort")
        << std::vector<NetInterface>{lo, down} << QStringList{"127.0.0.1"}
        << QStringList{"255.255.255.255", "127.0.0.1"};
    QTest::newRow("an interface without broadcast is shown, not queried")
        << std::vector<NetInterface>{lo, point_to_point} << QStringList{"100.64.0.3"}
        << QStringList{"255.255.255.255", "127.0.0.1"};
    // The broadcast address is likewise queried once, though both entries bring it.
    QTest::newRow("the same address twice is shown once")
        << std::vector<NetInterface>{eth, eth} << QStringList{"192.168.1.20"}
        << QStringList{"255.255.255.255", "192.168.1.255", "127.0.0.1"};
    // Nothing can be shown, but the general broadcast and loopback are queried whatever the
    // interfaces are.
    QTest::newRow("no interface at all") << std::vector<NetInterface>{} << QStringList{}
                                         << QStringList{"255.255.255.255", "127.0.0.1"};
  }
  void shown_and_queried_addresses() {
    QFETCH(std::vector<NetInterface>, interfaces);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, queried);
    QCOMPARE(qt_list(addresses_to_show(interfaces)), shown);
    QCOMPARE(qt_list(lan_query_addresses(interfaces)), queried);
  }
};

// Runs without a GUI application, so these tests need no display, unlike those of the join window.
QTEST_GUILESS_MAIN(LanTest)
#include "lan_test.moc"
