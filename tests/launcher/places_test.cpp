// Where the launcher works: a runnable folder, or a user's own folder seeded from an installed copy.
#include "fixture.h"
#include "places.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class PlacesTest : public QObject {
  Q_OBJECT

  // An installed copy: the mark, the three shipped files, two levels and the sounds.
  static void make_shared(const QString &shared) {
    put_file(shared, "system-install.txt", "installed\n");
    put_file(shared, "Grubo!.cfg", "[grubo!]\r\nMap=Pit\r\n");
    put_file(shared, "Player.cfg", "Team=0\r\n");
    put_file(shared, "data/grubo!.cfg", "[grubo!]\r\n");
    put_file(shared, "data/worm.bmp", "BM");
    put_file(shared, "lev/Pit/level.cfg", "pit");
    put_file(shared, "lev/Cavern/level.cfg", "cavern");
    put_file(shared, "sound/shot.wav", "RIFF");
  }

private slots:
  void a_runnable_folder_works_in_itself() {
    QTemporaryDir dir;
    Places p = find_places(dir.path(), dir.path() + "/xdg");
    QVERIFY(!p.installed);
    QCOMPARE(p.folder, dir.path());
    QCOMPARE(p.game_program, dir.path() + "/Grubo!");
  }

  void an_installed_copy_works_in_the_users_folder() {
    QTemporaryDir dir;
    put_file(dir.path(), "system-install.txt", "x");
    Places p = find_places(dir.path(), dir.path() + "/xdg");
    QVERIFY(p.installed);
    QCOMPARE(p.folder, dir.path() + "/xdg/grubo");
    QCOMPARE(p.game_program, dir.path() + "/Grubo!");
    QCOMPARE(p.program_dir, dir.path());
  }

  void seeding_a_fresh_folder() {
    QTemporaryDir dir;
    QString shared = dir.path() + "/shared", user = dir.path() + "/user/grubo";
    make_shared(shared);
    QString why;
    QCOMPARE(seed_user_folder(shared, user, why), 0);
    QCOMPARE(file_bytes(user, "Grubo!.cfg"), QByteArray("[grubo!]\r\nMap=Pit\r\n"));
    QCOMPARE(file_bytes(user, "Player.cfg"), QByteArray("Team=0\r\n"));
    QCOMPARE(file_bytes(user, "data/grubo!.cfg"), QByteArray("[grubo!]\r\n"));
    QVERIFY(QFileInfo(user + "/Player.cfg").isWritable());
    QVERIFY(!QFileInfo(user + "/Player.cfg").isSymLink());
    // The game reads levels and sounds relative to the folder: links into the shared copy.
    QCOMPARE(file_bytes(user, "lev/Cavern/level.cfg"), QByteArray("cavern"));
    QCOMPARE(file_bytes(user, "sound/shot.wav"), QByteArray("RIFF"));
    QVERIFY(!QFileInfo(user + "/lev").isSymLink());
    QCOMPARE(level_names(user), QStringList({"Cavern", "Pit"}));
    QVERIFY(!file_exists(user, "data/worm.bmp")); // the images stay beside the program
  }

  void seeding_again_keeps_the_users_files_and_levels() {
    QTemporaryDir dir;
    QString shared = dir.path() + "/shared", user = dir.path() + "/user";
    make_shared(shared);
    QString why;
    QCOMPARE(seed_user_folder(shared, user, why), 0);
    put_file(user, "player.cfg.keep", "");
    QFile::remove(user + "/Player.cfg");
    put_file(user, "player.CFG", "Team=5\r\n"); // the user's own file, another spelling
    put_file(user, "Grubo!.cfg", "mine\r\n");
    put_file(user, "lev/Mine/level.cfg", "mine");
    // A level gone from the shared copy, one added to it.
    QDir(shared + "/lev/Pit").removeRecursively();
    put_file(shared, "lev/Desert/level.cfg", "desert");
    QCOMPARE(seed_user_folder(shared, user, why), 0);
    QCOMPARE(file_bytes(user, "Grubo!.cfg"), QByteArray("mine\r\n"));
    QCOMPARE(file_bytes(user, "player.CFG"), QByteArray("Team=5\r\n"));
    QVERIFY(!file_exists(user, "Player.cfg"));
    QCOMPARE(level_names(user), QStringList({"Cavern", "Desert", "Mine"}));
  }

  void seeding_fails_with_a_reason() {
    QTemporaryDir dir;
    put_file(dir.path(), "blocked", "a file where the folder should be");
    QString why;
    QCOMPARE(seed_user_folder(dir.path() + "/shared", dir.path() + "/blocked/grubo", why), 1);
    QVERIFY(why.contains("blocked"));
  }

  void level_names_are_folders_only() {
    QTemporaryDir dir;
    for (const char *name : {"lev/b/x", "lev/A/x", "lev/.hidden/x", "lev/file.txt"})
      put_file(dir.path(), name, "x");
    QCOMPARE(level_names(dir.path()), QStringList({"A", "b"}));
    QCOMPARE(level_names(dir.path() + "/nothing"), QStringList());
  }
};

QTEST_GUILESS_MAIN(PlacesTest)
#include "places_test.moc"
