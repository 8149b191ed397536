// Pictures the join window on an X server of its own (Xvfb) with two stand-in servers answering:
// a playing host's game in its lobby on 127.0.0.1, and a dedicated server in play on 127.0.0.2.
// Usage: launcher_join_shot PNG-FILE
#include "fixture.h"
#include "join_window.h"
#include "lan_stand_in.h"
#include "places.h"
#include "process.h"
#include "ui_common.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace {

int picture(const QString &png) {
  StandInGame host;
  host.server_name = "Anna";
  host.level_name = "Cavern";
  host.players = 2;
  StandInGame dedicated;
  dedicated.server_name = "lanbox";
  dedicated.level_name = "Pit";
  dedicated.state = 1;
  dedicated.game_type = 0;
  dedicated.teamplay = 1;
  dedicated.players = 4;
  dedicated.flags = 1; // dedicated; takes no new player while playing
  StandInAnswerer answerer(QHostAddress::LocalHost, 0, host);
  answerer.add_second(QHostAddress("127.0.0.2"), dedicated);
  if (!answerer.bound())
    return 1;

  QTemporaryDir dir;
  Places places = find_places(dir.path(), dir.path() + "/xdg");
  places.lan_port = answerer.port();
  places.start_game = [](const QStringList &) { return true; };
  places.end = [] {};
  auto *w = new JoinWindow(places);
  w->move(20, 20);
  w->show();
  if (!QTest::qWaitForWindowExposed(w))
    return 1;
  for (int waited = 0; waited < 3000 && w->list->topLevelItemCount() < 2; waited += 50)
    QTest::qWait(50);
  if (w->list->topLevelItemCount() < 2)
    return 1;
  w->list->setCurrentItem(w->list->topLevelItem(0));
  QTest::qWait(300);
  // The X server's own pixels of the window's area.
  QRect area = w->frameGeometry();
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  return shot.save(png, "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s PNG-FILE\n", argv[0]);
    return 2;
  }
  XServer x = start_xvfb();
  if (x.pid < 0)
    return 1;
  setenv("DISPLAY", x.name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int status = 1;
  {
    QApplication app(argc, argv);
    // Laid out for the desktop's font, as the launcher's own start does.
    QFontMetrics metrics(QApplication::font());
    set_layout_font(metrics.height(),
                    metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")));
    status = picture(QString::fromLocal8Bit(argv[1]));
  }
  stop_xvfb(x);
  return status;
}
