// Finding games on the LAN without a window: the datagrams, the list of games heard, and which
// addresses are shown to the host and queried.
#include "host_info.h"
#include "lan_datagram.h"
#include "lan_games.h"
#include "lan_stand_in.h"

#include <QtTest>

namespace {

QByteArray with_byte(QByteArray bytes, int at, int value) {
  bytes[at] = char(value);
  return bytes;
}

LanAnswer answer_on_port(int port) {
  LanAnswer a;
  a.tcp_port = port;
  return a;
}

NetInterface iface(bool up, bool loopback, std::vector<std::string> ipv4, std::vector<std::string> broadcasts = {}) {
  NetInterface n;
  n.up = up;
  n.loopback = loopback;
  n.ipv4 = std::move(ipv4);
  n.broadcasts = std::move(broadcasts);
  return n;
}

QStringList qt_list(const std::vector<std::string> &list) {
  QStringList out;
  for (const std::string &s : list)
    out << QString::fromStdString(s);
  return out;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<NetInterface>)
Q_DECLARE_METATYPE(StandInGame)

class LanTest : public QObject {
  Q_OBJECT

private slots:
  void query_is_exact() {
    std::array<uint8_t, LAN_QUERY_BYTES> q = lan_query();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(q.data()), int(q.size())), query_datagram());
  }

  // Each row: the datagram and whether it reads; readable rows then show their fields.
  void answer_reading_data() {
    const StandInGame lobby;
    StandInGame playing;
    playing.state = 1;
    playing.game_type = 0;
    playing.teamplay = 1;
    playing.players = 8;
    playing.flags = 1 | 8;                        // dedicated, full, takes watchers
    playing.server_name = "lanbox-with-a-long-n"; // 20 characters
    playing.level_name = "H\xc3\xb6hle";
    playing.tcp_port = 0x1234;
    const QByteArray good = answer_datagram(lobby);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<StandInGame>("game"); // what a readable row must read as
    QTest::newRow("well-formed, lobby, joinable") << good << true << lobby;
    QTest::newRow("well-formed, playing, dedicated, full") << answer_datagram(playing) << true << playing;
    QTest::newRow("empty") << QByteArray() << false << lobby;
    QTest::newRow("short by one") << good.left(56) << false << lobby;
    QTest::newRow("long by one") << good + '\0' << false << lobby;
    QTest::newRow("as long as a query") << good.leftJustified(64, '\0') << false << lobby;
    QTest::newRow("a query") << query_datagram() << false << lobby;
    QTest::newRow("wrong magic") << with_byte(good, 5, '?') << false << lobby;
    QTest::newRow("magic in lower case") << QByteArray("grubo!") + good.mid(6) << false << lobby;
    QTest::newRow("version 0") << with_byte(good, 6, 0) << false << lobby;
    QTest::newRow("version 2") << with_byte(good, 6, 2) << false << lobby;
    QTest::newRow("state 2") << with_byte(good, 7, 2) << false << lobby;
    QTest::newRow("nine players") << with_byte(good, 10, 9) << false << lobby;
    QTest::newRow("capacity 7") << with_byte(good, 11, 7) << false << lobby;
    QTest::newRow("capacity 9") << with_byte(good, 11, 9) << false << lobby;
    QTest::newRow("TCP port 0") << with_byte(with_byte(good, 55, 0), 56, 0) << false << lobby;
  }
  void answer_reading() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reads);
    QFETCH(StandInGame, game);
    LanAnswer a;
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
    g.game_type = -3;
    g.teamplay = 0x80;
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

  void games_heard_and_expired() {
    std::vector<LanGame> games;
    lan_game_heard(games, "192.0.2.7", answer_on_port(2778), 0);
    lan_game_heard(games, "192.0.2.8", answer_on_port(2778), 500);
    // The same address on another TCP port is another game; the same address and port is one.
    lan_game_heard(games, "192.0.2.7", answer_on_port(2779), 1000);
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
    QCOMPARE(games[1].address, std::string("192.0.2.7"));
    QCOMPARE(games[1].answer.tcp_port, 2779);
    lan_games_expire(games, 4500);
    QCOMPARE(games.size(), size_t(0));
  }

  void games_list_has_a_limit() {
    std::vector<LanGame> games;
    for (int i = 0; i < 100; i++)
      lan_game_heard(games, "10.0.0." + std::to_string(i), answer_on_port(2778), i);
    QCOMPARE(games.size(), LAN_GAMES_MAX);
    // Known games are still refreshed when the list is full.
    lan_game_heard(games, "10.0.0.0", answer_on_port(2778), 5000);
    QCOMPARE(games[0].heard_ms, int64_t(5000));
  }

  void join_address_data() {
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("address");
    QTest::newRow("another computer") << "192.0.2.9"
                                      << "192.0.2.9";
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

  void join_addresses_data() {
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("address");
    QTest::newRow("the game port: the address alone") << 2778 << "192.0.2.7";
    QTest::newRow("another port: HOST:PORT") << 2790 << "192.0.2.7:2790";
  }
  void join_addresses() {
    QFETCH(int, port);
    QFETCH(QString, address);
    LanGame g;
    g.address = "192.0.2.7";
    g.answer.tcp_port = port;
    QCOMPARE(QString::fromStdString(lan_game_join_address(g)), address);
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
    QTest::newRow("the same address twice is shown once")
        << std::vector<NetInterface>{eth, eth} << QStringList{"192.168.1.20"}
        << QStringList{"255.255.255.255", "192.168.1.255", "127.0.0.1"};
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

QTEST_GUILESS_MAIN(LanTest)
#include "lan_test.moc"
