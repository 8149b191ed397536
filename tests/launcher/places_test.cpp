// Where the launcher works: a runnable folder, or a user's own folder seeded from an installed copy.
#include "fixture.h"
#include "places.h"
#include "worm_setup_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// The shipped player file's shape: the name first, the Team line last.
const QByteArray SHIPPED_PLAYER = "[grubo!]\r\nPlayerName=Player\r\nKeyJump=11\r\nWeapon.0=1\r\nTeam=0\r\n";

// The folder tests build throwaway trees in a QTemporaryDir, run the launcher's folder functions
// on them and compare the resulting files byte for byte. Qt Test calls a slot ending in _data
// first to fill a table, then runs the slot of the same name once per row, where QFETCH picks the
// columns by name. The class has no fields, so no test depends on another having run.
class PlacesTest : public QObject {
  Q_OBJECT

  // An installed copy: the mark, the three shipped files, two levels and the sounds.
  static void make_shared(const QString &shared) {
    put_file(shared, "system-install.txt", "installed\n");
    put_file(shared, "Grubo!.cfg", "[grubo!]\r\nMap=Pit\r\n");
    put_file(shared, "Player.cfg", SHIPPED_PLAYER);
    put_file(shared, "data/grubo!.cfg", "[grubo!]\r\n");
    // Put here so that the seeding test can show an image is not carried over.
    put_file(shared, "data/worm.bmp", "BM");
    put_file(shared, "lev/Pit/level.cfg", "pit");
    put_file(shared, "lev/Cavern/level.cfg", "cavern");
    put_file(shared, "sound/shot.wav", "RIFF");
  }

private slots:
  // The folder holds no system-install.txt, which is the one difference from the next test's
  // setup, so the xdg path given has no effect on the result.
  void a_runnable_folder_works_in_itself() {
    QTemporaryDir dir;
    Places p = find_places(dir.path(), dir.path() + "/xdg");
    QVERIFY(!p.installed);
    QCOMPARE(p.folder, dir.path());
    QCOMPARE(p.game_program, dir.path() + "/Grubo!");
  }

  void an_installed_copy_works_in_the_users_folder() {
    QTemporaryDir dir;
    // The mark counts by being there: its text here differs from the one make_shared writes.
    put_file(dir.path(), "system-install.txt", "x");
    Places p = find_places(dir.path(), dir.path() + "/xdg");
    QVERIFY(p.installed);
    // Only the working folder moves, to "grubo" below the second argument; the program is still
    // found beside the mark.
    QCOMPARE(p.folder, dir.path() + "/xdg/grubo");
    QCOMPARE(p.game_program, dir.path() + "/Grubo!");
    QCOMPARE(p.program_dir, dir.path());
  }

  void seeding_a_fresh_folder() {
    QTemporaryDir dir;
    // Neither "user" nor "user/grubo" exists yet, so seeding has to create both levels.
    QString shared = dir.path() + "/shared", user = dir.path() + "/user/grubo";
    make_shared(shared);
    QString why;
    QCOMPARE(seed_user_folder(shared, user, NewPlayer{"Ada", 7}, why), 0);
    QCOMPARE(file_bytes(user, "Grubo!.cfg"), QByteArray("[grubo!]\r\nMap=Pit\r\n"));
    // Only the values after PlayerName= and Team= differ from SHIPPED_PLAYER; the line order and
    // the CRLF ends must come through unchanged.
    QCOMPARE(file_bytes(user, "Player.cfg"),
             QByteArray("[grubo!]\r\nPlayerName=Ada\r\nKeyJump=11\r\nWeapon.0=1\r\nTeam=7\r\n"));
    QCOMPARE(file_bytes(user, "data/grubo!.cfg"), QByteArray("[grubo!]\r\n"));
    QVERIFY(QFileInfo(user + "/Player.cfg").isWritable());
    // isWritable follows a link to its target, so it could not tell a copy from a link. The player
    // file must be a real copy, or the user's changes would land in the shared one.
    QVERIFY(!QFileInfo(user + "/Player.cfg").isSymLink());
    // The game reads levels and sounds relative to the folder: links into the shared copy.
    QCOMPARE(file_bytes(user, "lev/Cavern/level.cfg"), QByteArray("cavern"));
    QCOMPARE(file_bytes(user, "sound/shot.wav"), QByteArray("RIFF"));
    // lev is a real folder in the user's tree, which leaves room for the user's own levels beside
    // the shipped ones.
    QVERIFY(!QFileInfo(user + "/lev").isSymLink());
    QCOMPARE(level_names(user), QStringList({"Cavern", "Pit"}));
    QVERIFY(!file_exists(user, "data/worm.bmp")); // the images stay beside the program
  }

