// The Internet list against the real list server and the real dedicated server registering with
// it, on this computer's loopback (the test runs in a network of its own): the game is listed with
// a ping and joined from the list.
#include "fixture.h"
#include "internet_list.h"
#include "join_window.h"
#include "process.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <fstream>
#include <iterator>

namespace {

// The list server's servers.json, or "" when it cannot be had now.
QByteArray listing() {
  QNetworkAccessManager network;
  QNetworkRequest request(QUrl("http://127.0.0.1:2780/servers.json"));
  // Without a limit, a server that accepts the connection but stays silent would keep the loop
  // below waiting; with it the reply finishes with an error after 2 seconds and the result is
  // empty.
  request.setTransferTimeout(2000);
  QNetworkReply *reply = network.get(request);
  // The request is asynchronous, so a local event loop blocks here until the reply finishes. The
  // signal is delivered by that loop, so connecting after get() does not miss it.
  QEventLoop wait;
  QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
  wait.exec();
  QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
  delete reply;
  return body;
}

} // namespace

class InternetServerTest : public QObject {
  Q_OBJECT

private slots:
  void a_registered_game_is_listed_with_a_ping_and_joined() {
    Child list = spawn_child({GRUBO_RUN_DIR "/grubo-list"});
    // The list server must be listening before the game server starts, so that the first
    // registration has somewhere to go.
    QVERIFY(wait_for_output(list, "grubo-list: listing games on UDP and HTTP port 2780", 10000));
    std::string server_folder = make_game_folder();
    std::string cfg = server_folder + "/Grubo!.cfg";
    std::ifstream in(cfg, std::ios::binary);
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The old text was read whole and the stream closed first, because opening the file for output
    // empties it. The new lines go in front of that text, under a section header of their own.
    std::ofstream(cfg, std::ios::binary) << "[grubo!]\nMap=Pit\nListServer=127.0.0.1\nListHeartbeat=1\n" << rest;
    SpawnOptions o;
    o.cwd = server_folder;
    o.env = {"DISPLAY="};
    Child server = spawn_child({server_folder + "/Grubo!", "-dedicated"}, o);
    QElapsedTimer t;
    t.start();
    QByteArray json;
    // An empty body simply means another try. The 20 seconds are checked between requests, so a
    // last slow request can run about 2 seconds past them.
    while (t.elapsed() < 20000 && !json.contains("\"port\":2778"))
      json = listing();
    QVERIFY2(json.contains("\"port\":2778"), (server.out + server.err + list.err).c_str());

    QTemporaryDir dir;
    QString folder = dir.path();
    Places places;
    int ended = 0;
    QVERIFY(stand_in_places(folder, places, ended));
    // No port is given here, so the launcher falls back on 2780, where the list server was started
    // above.
    put_file(folder, "Grubo!.cfg", "[grubo!]\r\nMap=Pit\r\nListServer=127.0.0.1\r\n");
    auto *w = new JoinWindow(places);
    w->show();
    w->tabs->setCurrentIndex(1);
    QTreeWidget *rows = w->internet->list;
    QTRY_COMPARE_WITH_TIMEOUT(rows->topLevelItemCount(), 1, 5000);
    // The row comes from the listing, but the ping appears only once the game itself has answered,
    // so it is waited for separately.
    QTRY_VERIFY_WITH_TIMEOUT(rows->topLevelItem(0)->text(NET_COLUMN_PING).endsWith(" ms"), 5000);
    QTreeWidgetItem *row = rows->topLevelItem(0);
    QCOMPARE(row->text(NET_COLUMN_LEVEL), QString("Pit"));
    QCOMPARE(row->text(NET_COLUMN_PLAYERS), QString("0/8"));
    QCOMPARE(row->text(NET_COLUMN_ADDRESS), QString("127.0.0.1:2778"));
    QVERIFY(row->text(NET_COLUMN_SERVER).endsWith(" (dedicated)"));

    // The height comes from the row and the horizontal place from the column, 4 pixels inside its
    // left edge. The level column is used because a click in the favourites column would set a
    // star.
    QPoint at = rows->visualItemRect(row).center();
    at.setX(rows->header()->sectionViewportPosition(NET_COLUMN_LEVEL) + 4);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(arguments, QStringList{"127.0.0.1"}); // the usual port: the address alone
    QCOMPARE(ended, 1);

    kill_child(server);
    kill_child(list);
    // The folder is the server's working directory, so it goes only after the server has been
    // ended.
    remove_folder(server_folder);
    close_top_level_windows();
  }
};

QTEST_MAIN(InternetServerTest)
#include "internet_server_test.moc"
