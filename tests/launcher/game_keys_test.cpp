// What the launcher writes is what the game reads, through the game's own loaders: a key bound in
// the dialog (L-Ctrl), a level folder whose name is not ASCII, and the computer players.
#include "box_answerer.h"
#include "fixture.h"
#include "game_profile_reader.h"
#include "graphics_keys_dialog.h"
#include "new_game_dialog.h"
#include "places.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Checks that the launcher and the game agree on the files they share. Each test fills a temporary
// folder, drives a real dialog on it, then reads the same folder back through the game's loaders.
// Message boxes are answered by a BoxAnswerer whose answers are queued before the dialog acts, and
// the count of boxes seen shows that no unexpected one came up. Where "Go!" is used, start_game
// and end are replaced first, so no game is launched.
class GameKeysTest : public QObject {
  Q_OBJECT

private slots:
  void left_ctrl_bound_in_the_dialog_is_the_games_fire_key() {
    QTemporaryDir dir;
    put_file(dir.path(), "Grubo!.cfg", SMALL_SETTINGS);
    put_file(dir.path(), "Player.cfg", SMALL_PLAYER);
    Places places = find_places(dir.path(), dir.path() + "/xdg");
    BoxAnswerer boxes;
    // Answers are queued in the order the boxes come: the question about the key first, then the
    // notice on saving.
    boxes.answer({QMessageBox::No, true, {}}); // not the right Ctrl
    boxes.ok();                                // the new player file
    auto *d = new GraphicsKeysDialog(places);
    d->load();
    d->show();
    d->show_player_file->setChecked(true);
    QTest::mouseClick(d->change_buttons[4], Qt::LeftButton);
    QTest::keyClick(d, Qt::Key_Control, Qt::ControlModifier);
    QTest::mouseClick(d->ok_button, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), size_t(2));
    // The line ends on both sides make this match a whole line, so KeyFire=1050 would not pass.
    // The file started with KeyFire=12.
    QVERIFY(file_bytes(dir.path(), "Player.cfg").contains("\r\nKeyFire=105\r\n"));

    GameProfileKeys keys;
    QCOMPARE(game_profile_keys(dir.path().toLocal8Bit().constData(), keys), 0);
    QCOMPARE(keys.key_fire, 105);
    // The number 105 alone proves only that the value was stored; this ties it to the key the game
    // tests for.
    QCOMPARE(keys.allegro_index, keys.left_ctrl);
  }

  void a_level_folder_named_hoehle_chosen_in_the_launcher_is_found_by_the_game() {
    QTemporaryDir dir;
    // The escape ends after b6 because "h" is no hex digit, so the name is the two bytes of one
    // letter followed by "hle".
    const QString hoehle = QString::fromUtf8("H\xc3\xb6hle");
    put_file(dir.path(), "Grubo!.cfg", SMALL_SETTINGS);
    put_file(dir.path(), "lev/" + hoehle + "/level.cfg", "[Physics]\r\n");
    // The settings name Cavern at first, so reading the other level back proves that the choice
    // was written.
    QVERIFY(QDir(dir.path()).mkpath("lev/Cavern"));
    Places places = find_places(dir.path(), dir.path() + "/xdg");
    places.start_game = [](const QStringList &) { return true; };
    places.end = [] {};
    BoxAnswerer boxes;
    auto *d = new NewGameDialog(places);
    d->show();
    d->load();
    QList<QListWidgetItem *> found = d->levels->findItems(hoehle, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    d->levels->setCurrentItem(found.first());
    d->go();
    QCOMPARE(boxes.seen.size(), size_t(0));

    std::string map;
    bool level_found = false;
    QCOMPARE(game_level_of_settings(QFile::encodeName(dir.path()).constData(), map, level_found), 0);
    // Compared as raw bytes, because the game opens the folder by the bytes it reads from the
    // settings.
    QCOMPARE(QByteArray::fromStdString(map), QByteArray("H\xc3\xb6hle"));
    QVERIFY(level_found);
  }

  // Each row a settings file: the New Game window shows the computer players the game would
  // seat, and after "Go!" with other choices the game reads those.
  void computer_players_shown_and_written_are_the_games_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("bots");
    QTest::addColumn<int>("skill");
    const QByteArray small = SMALL_SETTINGS;
    // Puts the lines inside the [grubo!] section, working on a copy since replace changes the
    // array in place.
    auto with = [&](const QByteArray &lines) {
      return QByteArray(small).replace("Stretch=2\r\n", "Stretch=2\r\n" + lines);
    };
    QTest::newRow("absent") << small << 0 << 1;
    QTest::newRow("3 and 2") << with("Bots=3\r\nBotSkill=2\r\n") << 3 << 2;
    // Values beyond the range go to its nearest end: 12 becomes 7 and -3 becomes 0.
    QTest::newRow("out of range") << with("Bots=12\r\nBotSkill=-3\r\n") << 7 << 0;
    // 010 read as octal is 8, which is brought down to 7; an empty BotSkill gives 1, the same as
    // an absent one.
    QTest::newRow("blanks, octal, an empty value") << with("Bots = 010\r\nBotSkill=\r\n") << 7 << 1;
    // The keys under [Other] must not count: Bots is 2 rather than 6, and BotSkill falls back to 1
    // rather than 0.
    QTest::newRow("another section first") << "[Other]\r\nBots=6\r\nBotSkill=0\r\n" + with("Bots=2\r\n") << 2 << 1;
  }
  void computer_players_shown_and_written_are_the_games() {
    QFETCH(QByteArray, before);
    QFETCH(int, bots);
    QFETCH(int, skill);
    QTemporaryDir dir;
    put_file(dir.path(), "Grubo!.cfg", before);
    QVERIFY(QDir(dir.path()).mkpath("lev/Cavern"));
    const QByteArray folder = QFile::encodeName(dir.path());
    // Starting at -1, which no row expects, shows up a reader that leaves them unset.
    int game_bots = -1, game_skill = -1;
    QCOMPARE(game_computer_players(folder.constData(), game_bots, game_skill), 0);
    QCOMPARE(game_bots, bots);
    QCOMPARE(game_skill, skill);

    Places places = find_places(dir.path(), dir.path() + "/xdg");
    places.start_game = [](const QStringList &) { return true; };
    places.end = [] {};
    BoxAnswerer boxes;
    auto *d = new NewGameDialog(places);
    d->show();
    d->load();
    QCOMPARE(d->bots->currentIndex(), bots);
    QCOMPARE(d->bot_skill->currentIndex(), skill);
    // Both shifts stay in range and always change the choice: 7 players become 4 and skill 2
    // becomes 0. Values left as they were would fail the checks below.
    d->bots->setCurrentIndex((bots + 5) % 8);
    d->bot_skill->setCurrentIndex((skill + 1) % 3);
    d->go();
    QCOMPARE(boxes.seen.size(), size_t(0));
    QCOMPARE(game_computer_players(folder.constData(), game_bots, game_skill), 0);
    QCOMPARE(game_bots, (bots + 5) % 8);
    QCOMPARE(game_skill, (skill + 1) % 3);
  }
};

QTEST_MAIN(GameKeysTest)
#include "game_keys_test.moc"
