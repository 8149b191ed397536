// The main menu's way to watch: the recordings of the folder listed newest first with date,
// level, players and length; choosing one starts the game with -replay on it.
#include "fixture.h"
#include "main_menu.h"
#include "ui_common.h"
#include "watch_window.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Reads WATCH_COLUMNS cells, so comparing the result with a list of four texts also checks the
// number of columns.
QStringList row_texts(QTreeWidgetItem *item) {
  QStringList texts;
  for (int c = 0; c < WATCH_COLUMNS; c++)
    texts << item->text(c);
  return texts;
}

// Lets the window count every recording's exchanges, as its timer would.
void count_all(WatchWindow *w) {
  while (w->count_some()) {
  }
}

// The number of exchange lines decides the length shown in the list. The expected rows imply 20 a
// second, with fractions dropped: 2400 give 2:00 and 30 give 0:01.
QByteArray exchanges(int count, const QByteArray &bytes) {
  QByteArray out;
  for (int i = 0; i < count; i++)
    out += "exchange " + bytes + "\n";
  return out;
}

} // namespace

class WatchTest : public QObject {
  Q_OBJECT

  QTemporaryDir *dir = nullptr;
  QString folder;
  Places places;
  int ended = 0;

  // Goes through the menu's button rather than creating the window directly, so the link between
  // the two is tested as well. The result is null if no window opened, and callers check it before
  // use.
  WatchWindow *open_from_menu() {
    auto *menu = new MainMenu(places);
    menu->show();
    QTest::mouseClick(menu->watch_button, Qt::LeftButton);
    return top_level<WatchWindow>();
  }

  // Three recordings the game made (one from before the date line, named by its time only), one
  // the user renamed, and files that are no recordings.
  void put_recordings() {
    // The underscore in Big_Bob is expected as a blank in the list.
    put_file(folder, "recordings/2026-12-15_21-00-00_Pit.rec",
             "level Pit\nplayer 0 Ann 0 1 2 3 4 5\nplayer 2 Big_Bob 1 1 2 3 4 5\nplayers 3\nlocal 0\n"
             "game 1 0\ndate 2026-12-15 21:00:00\nversion alpha 60\n" +
                 exchanges(2400, "00 12 00"));
    // Written with CR LF throughout, so that a CR left at the end of a line would show up in the
    // level, player or date.
    put_file(folder, "recordings/2026-12-15_22-30-05_Default.rec",
             "level Default\r\nplayer 0 Cy 0 1 2 3 4 5\r\nlocal 0\r\ndate 2026-12-15 22:30:05\r\n" +
                 exchanges(30, "01").replace("\n", "\r\n"));
    put_file(folder, "recordings/2025-01-02_03-04-05_Cavern.rec",
             "level Cavern\nplayer 1 Dee 0 1 2 3 4 5\nlocal 1\n" + exchanges(20000, "00 00"));
    // The name holds no time, so the date can only come from the date line. The comment on top
    // must not keep the file from being recognised.
    put_file(folder, "recordings/best game.rec",
             "# kept by hand\nlevel Pit\nplayer 0 Eve 0 1 2 3 4 5\nlocal 0\ndate 2026-06-01 12:00:00\n" +
                 exchanges(4, "00"));
    // This file has the right ending but not the content, the next one the content but not the
    // ending. Both must stay out of the list.
    put_file(folder, "recordings/notes.rec", "not a recording\n");
    put_file(folder, "recordings/2026-12-16_00-00-00_Pit.txt", "level Pit\nplayer 0 Ann 0 1 2 3 4 5\n");
  }

private slots:
  void init() {
    dir = new QTemporaryDir;
    folder = dir->path();
    QVERIFY(stand_in_places(folder, places, ended));
  }
  // The windows are closed first, while the folder they were opened on still exists; deleting the
  // QTemporaryDir removes it.
  void cleanup() {
    close_top_level_windows();
    delete dir;
  }

