// The launcher while a game runs: hidden, then back with its main menu, saying why a game that
// ended badly did; the stand-in game plays the game's part.
#include "box_answerer.h"
#include "fixture.h"
#include "game_run.h"
#include "main_menu.h"

#include "core/exit_status.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class GameRunTest : public QObject {
  Q_OBJECT

  // The launcher's windows that show.
  static int shown_windows() {
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
      n += w->isVisible();
    return n;
  }

  QTemporaryDir *dir = nullptr;
  QString folder;
  Places places;
  int ended = 0;

private slots:
  void init() {
    dir = new QTemporaryDir;
    folder = dir->path();
    put_file(folder, "Grubo!.cfg", QByteArray(SMALL_SETTINGS).replace("[grubo!]\r\n", "[grubo!]\r\nBotSkill=2\r\n"));
    put_file(folder, "Player.cfg", SMALL_PLAYER);
    QVERIFY(stand_in_places(folder, places, ended));
    come_back_after_games(places);
  }
  void cleanup() {
    for (const char *name : {"STAND_IN_WAIT", "STAND_IN_STATUS", "STAND_IN_STDERR"})
      qunsetenv(name);
    close_top_level_windows();
    game_run().on_ended = nullptr;
    delete dir;
  }

  void failure_texts_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<QString>("text");
    QTest::newRow("left well") << 0 << false << QByteArray("ALSA lib: noise\n") << QString();
    QTest::newRow("the game's reason, the last one it gave")
        << GAME_EXIT_REFUSED << false
        << QByteArray("ALSA lib: noise\nGrubo!: first\nmore noise\nGrubo!: cannot join 10.1.2.3: no game at that "
                      "address (Connection refused)\n")
        << "The game ended with an error:\n\ncannot join 10.1.2.3: no game at that address (Connection refused)";
    QTest::newRow("no reason line: what the status means")
        << GAME_EXIT_NAME_NOT_FOUND << false << QByteArray("something else\n")
        << "The game ended with an error:\n\nthe server's name was not found";
    QTest::newRow("a status that is not the game's")
        << 77 << false << QByteArray() << "The game ended with an error:\n\nit ended with status 77";
    QTest::newRow("crashed") << 0 << true << QByteArray() << "The game stopped unexpectedly.";
  }
  void failure_texts() {
    QFETCH(int, status);
    QFETCH(bool, crashed);
    QFETCH(QByteArray, errors);
    QFETCH(QString, text);
    QCOMPARE(game_failure_text(status, crashed, errors), text);
  }

  // Play now from the menu: the game gets "-playnow" and the chosen skill; while it runs no
  // window of the launcher shows; when it ends the menu is back, with nothing to say.
  void play_now_hides_the_launcher_until_the_game_ends() {
    BoxAnswerer boxes;
    qputenv("STAND_IN_WAIT", (folder + "/go-on").toLocal8Bit());
    auto *menu = new MainMenu(places);
    menu->show();
    QCOMPARE(menu->play_now_skill->currentText(), QString("Hard")); // the settings' BotSkill
    menu->play_now_skill->setCurrentIndex(0);
    QTest::mouseClick(menu->play_now_button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(file_exists(folder, "stand-in-record.txt"), 5000);
    QVERIFY(game_run().running());
    QCOMPARE(ended, 1);
    QTest::qWait(100);
    QCOMPARE(shown_windows(), 0);
    put_file(folder, "go-on", "");
    QTRY_VERIFY_WITH_TIMEOUT(top_level<MainMenu>() != nullptr, 5000);
    QVERIFY(!game_run().running());
    QCOMPARE(boxes.seen.size(), size_t(0));
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(arguments, QStringList({"-playnow", "0"}));
  }

  // A game that ends badly brings the menu back with its reason in front of it.
  void a_game_that_ends_badly_says_why_in_front_of_the_menu() {
    BoxAnswerer boxes;
    boxes.ok();
    qputenv("STAND_IN_STATUS", QByteArray::number(GAME_EXIT_LEVEL));
    qputenv("STAND_IN_STDERR", "Grubo!: the level \"Gone\" could not be loaded from lev/Gone/\n");
    auto *menu = new MainMenu(places);
    menu->show();
    QTest::mouseClick(menu->play_now_button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), size_t(1), 5000);
    QCOMPARE(boxes.seen[0].title, QString("Grubo! Launcher"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen[0].text,
             QString("The game ended with an error:\n\nthe level \"Gone\" could not be loaded from lev/Gone/"));
    QVERIFY(top_level<MainMenu>() != nullptr);
  }

  // A game program that cannot be started: said at once, and the menu stays.
  void a_game_that_cannot_start_is_said_and_the_menu_stays() {
    BoxAnswerer boxes;
    boxes.ok();
    QVERIFY(QFile::remove(folder + "/Grubo!"));
    QPointer<MainMenu> menu = new MainMenu(places);
    menu->show();
    QTest::mouseClick(menu->play_now_button, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), size_t(1));
    QVERIFY(boxes.seen[0].text.startsWith("Could not start "));
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(ended, 0);
    QVERIFY(!game_run().running());
  }
};

QTEST_MAIN(GameRunTest)
#include "game_run_test.moc"
