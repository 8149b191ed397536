// Joins that fail, played by the real game in an X server of the test's own: the launcher comes
// back with the game's reason, with the address, for an address where no game is (this test's
// network has nothing on the game port) and for a name no one knows.
#include "box_answerer.h"
#include "fixture.h"
#include "game_run.h"
#include "join_window.h"
#include "main_menu.h"
#include "process.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class JoinFailureTest : public QObject {
  Q_OBJECT

  XServer x;
  std::string folder;

private slots:
  void initTestCase() {
    x = start_xvfb();
    QVERIFY(x.pid > 0);
    qputenv("DISPLAY", QByteArray::fromStdString(x.name()));
    folder = make_game_folder();
  }
  void cleanupTestCase() {
    remove_folder(folder);
    stop_xvfb(x);
  }
  void cleanup() { close_top_level_windows(); }

  void the_launcher_comes_back_saying_why_the_join_failed_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("reasons"); // one of these
    QTest::newRow("no game at that address")
        << "127.0.0.1"
        << QStringList{"The game ended with an error:\n\ncannot join 127.0.0.1: no game at that address (Connection "
                       "refused)"};
    // The name service answers "not found" where there is one; this network has none to ask.
    const QString unknown = "The game ended with an error:\n\ncannot join no-such-host.invalid: the name ";
    QTest::newRow("a name no one knows") << "no-such-host.invalid"
                                         << QStringList{unknown + "was not found",
                                                        unknown +
                                                            "could not be looked up (no answer from the name service)"};
  }
  void the_launcher_comes_back_saying_why_the_join_failed() {
    QFETCH(QString, address);
    QFETCH(QStringList, reasons);
    Places places = find_places(QString::fromStdString(folder), QString::fromStdString(folder) + "/xdg");
    places.end = [] {};
    come_back_after_games(places);
    BoxAnswerer boxes;
    boxes.ok();
    auto *menu = new MainMenu(places);
    menu->show();
    QTest::mouseClick(menu->join_button, Qt::LeftButton);
    JoinWindow *w = top_level<JoinWindow>();
    QVERIFY(w != nullptr);
    w->address->setText(address);
    QTest::mouseClick(w->join_button, Qt::LeftButton);
    QVERIFY(game_run().running());
    // A sanitizer build on a busy machine starts the game slowly.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), size_t(1), 60000);
    QVERIFY2(reasons.contains(boxes.seen[0].text), qPrintable(boxes.seen[0].text));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
    QVERIFY(top_level<MainMenu>() != nullptr);
    game_run().on_ended = nullptr;
  }
};

QTEST_MAIN(JoinFailureTest)
#include "join_failure_test.moc"