  void recordings_are_listed_newest_first_with_date_level_players_and_length() {
    put_recordings();
    WatchWindow *w = open_from_menu();
    QVERIFY(w != nullptr);
    QVERIFY(top_level<MainMenu>() == nullptr);
    count_all(w);
    QCOMPARE(w->list->topLevelItemCount(), 4);
    QCOMPARE(row_texts(w->list->topLevelItem(0)), QStringList({"2026-12-15 22:30:05", "Default", "Cy", "0:01"}));
    QCOMPARE(row_texts(w->list->topLevelItem(1)), QStringList({"2026-12-15 21:00:00", "Pit", "Ann, Big Bob", "2:00"}));
    QCOMPARE(row_texts(w->list->topLevelItem(2)), QStringList({"2026-06-01 12:00:00", "Pit", "Eve", "0:00"}));
    QCOMPARE(row_texts(w->list->topLevelItem(3)), QStringList({"2025-01-02 03:04:05", "Cavern", "Dee", "16:40"}));
    QCOMPARE(w->heading->text(), QString("Recorded games, newest first (double-click one to watch):"));
    QVERIFY(w->watch_button->isEnabled());
  }

  // The recording the game's writer made (the game's reader is tested on the same file).
  void a_recording_the_game_wrote_is_listed_as_the_game_reads_it() {
    QFile fixture(GRUBO_FIXTURES_DIR "/recordings/three-seats.rec");
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    put_file(folder, "recordings/2026-12-15_21-00-00_My Cave.rec", fixture.readAll());
    WatchWindow *w = open_from_menu();
    QVERIFY(w != nullptr);
    QCOMPARE(w->list->topLevelItemCount(), 1);
    QTRY_COMPARE(row_texts(w->list->topLevelItem(0)),
                 QStringList({"2026-12-15 21:00:00", "My Cave", "Ann#1, Cy, Big Bob", "0:02"}));
  }

  // A large recording is listed at once from its header; its length follows as the window counts
  // its exchanges a slice at a time between events.
  void a_large_recording_is_listed_at_once_and_counted_in_slices() {
    const int count = 100000; // 3.3 MB of exchanges of eight players
    put_file(folder, "recordings/2026-12-15_21-00-00_Pit.rec",
             "level Pit\nplayer 0 Ann 0 1 2 3 4 5\nplayers 8\nlocal 0\n" + exchanges(count, "00 01 02 03 04 05 06 07"));
    auto *w = new WatchWindow(places);
    QCOMPARE(w->list->topLevelItemCount(), 1);
    QCOMPARE(row_texts(w->list->topLevelItem(0)), QStringList({"2026-12-15 21:00:00", "Pit", "Ann", "..."}));
    int slices = 0;
    while (w->count_some())
      slices++;
    QVERIFY2(slices >= 3, qPrintable(QString::number(slices)));
    QCOMPARE(w->list->topLevelItem(0)->text(WATCH_LENGTH), QString("83:20"));
    delete w;
    // The window's own timer does the same while it handles its events.
    w = new WatchWindow(places);
    w->show();
    QTRY_COMPARE(w->list->topLevelItem(0)->text(WATCH_LENGTH), QString("83:20"));
    delete w;
  }

  // A line longer than any the game writes: the recording is shown greyed, saying why, and the
  // game is not started on it.
  void a_recording_with_an_over_long_line_is_refused_and_says_so() {
    put_file(folder, "recordings/2026-12-15_21-00-00_Pit.rec",
             "level Pit\nplayer 0 Ann 0 1 2 3 4 5\nlocal 0\n" + exchanges(10, "00") + "# " + QByteArray(5 << 20, 'x') +
                 "\n" + exchanges(10, "00"));
    WatchWindow *w = open_from_menu();
    QVERIFY(w != nullptr);
    count_all(w);
    QTreeWidgetItem *item = w->list->topLevelItem(0);
    QCOMPARE(row_texts(item), QStringList({"2026-12-15 21:00:00", "Pit", "Ann", "-"}));
    QVERIFY(!item->flags().testFlag(Qt::ItemIsEnabled));
    QCOMPARE(item->toolTip(WATCH_DATE), QString("This recording cannot be watched: its line 14 is longer than the 99 "
                                                "bytes of the longest line a recording has."));
    w->list->setCurrentItem(item);
    w->watch();
    QCOMPARE(ended, 0);
    QVERIFY(!file_exists(folder, "stand-in-record.txt"));
  }

