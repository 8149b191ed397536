// The join window against the real dedicated server on this computer: it is listed within two
// seconds of the window opening, as the server answers it, and joining from the list starts the
// game with its address.
#include "fixture.h"
#include "join_window.h"
#include "main_menu.h"
#include "places.h"
#include "process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtTest>

#include <fstream>
#include <iterator>

namespace {

// Whether anything answers a LAN query on the game port of this computer within `ms`.
bool server_answers(int ms) {
  // Sends a 64-byte query (seven leading bytes, then 57 zeros) again and again until something
  // answers. The first datagram received decides: a 57-byte answer gives true, another size gives
  // false at once.
  QUdpSocket socket;
  QByteArray query("GRUBO?\x01", 7);
  query.append(QByteArray(57, '\0'));
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    // Sent anew in each round, because a datagram sent before the server has bound its port is
    // lost.
    socket.writeDatagram(query, QHostAddress::LocalHost, 2778);
    if (socket.waitForReadyRead(200))
      return socket.receiveDatagram().data().size() == 57;
  }
  return false;
}

} // namespace

// Starts a real server process, waits for it to answer on port 2778, then drives the launcher's
// windows against it. The order matters: the two-second limit measures the window, not the
// server's start.
class JoinServerTest : public QObject {
  Q_OBJECT

private slots:
  void a_dedicated_server_is_listed_and_joined_from_the_list() {
    std::string server_folder = make_game_folder();
    std::string cfg = server_folder + "/Grubo!.cfg";
    std::ifstream in(cfg, std::ios::binary);
    // Read in full before the file is opened for writing below, since that opening truncates it.
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The temporary stream closes at the end of this statement, so the setting is on disk before
    // the server starts. The "Pit" expected in the row comes from here.
    std::ofstream(cfg, std::ios::binary) << "[grubo!]\nMap=Pit\n" << rest;
    SpawnOptions o;
    o.cwd = server_folder;
    o.env = {"DISPLAY="};
    Child server = spawn_child({server_folder + "/Grubo!", "-dedicated"}, o);
    bool up = server_answers(30000);
    // Collected before the check, so that a failure message can show what the server printed.
    drain(server);
    QVERIFY2(up, (server.out + server.err).c_str());

    QTemporaryDir dir;
    QString folder = dir.path();
    Places places;
    int ended = 0;
    QVERIFY(stand_in_places(folder, places, ended));
    auto *menu = new MainMenu(places);
    menu->show();
    QElapsedTimer since_open;
    // Started before the click, so the time to build the window counts too.
    since_open.start();
    QTest::mouseClick(menu->join_button, Qt::LeftButton);
    JoinWindow *w = top_level<JoinWindow>();
    QVERIFY(w != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(w->list->topLevelItemCount(), 1, 2000);
    qint64 listed_after = since_open.elapsed();
    QVERIFY2(listed_after < 2000, qPrintable(QString::number(listed_after)));
    QTreeWidgetItem *row = w->list->topLevelItem(0);
    QCOMPARE(row->text(1), QString("Pit"));
    QCOMPARE(row->text(3), QString("0/8"));
    QCOMPARE(row->text(4), QString("waiting"));
    QCOMPARE(row->text(5), QString("127.0.0.1 (this computer)"));
    QVERIFY(row->text(0).endsWith(" (dedicated)"));

    QPoint at = w->list->visualItemRect(row).center();
    // An item view takes a double click only on the item last pressed, so a plain click goes
    // first.
    QTest::mouseClick(w->list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->list->viewport(), Qt::LeftButton, {}, at);
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(arguments, QStringList{"127.0.0.1"});
    QCOMPARE(ended, 1);

    kill_child(server);
    remove_folder(server_folder);
    // Deletion is deferred, so pointers in this list stay valid while the loop runs.
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (!widget->parentWidget())
        widget->deleteLater();
  }
};

QTEST_MAIN(JoinServerTest)
#include "join_server_test.moc"