  void seeding_again_keeps_the_users_files_and_levels() {
    QTemporaryDir dir;
    QString shared = dir.path() + "/shared", user = dir.path() + "/user";
    make_shared(shared);
    QString why;
    QCOMPARE(seed_user_folder(shared, user, NewPlayer{"Ada", 7}, why), 0);
    put_file(user, "player.cfg.keep", "");
    // The seeded file goes first, so that player.CFG is the only player file when seeding runs
    // again.
    QFile::remove(user + "/Player.cfg");
    put_file(user, "player.CFG", "Team=5\r\n"); // the user's own file, another spelling
    put_file(user, "Grubo!.cfg", "mine\r\n");
    put_file(user, "lev/Mine/level.cfg", "mine");
    // A level gone from the shared copy, one added to it.
    QDir(shared + "/lev/Pit").removeRecursively();
    put_file(shared, "lev/Desert/level.cfg", "desert");
    QCOMPARE(seed_user_folder(shared, user, NewPlayer{"Bob", 3}, why), 0);
    QCOMPARE(file_bytes(user, "Grubo!.cfg"), QByteArray("mine\r\n"));
    QCOMPARE(file_bytes(user, "player.CFG"), QByteArray("Team=5\r\n"));
    QVERIFY(!file_exists(user, "Player.cfg"));
    // Pit drops out because its folder existed only in the shared copy, Desert is picked up by the
    // second seeding, and Mine is untouched by it.
    QCOMPARE(level_names(user), QStringList({"Cavern", "Desert", "Mine"}));
  }

  void seeding_fails_with_a_reason() {
    QTemporaryDir dir;
    // A plain file in the middle of the path makes creating the folder fail for every account,
    // root included, which a permission bit would not.
    put_file(dir.path(), "blocked", "a file where the folder should be");
    QString why;
    QCOMPARE(seed_user_folder(dir.path() + "/shared", dir.path() + "/blocked/grubo", NewPlayer{}, why), 1);
    QVERIFY(why.contains("blocked"));
  }

