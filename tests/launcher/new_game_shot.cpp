// Pictures the new game window with computer players chosen, drawn by Qt itself (offscreen).
// Usage: launcher_new_game_shot PNG-FILE
#include "fixture.h"
#include "new_game_dialog.h"
#include "places.h"
#include "ui_common.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s PNG-FILE\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // Laid out for the desktop's font, as the launcher's own start does.
  QFontMetrics metrics(QApplication::font());
  set_layout_font(metrics.height(),
                  metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")));
  QTemporaryDir dir;
  put_file(dir.path(), "Grubo!.cfg",
           QByteArray(SMALL_SETTINGS).replace("Stretch=2\r\n", "Stretch=2\r\nBots=3\r\nBotSkill=2\r\n"));
  for (const char *level : {"Pit", "Cavern", "Default"})
    QDir().mkpath(dir.path() + "/lev/" + level);
  Places places = find_places(dir.path(), dir.path() + "/xdg");
  places.start_game = [](const QStringList &) { return true; };
  places.end = [] {};
  NewGameDialog d(places);
  d.load();
  d.show();
  QApplication::processEvents();
  if (d.bots->currentIndex() != 3 || d.levels->selectedItems().isEmpty())
    return 1;
  return d.grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