  void choosing_one_starts_the_game_with_replay_on_it_and_ends_the_launcher() {
    put_recordings();
    WatchWindow *w = open_from_menu();
    QVERIFY(w != nullptr);
    // The second row is used because the first is what the watch button takes by default.
    QTreeWidgetItem *item = w->list->topLevelItem(1);
    // visualItemRect gives viewport coordinates, so the clicks have to go to the viewport and not
    // to the list itself.
    QPoint at = w->list->visualItemRect(item).center();
    QTest::mouseClick(w->list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->list->viewport(), Qt::LeftButton, {}, at);
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(arguments, QStringList({"-replay", "recordings/2026-12-15_21-00-00_Pit.rec"}));
    // Both paths are resolved because getcwd reports the real directory, while the temporary
    // folder may be reached through a symbolic link.
    QCOMPARE(QDir(cwd).canonicalPath(), QDir(folder).canonicalPath());
    QCOMPARE(ended, 1);
    // Lets the event loop run, so that windows closed with a delayed deletion are gone before they
    // are looked for.
    QTest::qWait(20);
    QVERIFY(top_level<MainMenu>() == nullptr);
    QVERIFY(top_level<WatchWindow>() == nullptr);
  }

  void the_watch_button_takes_the_newest_unless_another_is_chosen() {
    put_recordings();
    WatchWindow *w = open_from_menu();
    QVERIFY(w != nullptr);
    QTest::mouseClick(w->watch_button, Qt::LeftButton);
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(arguments, QStringList({"-replay", "recordings/2026-12-15_22-30-05_Default.rec"}));
  }

  void without_recordings_it_says_where_they_go_and_cancel_brings_the_menu_back() {
    WatchWindow *w = open_from_menu();
    QVERIFY(w != nullptr);
    QCOMPARE(w->list->topLevelItemCount(), 0);
    QVERIFY(w->heading->text().startsWith("No recorded games yet: every game you play is recorded in "));
    QVERIFY(!w->watch_button->isEnabled());
    // Called directly because a disabled button ignores clicks, which would leave the empty case
    // untested.
    w->watch(); // nothing chosen: nothing happens
    QTest::mouseClick(w->cancel_button, Qt::LeftButton);
    QTest::qWait(20);
    QVERIFY(top_level<MainMenu>() != nullptr);
    QVERIFY(top_level<WatchWindow>() == nullptr);
    QCOMPARE(ended, 0);
    QVERIFY(!file_exists(folder, "stand-in-record.txt"));
  }

  // The menu's four buttons keep their places in their frames and Exit its place below them (a
  // row lower, for Play now); the new button overlaps none of them.
  void the_menu_keeps_its_four_buttons_and_exit_where_they_were() {
    MainMenu menu(places);
    const QWidget *kept[] = {menu.host_button, menu.join_button, menu.worm_button, menu.keys_button, menu.exit_button};
    const QRect was[] = {QRect(120, 240, 1455, 495), QRect(1680, 240, 1455, 495), QRect(120, 240, 1455, 495),
                         QRect(1680, 240, 1455, 495), QRect(120, 4320, 3255, 375)};
    for (int i = 0; i < 5; i++) {
      const QRect &t = was[i];
      QCOMPARE(kept[i]->geometry(), QRect(px(t.x()), px(t.y()), px(t.width()), px(t.height())));
    }
    QRect watch = menu.watch_button->geometry();
    QVERIFY(QRect(QPoint(0, 0), menu.size()).contains(watch));
    for (const QWidget *w : menu.findChildren<QWidget *>())
      if (w != menu.watch_button && w->parentWidget() == &menu && w->isVisibleTo(&menu))
        QVERIFY2(!watch.intersects(w->geometry()), qPrintable(w->metaObject()->className()));
  }
};

QTEST_MAIN(WatchTest)
#include "watch_test.moc"