  // The player file's name line as the game will read it: Latin-1 bytes.
  void a_seeded_player_file_gets_the_name_and_look() {
    QFETCH(QString, name);
    QFETCH(int, look);
    QFETCH(QByteArray, shipped);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QString shared = dir.path() + "/shared", user = dir.path() + "/user";
    make_shared(shared);
    // Replaces the player file make_shared has just written, so each row can bring its own shape.
    put_file(shared, "Player.cfg", shipped);
    QString why;
    QCOMPARE(seed_user_folder(shared, user, NewPlayer{name, look}, why), 0);
    QCOMPARE(file_bytes(user, "Player.cfg"), expected);
  }
  void a_seeded_player_file_gets_the_name_and_look_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("look");
    QTest::addColumn<QByteArray>("shipped");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("name and look") << "Ada Lovelace" << 19 << SHIPPED_PLAYER
                                   << QByteArray("[grubo!]\r\nPlayerName=Ada Lovelace\r\nKeyJump=11\r\nWeapon.0=1\r\n"
                                                 "Team=19\r\n");
    // U+00E9 must become the single byte E9, where UTF-8 would give two. In the expected literal a
    // hex escape runs on over every hex digit after it; here a space and an "l" end the escapes,
    // but a name with a letter from a to f there would need the literal split.
    QTest::newRow("Latin-1 letters as one byte each")
        << QString::fromUtf8("Jos\u00e9 M\u00fcller") << 0 << SHIPPED_PLAYER
        << QByteArray("[grubo!]\r\nPlayerName=Jos\xe9 M\xfcller\r\nKeyJump=11\r\nWeapon.0=1\r\nTeam=0\r\n");
    // An empty name leaves the name line alone, yet the look is still written: Team goes from 0 to
    // 4.
    QTest::newRow("no name: the shipped one stays")
        << QString() << 4 << SHIPPED_PLAYER
        << QByteArray("[grubo!]\r\nPlayerName=Player\r\nKeyJump=11\r\nWeapon.0=1\r\nTeam=4\r\n");
    // The launcher's rules: only lines that exist are replaced, nothing after Team survives.
    QTest::newRow("a file without a name line gets none")
        << "Ada" << 2 << QByteArray("[grubo!]\r\nKeyJump=11\r\nTeam=0\r\n")
        << QByteArray("[grubo!]\r\nKeyJump=11\r\nTeam=2\r\n");
    QTest::newRow("lines after Team are kept after it")
        << "Ada" << 5 << QByteArray("PlayerName=Player\r\nTeam=0\r\n# a note\r\n")
        << QByteArray("PlayerName=Ada\r\nTeam=5\r\n# a note\r\n");
  }

  // A runnable folder's player file that its installation has just copied (marked new) gets the
  // name and a look as a user's own folder's does, on the launcher's first start only.
  void a_runnable_folders_new_player_file_gets_the_name_and_look_once() {
    QTemporaryDir dir;
    QString folder = dir.path();
    put_file(folder, "Player.cfg", SHIPPED_PLAYER);
    put_file(folder, NEW_PLAYER_MARK, "new\n");
    QString why;
    QCOMPARE(welcome_new_player(folder, NewPlayer{"Ada", 7}, why), 0);
    const QByteArray named = "[grubo!]\r\nPlayerName=Ada\r\nKeyJump=11\r\nWeapon.0=1\r\nTeam=7\r\n";
    QCOMPARE(file_bytes(folder, "Player.cfg"), named);
    // Removing the mark is what limits the welcome to one start.
    QVERIFY(!file_exists(folder, NEW_PLAYER_MARK));
    // The next start finds no mark: the player's file stays the player's.
    QCOMPARE(welcome_new_player(folder, NewPlayer{"Bob", 2}, why), 0);
    QCOMPARE(file_bytes(folder, "Player.cfg"), named);
    // A mark whose file cannot be written stays, and the reason is said.
    put_file(folder, NEW_PLAYER_MARK, "new\n");
    // With the mark back but no player file to rewrite, the welcome has to fail; the mark then
    // stays, so a later start can try again.
    QFile::remove(folder + "/Player.cfg");
    QCOMPARE(welcome_new_player(folder, NewPlayer{"Bob", 2}, why), 1);
    QVERIFY(why.contains("Player.cfg"));
    QVERIFY(file_exists(folder, NEW_PLAYER_MARK));
  }

  void the_users_own_player_file_is_never_touched() {
    QFETCH(QString, spelling);
    QTemporaryDir dir;
    QString shared = dir.path() + "/shared", user = dir.path() + "/user";
    make_shared(shared);
    const QByteArray own = "PlayerName=Mine\r\nTeam=5\r\n";
    put_file(user, spelling, own);
    QString why;
    QCOMPARE(seed_user_folder(shared, user, NewPlayer{"Ada", 9}, why), 0);
    QCOMPARE(file_bytes(user, spelling), own);
    // The user's file and Grubo!.cfg make two. A third would be a Player.cfg seeded beside
    // PLAYER.cfg; data/grubo!.cfg lies in a subfolder and is not counted.
    QCOMPARE(QDir(user).entryList(QStringList{"*.cfg", "*.CFG"}, QDir::Files, QDir::Name).size(), 2); // and Grubo!.cfg
  }
  void the_users_own_player_file_is_never_touched_data() {
    QTest::addColumn<QString>("spelling");
    QTest::newRow("the game's spelling") << "Player.cfg";
    QTest::newRow("another letter case") << "PLAYER.cfg";
  }

  void a_name_from_the_account() {
    QFETCH(QString, gecos);
    QFETCH(QString, login);
    QFETCH(QString, expected);
    QCOMPARE(player_name_from_account(gecos, login), expected);
  }
  void a_name_from_the_account_data() {
    QTest::addColumn<QString>("gecos");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("expected");
    QTest::newRow("real name") << "Ada Lovelace"
                               << "ada"
                               << "Ada Lovelace";
    // The name ends at the first comma.
    QTest::newRow("real name before the office and phone") << "Ada Lovelace,Room 12,555-1234,,"
                                                           << "ada"
                                                           << "Ada Lovelace";
    QTest::newRow("login only") << ""
                                << "ada"
                                << "ada";
    QTest::newRow("commas only") << ",,,"
                                 << "ada"
                                 << "ada";
    QTest::newRow("spaces only") << "   "
                                 << "ada"
                                 << "ada";
    // "Maximiliane" is 11 characters, the space is the 12th and "Alexandr" fills up to 20.
    QTest::newRow("too long: cut to 20") << "Maximiliane Alexandra von Schwarzenberg"
                                         << "max"
                                         << "Maximiliane Alexandr";
    // The first 20 characters are "Anna Maria Katharin" and a space, so 19 remain after trimming.
    QTest::newRow("a space at the cut is trimmed") << "Anna Maria Katharin Weber"
                                                   << "anna"
                                                   << "Anna Maria Katharin";
    QTest::newRow("Latin-1 is kept") << QString::fromUtf8("Jos\u00e9 M\u00fcller") << "jose"
                                     << QString::fromUtf8("Jos\u00e9 M\u00fcller");
    // U+0141 lies above U+00FF. The whole real name gives way to the login instead of losing one
    // letter.
    QTest::newRow("not Latin-1: the login") << QString::fromUtf8("\u0141ukasz Nowak") << "lukasz"
                                            << "lukasz";
    // The empty result fits the seeding rule above, where no name keeps the shipped one.
    QTest::newRow("neither will do") << QString::fromUtf8("\u5f20\u4f1f") << QString::fromUtf8("\u5f20") << QString();
    // A line break kept in the name would split the PlayerName line in two. No space takes its
    // place.
    QTest::newRow("a line break is dropped") << "Ada\nLovelace"
                                             << "ada"
                                             << "AdaLovelace";
  }

  // The name comes from whatever account runs the test, so only its rules can be checked: at most
  // 20 characters, all showable, and the same on every call while the look varies.
  void a_new_player_gets_a_random_look_and_a_showable_name() {
    NewPlayer first = new_player_for_this_account();
    QVERIFY(first.name.size() <= 20);
    QVERIFY(unshowable_character(first.name).isEmpty());
    QSet<int> looks;
    for (int i = 0; i < 200; i++) {
      NewPlayer p = new_player_for_this_account();
      QCOMPARE(p.name, first.name);
      QVERIFY(p.look >= 0 && p.look <= 19);
      looks.insert(p.look);
    }
    QVERIFY(looks.size() > 1); // one look in 200 draws would be no draw at all
  }

  void level_names_are_folders_only() {
    QTemporaryDir dir;
    // Only b and A are visible folders directly in lev; the hidden folder and the plain file must
    // be left out.
    for (const char *name : {"lev/b/x", "lev/A/x", "lev/.hidden/x", "lev/file.txt"})
      put_file(dir.path(), name, "x");
    QCOMPARE(level_names(dir.path()), QStringList({"A", "b"}));
    // A folder without lev gives an empty list, not an error.
    QCOMPARE(level_names(dir.path() + "/nothing"), QStringList());
  }
};

// The tests create no widgets, so an application without a GUI is enough and no display is needed.
QTEST_GUILESS_MAIN(PlacesTest)
#include "places_test.moc"
