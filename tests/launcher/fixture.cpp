// Launcher test fixtures.
#include "fixture.h"

#include "game_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtTest>

void put_file(const QString &folder, const QString &name, const QByteArray &bytes) {
  QString path = folder + "/" + name;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(bytes);
}

QByteArray file_bytes(const QString &folder, const QString &name) {
  QFile f(folder + "/" + name);
  if (!f.open(QIODevice::ReadOnly))
    return "<missing>";
  return f.readAll();
}

bool file_exists(const QString &folder, const QString &name) { return QFileInfo::exists(folder + "/" + name); }

const QByteArray SMALL_SETTINGS = "[grubo!]\r\n"
                                  "FullScreen=0\r\n"
                                  "Stretch=2\r\n"
                                  "Map=Cavern\r\n"
                                  "GameType=1\r\n"
                                  "Teamplay=1\r\n"
                                  "FriendlyFire=500\r\n"
                                  "AutoScreenshot=0\r\n"
                                  "DeathCamDelay=25\r\n"
                                  "\r\n"
                                  "[Weapon.0]\r\n"
                                  "Name=Shotgun\r\n"
                                  "Ammo=5\r\n"
                                  "\r\n"
                                  "[Weapon.1]\r\n"
                                  "\r\n"
                                  "Name=Bazooka\r\n"
                                  "Ammo=1\r\n";

const QByteArray SMALL_PLAYER = "[grubo!]\r\n"
                                "PlayerName=Tester\r\n"
                                "KeyJump=11\r\n"
                                "KeyFire=12\r\n"
                                "KeyChange=10\r\n"
                                "KeyLeft=82\r\n"
                                "KeyRight=83\r\n"
                                "KeyUp=84\r\n"
                                "KeyDown=85\r\n"
                                "KeyChat=20\r\n"
                                "Weapon.0=1\r\n"
                                "Weapon.1=0\r\n"
                                "Weapon.2=1\r\n"
                                "Weapon.3=0\r\n"
                                "Weapon.4=1\r\n"
                                "Team=3\r\n";

bool wait_for_game_to_end(int ms) {
  // qWait handles events between looks, so the launcher can notice the end of its game; a plain
  // sleep would block that. With ms at 0 or less the state is only read once, below.
  for (int waited = 0; waited < ms && game_run().running(); waited += 20)
    QTest::qWait(20);
  return !game_run().running();
}

bool stand_in_record(const QString &folder, QString &cwd, QStringList &arguments) {
  for (int waited = 0; waited < 5000 && !file_exists(folder, "stand-in-record.txt"); waited += 20)
    QTest::qWait(20);
  // The record can appear while the game is still running, so it is read only after this wait.
  wait_for_game_to_end();
  QByteArray record = file_bytes(folder, "stand-in-record.txt");
  if (record == "<missing>")
    return false;
  QList<QByteArray> lines = record.split('\n');
  cwd = QString::fromLocal8Bit(lines.value(0));
  arguments.clear();
  // Each line's text up to its first colon is dropped, so "8:-playnow" gives "-playnow" and later
  // colons stay in the argument. The last piece of the split is skipped: after a closing newline
  // it is empty and would add a false argument.
  for (qsizetype i = 1; i + 1 < lines.size(); i++)
    arguments << QString::fromLocal8Bit(lines[i].mid(lines[i].indexOf(':') + 1));
  return true;
}

bool stand_in_places(const QString &folder, Places &places, int &ended) {
  // QFile::copy does not overwrite, so a folder that already holds this program gives false too.
  if (!QFile::copy(STAND_IN_GAME, folder + "/Grubo!"))
    return false;
  places = find_places(folder, folder + "/xdg");
  ended = 0;
  // The lambda keeps a reference, so the caller's counter must outlive `places`.
  places.end = [&ended] { ended++; };
  return true;
}

void close_top_level_windows() {
  wait_for_game_to_end();
  // Deleting one window can destroy another in this list; its QPointer then turns null, and
  // deleting null does nothing.
  QList<QPointer<QWidget>> open;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (!w->parentWidget())
      open << w;
  for (const QPointer<QWidget> &w : open)
    delete w.data();
}
