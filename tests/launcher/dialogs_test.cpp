// The launcher's windows under the offscreen platform: loading, saving, cancelling, starting the game.
#include "box_answerer.h"
#include "config_files.h"
#include "fixture.h"
#include "graphics_keys_dialog.h"
#include "host_info.h"
#include "main_menu.h"
#include "new_game_dialog.h"
#include "places.h"
#include "ui_common.h"
#include "worm_setup_dialog.h"

#include "core/version.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <filesystem>

namespace {

// The worm image's cell colour of each appearance row; the cell's top-left pixel is magenta.
QRgb row_colour(int row) { return qRgb(10 * row, 100, 200); }

// Draws twenty 10x10 cells at x=211, one every 16 pixels down, each in its own colour, so that a
// single pixel of the shown picture tells which row was taken. Row 3 fills y 48 to 57 with
// qRgb(30, 100, 200). The last row starts at 304 and still fits in the height of 320.
QImage worm_fixture() {
  QImage image(432, 320, QImage::Format_RGB888);
  image.fill(QColor(255, 0, 255));
  for (int row = 0; row < 20; row++)
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++)
        if (x || y)
          image.setPixel(211 + x, row * 16 + y, row_colour(row));
  return image;
}

} // namespace

// Qt Test runs the private slots below one after another, with init before and cleanup after every
// test and every data row. A slot ending in _data fills the table that the slot of the same name
// reads with QFETCH. Tests work on real files in a temporary folder, read the dialogs' widgets
// directly, and compare the files byte for byte after a save. Message boxes are answered from a
// queue filled beforehand, so answers have to be queued before the step that opens the box.
class DialogsTest : public QObject {
  Q_OBJECT

  QTemporaryDir *dir = nullptr;
  QString folder;
  Places places;
  // Handed to stand_in_places with the places. The tests expect 1 once the game was started or
  // Exit was clicked, and 0 where the launcher is to go on.
  int ended = 0;

  // A runnable folder: the stand-in as "Grubo!", the two small files, the worm image, levels.
  void make_folder(bool with_settings = true, bool with_player = true) {
    // Leaving out one of the two files is how the missing-file tests are set up; the rest of the
    // folder stays the same for them.
    if (with_settings)
      put_file(folder, "Grubo!.cfg", SMALL_SETTINGS);
    if (with_player)
      put_file(folder, "Player.cfg", SMALL_PLAYER);
    QDir().mkpath(folder + "/data");
    QVERIFY(worm_fixture().save(folder + "/data/worm.bmp", "BMP"));
    // Made out of alphabetical order and with a hidden folder on purpose: the dialog has to list
    // Cavern, Default, Pit. Tests that choose row 2 therefore mean Pit, so adding a level here
    // shifts what they select.
    for (const char *level : {"Pit", "Cavern", "Default", ".hidden"})
      QDir().mkpath(folder + "/lev/" + level);
    // A plain file beside the level folders, which must not turn up in the list of levels.
    put_file(folder, "lev/readme.txt", "not a level");
  }

private slots:
  void init() {
    // A new folder for each run keeps one test's saved files and backups from being seen by the
    // next, which matters for the checks that a backup does not exist.
    dir = new QTemporaryDir;
    folder = dir->path();
    QVERIFY(stand_in_places(folder, places, ended));
    // The flag belongs to the class, not to one dialog, so it outlives a test. Without the reset,
    // the number of boxes an Alt key brings up would depend on which tests ran earlier.
    GraphicsKeysDialog::alt_gr_warned = false; // as in a fresh run
  }
  void cleanup() {
    // Many tests leave dialogs made with new on the screen, so the windows are closed first; only
    // then does deleting the QTemporaryDir remove the folder they work in.
    close_top_level_windows();
    delete dir;
  }

  // Only load is called and the window is not shown: filling the widgets must not depend on the
  // dialog being visible. The expected values are those of SMALL_SETTINGS, such as GameType=1,
  // FriendlyFire=500 and DeathCamDelay=25.
  void new_game_loads_the_settings() {
    make_folder();
    BoxAnswerer boxes;
    NewGameDialog d(places);
    d.load();
    QCOMPARE(d.game_type->currentText(), QString("Free for All"));
    QVERIFY(d.teamplay->isChecked());
    QCOMPARE(d.description->text(), QString("Kill everybody you see except those who look the same as you."));
    QCOMPARE(d.friendly_fire->value(), 500);
    // This box stands for the key AutoScreenshot, not for a key of its own name; the 0 in the file
    // leaves it unticked.
    QVERIFY(!d.death_cam->isChecked());
    QCOMPARE(d.delay->value(), 25);
    QCOMPARE(d.delay_label->text(), QString("Delay: 25 frames"));
    QStringList levels;
    for (int i = 0; i < d.levels->count(); i++)
      levels << d.levels->item(i)->text();
    QCOMPARE(levels, QStringList({"Cavern", "Default", "Pit"}));
    QCOMPARE(d.levels->selectedItems().size(), 1);
    QCOMPARE(d.levels->selectedItems().first()->text(), QString("Cavern"));
    // A complete folder must load without a message. Boxes the dialog opens are recorded in seen,
    // so an unwanted one is caught here.
    QCOMPARE(boxes.seen.size(), size_t(0));

    // The description follows the game type and the box; the label follows the slider.
    d.teamplay->setChecked(false);
    QCOMPARE(d.description->text(),
             QString("Kill anything that moves. If it doesn't move, kill it anyway. Repeat until boredom sets in."));
    // With the loaded state, the description is checked for all four pairs of game type and
    // teamplay: 1 with, 1 without, 0 without and 0 with.
    d.game_type->setCurrentIndex(0);
    QCOMPARE(d.description->text(),
             QString("You have 10 lives. Use well these lives and be the last man still in one piece."));
    d.teamplay->setChecked(true);
    QCOMPARE(d.description->text(),
             QString("You have 10 lives to use; use them wisely. Be on the team with the last man (or men) alive."));
    d.delay->setValue(300);
    QCOMPARE(d.delay_label->text(), QString("Delay: 300 frames"));
  }

  void new_game_with_a_missing_level_selects_none() {
    make_folder();
    // The file names a level that has no folder and holds no other entry. The dialog must not fall
    // back to the first level, since Go! would then write a map nobody chose.
    put_file(folder, "Grubo!.cfg", "[grubo!]\r\nMap=Gone\r\n");
    NewGameDialog d(places);
    d.load();
    QVERIFY(d.levels->selectedItems().isEmpty());
    // Without a GameType line the list stays without a choice instead of showing its first entry.
    QCOMPARE(d.game_type->currentIndex(), -1);
  }

  // Changes every older setting away from its loaded value before clicking Go!, so a control that
  // is not written back shows up as a difference in the file.
  void new_game_go_writes_the_settings_and_starts_the_host() {
    make_folder();
    BoxAnswerer boxes;
    auto *d = new NewGameDialog(places);
    d->show();
    d->load();
    d->game_type->setCurrentIndex(0);
    d->teamplay->setChecked(false);
    d->friendly_fire->setValue(1000);
    d->death_cam->setChecked(true);
    d->delay->setValue(40);
    // Row 2 of the sorted list is Pit, which gives the Map=Pit expected below.
    d->levels->setCurrentRow(2);
    QTest::mouseClick(d->go_button, Qt::LeftButton);
    // The expected file is the old one with single values replaced, so a lost line, a changed line
    // end or a moved key fails as well. SMALL_SETTINGS has no lines for the computer players;
    // saving adds them after the last entry with the values shown, 0 and Normal, which is number
    // 1.
    QCOMPARE(file_bytes(folder, "Grubo!.cfg"),
             QByteArray(SMALL_SETTINGS)
                 .replace("Map=Cavern", "Map=Pit")
                 .replace("GameType=1", "GameType=0")
                 .replace("Teamplay=1", "Teamplay=0")
                 .replace("FriendlyFire=500", "FriendlyFire=1000")
                 .replace("AutoScreenshot=0", "AutoScreenshot=1")
                 .replace("DeathCamDelay=25\r\n", "DeathCamDelay=40\r\nBots=0\r\nBotSkill=1\r\n"));
    // The backup must hold the bytes from before the save, not the new ones.
    QCOMPARE(file_bytes(folder, "w-backup.cfg"), SMALL_SETTINGS);
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    // Both paths are made canonical because a temporary folder may be reached through a symbolic
    // link, and the started process may then report the other spelling.
    QCOMPARE(QDir(cwd).canonicalPath(), QDir(folder).canonicalPath());
    QCOMPARE(arguments, QStringList());
    QCOMPARE(ended, 1);
    QCOMPARE(boxes.seen.size(), size_t(0));
  }

  // Level folders whose names are not ASCII: shown readably, found by the "Map=" bytes, and
  // written back in the folder's own bytes.
  void new_game_level_names_keep_their_bytes_data() {
    // The folder name is a column of bytes, not a QString, because the second row's name is not
    // valid UTF-8 and must survive unchanged. A hex escape swallows all hex digits after it: h and
    // n may follow directly here, but a letter from a to f would need the literal split.
    QTest::addColumn<QByteArray>("folder_name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8") << QByteArray("H\xc3\xb6hle") << QString::fromUtf8("Höhle");
    QTest::newRow("Latin-1, not UTF-8") << QByteArray("Gr\xfcn") << QString::fromUtf8("Grün");
  }
  void new_game_level_names_keep_their_bytes() {
    QFETCH(QByteArray, folder_name);
    QFETCH(QString, shown);
    make_folder();
    // Created through std::filesystem with raw bytes, since a path given to Qt as a QString is
    // encoded on its way to the disk and the lone byte FC would not arrive as it is.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString() + "/lev/" + folder_name.toStdString());
    // Bots and BotSkill are put in at their default values beforehand. Go! then has nothing to
    // add, and the comparison of the saved file with its backup can demand identical bytes.
    put_file(folder, "Grubo!.cfg",
             QByteArray(SMALL_SETTINGS)
                 .replace("Map=Cavern", "Map=" + folder_name)
                 .replace("DeathCamDelay=25\r\n", "DeathCamDelay=25\r\nBots=0\r\nBotSkill=1\r\n"));
    BoxAnswerer boxes;
    auto *d = new NewGameDialog(places);
    d->show();
    d->load();
    // The item is remembered by pointer so that it can be chosen again after another row was
    // current; this holds because the list is not filled anew in between.
    QList<QListWidgetItem *> chosen = d->levels->selectedItems();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first()->text(), shown);
    // Choosing another level and this one again writes the same bytes.
    d->levels->setCurrentRow(0);
    d->levels->setCurrentItem(chosen.first());
    QTest::mouseClick(d->go_button, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), size_t(0));
    // The backup is the file as it was before Go!, so equality means that the name went from bytes
    // to shown text and back without a change.
    QCOMPARE(file_bytes(folder, "Grubo!.cfg"), file_bytes(folder, "w-backup.cfg"));
    QVERIFY(file_bytes(folder, "Grubo!.cfg").contains("\r\nMap=" + folder_name + "\r\n"));
  }

  // Each row: a settings file, the computer players and skill shown, what is then chosen (-1:
  // nothing), and the file "Go!" writes.
  void new_game_computer_players_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("shown_bots");
    QTest::addColumn<QString>("shown_skill");
    QTest::addColumn<int>("chosen_bots");
    QTest::addColumn<int>("chosen_skill");
    QTest::addColumn<QByteArray>("after");
    const QByteArray small = SMALL_SETTINGS;
    // Inserts lines after Stretch, in the middle of the section. A key replaced where it stands
    // can so be told from one added after DeathCamDelay, the last entry. It works on a copy, so
    // small stays usable for the other rows.
    auto with = [&](const QByteArray &after_stretch) {
      return QByteArray(small).replace("Stretch=2\r\n", "Stretch=2\r\n" + after_stretch);
    };
    QTest::newRow("absent: 0 and Normal; both added after the last entry of the section")
        << small << 0 << "Normal" << 5 << 2
        << QByteArray(small).replace("DeathCamDelay=25\r\n", "DeathCamDelay=25\r\nBots=5\r\nBotSkill=2\r\n");
    // Both values change, 3 to 1 and 2 to 0, while the lines keep their place in the middle of the
    // section.
    QTest::newRow("3 and 2, replaced where they stand")
        << with("Bots=3\r\nBotSkill=2\r\n") << 3 << "Hard" << 1 << 0 << with("Bots=1\r\nBotSkill=0\r\n");
    // 12 is cut to 7 and 5 to 2. Nothing is chosen in the dialog, so the corrected numbers reach
    // the file only because Go! writes what the lists show.
    QTest::newRow("above the ranges: shown and written as 7 and Hard")
        << with("Bots=12\r\nBotSkill=5\r\n") << 7 << "Hard" << -1 << -1 << with("Bots=7\r\nBotSkill=2\r\n");
    QTest::newRow("below the ranges: shown and written as 0 and Easy")
        << with("Bots=-1\r\nBotSkill=-3\r\n") << 0 << "Easy" << -1 << -1 << with("Bots=0\r\nBotSkill=0\r\n");
    // The blanks are accepted when reading but not kept: "Bots = 4" comes back as "Bots=4", and
    // the empty BotSkill becomes the default 1.
    QTest::newRow("as the game reads: blanks around =, an empty value is the default")
        << with("Bots = 4\r\nBotSkill=\r\n") << 4 << "Normal" << -1 << -1 << with("Bots=4\r\nBotSkill=1\r\n");
    // The skill is given in hexadecimal: 0x2 is 2 and so Hard, whereas a reading that stopped at
    // the x would give 0 and show Easy.
    QTest::newRow("octal, as the game reads it: 010 is 8, kept at 7")
        << with("Bots=010\r\nBotSkill=0x2\r\n") << 7 << "Hard" << -1 << -1 << with("Bots=7\r\nBotSkill=2\r\n");
    // Lines of another section are not the game's settings: not shown, and the missing key is
    // added to the settings section; like every key, they are replaced all the same.
    QTest::newRow("the first line of the settings section counts")
        << "[Other]\r\nBots=6\r\nBotSkill=0\r\n" +
               with("Bots=2\r\n").replace("DeathCamDelay=25\r\n", "DeathCamDelay=25\r\nBots=4\r\n")
        << 2 << "Normal" << -1 << -1
        << "[Other]\r\nBots=2\r\nBotSkill=1\r\n" +
               with("Bots=2\r\n").replace("DeathCamDelay=25\r\n", "DeathCamDelay=25\r\nBots=2\r\nBotSkill=1\r\n");
  }
  // Runs one row through load, choice and Go!. In the last row the settings section has Bots=2 and
  // later Bots=4: the first counts, and 2 is then written to both and to the line under [Other].
  // BotSkill stands only under [Other], so Normal is shown, that line becomes 1, and a new line
  // with 1 ends the settings section.
  void new_game_computer_players() {
    QFETCH(QByteArray, before);
    QFETCH(int, shown_bots);
    QFETCH(QString, shown_skill);
    QFETCH(int, chosen_bots);
    QFETCH(int, chosen_skill);
    QFETCH(QByteArray, after);
    make_folder();
    put_file(folder, "Grubo!.cfg", before);
    BoxAnswerer boxes;
    auto *d = new NewGameDialog(places);
    d->show();
    d->load();
    // The eight entries are the numbers 0 to 7, so an entry's index is its number; that is why
    // chosen_bots can be passed as an index below.
    QCOMPARE(d->bots->count(), 8);
    QCOMPARE(d->bots->currentText(), QString::number(shown_bots));
    QCOMPARE(d->bot_skill->currentText(), shown_skill);
    // A skill means something only with computer players, so its list is enabled from one player
    // on.
    QCOMPARE(d->bot_skill->isEnabled(), shown_bots > 0);
    // A -1 has to be skipped rather than passed on, because setCurrentIndex(-1) would clear the
    // choice made by load.
    if (chosen_bots >= 0)
      d->bots->setCurrentIndex(chosen_bots);
    if (chosen_skill >= 0)
      d->bot_skill->setCurrentIndex(chosen_skill);
    // Checked again after the choice, since the state has to follow the list and not only the
    // loaded file: the first row goes from 0 to 5 players and must enable the skill.
    QCOMPARE(d->bot_skill->isEnabled(), d->bots->currentIndex() > 0);
    QTest::mouseClick(d->go_button, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), size_t(0));
    QCOMPARE(file_bytes(folder, "Grubo!.cfg"), after);
    QCOMPARE(file_bytes(folder, "w-backup.cfg"), before);
    QString cwd;
    QStringList arguments;
    QVERIFY(stand_in_record(folder, cwd, arguments));
    QCOMPARE(ended, 1);
  }

  // The window's first eleven controls where they have always been; the computer players' row
  // inside the window, clear of them, and above Go! and Cancel, which moved down for it.
  void new_game_controls_keep_their_places() {
    make_folder();
    NewGameDialog d(places);
    d.load();
    // Fixed labels are not members of the dialog, so they are found by their exact text. A changed
    // text gives a null pointer, which the checks below report before the geometry is read.
    auto label = [&d](const QString &text) -> QWidget * {
      for (QLabel *l : d.findChildren<QLabel *>())
        if (l->text() == text)
          return l;
      return nullptr;
    };
    // One expected place; what is printed when a check fails, as the widget itself would not tell
    // which one it was.
    struct Spot {
      const char *what;
      QWidget *widget;
      int left, top, width, height; // twips
    };
    // The list of levels ends at 2160 + 1425 = 3585 twips and the buttons begin at 4200, which
    // leaves 615 twips for the new row. Moving one of these numbers means checking that gap again.
    const Spot kept[] = {
        {"Game type", label("Game type"), 120, 150, 1215, 255},
        {"game types", d.game_type, 1440, 120, 3135, 315},
        {"Enable Teamplay", d.teamplay, 120, 480, 1575, 255},
        {"Friendly fire %", label("Friendly fire %"), 2040, 510, 1095, 255},
        {"friendly fire", d.friendly_fire, 3120, 480, 1455, 255},
        {"description", d.description, 120, 840, 4455, 495},
        {"Enable the DeathCam!", d.death_cam, 120, 1440, 1935, 255},
        {"Delay", d.delay_label, 2040, 1440, 1575, 255},
        {"delay", d.delay, 3240, 1440, 1335, 255},
        {"Choose a map", label("Choose a map"), 120, 1800, 4455, 255},
        {"levels", d.levels, 120, 2160, 4455, 1425},
        {"Go!", d.go_button, 120, 4200, 2175, 375},
        {"Cancel", d.cancel_button, 2400, 4200, 2175, 375},
    };
    for (const Spot &s : kept) {
      QVERIFY2(s.widget, s.what);
      // Left, top, width and height are converted separately, so rounding a sum such as left plus
      // width instead could differ from this by a pixel.
      QCOMPARE(s.widget->geometry(), QRect(px(s.left), px(s.top), px(s.width), px(s.height)));
    }
    QCOMPARE(d.width(), px(4695));
    QWidget *added[] = {label("Computer players"), d.bots, d.bot_skill};
    for (QWidget *w : added) {
      QVERIFY(w);
      QVERIFY(QRect(QPoint(0, 0), d.size()).contains(w->geometry()));
      for (const Spot &s : kept)
        QVERIFY2(!w->geometry().intersects(s.widget->geometry()), s.what);
      // A widget is not compared with itself, since its own rectangle would count as an overlap.
      for (QWidget *other : added)
        QVERIFY(other == w || !w->geometry().intersects(other->geometry()));
      // QRect's bottom is the last row inside the rectangle, top + height - 1, so this strict
      // comparison still lets the controls touch without a gap.
      QVERIFY(w->geometry().bottom() < d.go_button->geometry().top());
      QVERIFY(w->geometry().top() > d.levels->geometry().bottom());
    }
    // The order is part of the file format: the index is the number written as BotSkill, so Easy,
    // Normal and Hard have to stay 0, 1 and 2.
    QStringList skills;
    for (int i = 0; i < d.bot_skill->count(); i++)
      skills << d.bot_skill->itemText(i);
    QCOMPARE(skills, QStringList({"Easy", "Normal", "Hard"}));
  }

  // Teamplay is changed before Cancel is clicked; a save made by mistake would then alter the file
  // and leave a backup.
  void new_game_cancel_writes_nothing_and_opens_a_main_menu() {
    make_folder();
    auto *d = new NewGameDialog(places);
    d->show();
    d->load();
    d->teamplay->setChecked(false);
    QTest::mouseClick(d->cancel_button, Qt::LeftButton);
    QCOMPARE(file_bytes(folder, "Grubo!.cfg"), SMALL_SETTINGS);
    QVERIFY(!file_exists(folder, "w-backup.cfg"));
    QVERIFY(top_level<MainMenu>() != nullptr);
    QVERIFY(top_level<NewGameDialog>() == nullptr);
    // A process started by mistake needs a moment to write its record; without the wait, the
    // missing file would prove little.
    QTest::qWait(200);
    QVERIFY(!file_exists(folder, "stand-in-record.txt"));
    QCOMPARE(ended, 0);
  }

  // The two answers are used up in order, the first by the message from load and the second by the
  // refusal from go. The refusal must also keep go from creating a settings file that holds only
  // the dialog's values.
  void new_game_without_settings_says_so_and_refuses_go() {
    make_folder(false);
    BoxAnswerer boxes;
    boxes.ok();
    boxes.ok();
    NewGameDialog d(places);
    d.load();
    QCOMPARE(boxes.seen.size(), size_t(1));
    QVERIFY(boxes.seen[0].text.contains("Grubo!.cfg"));
    QCOMPARE(d.game_type->currentIndex(), -1);
    // Called directly because the dialog is not shown, so the test does not rely on a click
    // reaching a hidden window.
    d.go();
    QCOMPARE(boxes.seen.size(), size_t(2));
    QVERIFY(boxes.seen[1].text.contains("Grubo!.cfg"));
    QVERIFY(!file_exists(folder, "Grubo!.cfg"));
    QTest::qWait(200);
    QVERIFY(!file_exists(folder, "stand-in-record.txt"));
    QCOMPARE(ended, 0);
  }

  // The settings cannot be saved: the reason, and the choice of starting with the file as it is.
  void new_game_go_that_cannot_save_offers_to_start_anyway_data() {
    // The blocker is the file name the save needs and cannot use: the backup in two rows, the
    // scratch file in the third. The message has to name it.
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<bool>("start");
    QTest::newRow("no backup possible, started anyway") << "w-backup.cfg" << true;
    QTest::newRow("no backup possible, not started") << "w-backup.cfg" << false;
    QTest::newRow("no scratch file possible, started anyway") << "temp.cfg" << true;
  }
  void new_game_go_that_cannot_save_offers_to_start_anyway() {
    QFETCH(QString, blocker);
    QFETCH(bool, start);
    make_folder();
    // A folder with something in it takes the place of the file. It can be neither opened for
    // writing nor removed as a file, and unlike missing write permission this also holds when the
    // tests run as root.
    QVERIFY(QDir(folder).mkpath(blocker + "/inside"));
    BoxAnswerer boxes;
    boxes.answer({start ? QMessageBox::Yes : QMessageBox::No, true, {}});
    auto *d = new NewGameDialog(places);
    d->show();
    d->load();
    // Choosing Pit makes the dialog differ from the file, so the check for unchanged bytes shows
    // that a failed save left Map=Cavern and the rest whole.
    d->levels->setCurrentRow(2);
    QTest::mouseClick(d->go_button, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), size_t(1));
    QCOMPARE(boxes.seen[0].title, QString("Grubo! Launcher"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
    QVERIFY(boxes.seen[0].text.contains(blocker));
    // The reason comes first and the question after a blank line, so the text must end with the
    // question.
    QVERIFY(boxes.seen[0].text.endsWith("\n\n" + START_ANYWAY_QUESTION));
    QCOMPARE(file_bytes(folder, "Grubo!.cfg"), SMALL_SETTINGS);
    QString cwd;
    QStringList arguments;
    // After Yes the game starts with the old file and the launcher ends; after No nothing is
    // started and the dialog stays open with the choices made in it.
    if (start) {
      QVERIFY(stand_in_record(folder, cwd, arguments));
      QCOMPARE(arguments, QStringList());
      QCOMPARE(ended, 1);
    } else {
      QTest::qWait(200);
      QVERIFY(!file_exists(folder, "stand-in-record.txt"));
      QCOMPARE(ended, 0);
      QVERIFY(d->isVisible());
    }
  }

  // Weapon numbers follow the settings file, where Shotgun is 0 and Bazooka 1, but the lists are
  // sorted by name. A row in a list is therefore not the number to save: Weapon.0=1 is shown as
  // Bazooka, which is row 0.
  void worm_setup_loads_names_weapons_and_appearance() {
    make_folder();
    // The second weapon's name sorts before the first one's: shown first, saved as 1.
    WormSetupDialog d(places);
    d.load();
    QCOMPARE(d.name->text(), QString("Tester"));
    QCOMPARE(d.weapons[0]->count(), 2);
    QCOMPARE(d.weapons[0]->itemText(0), QString("Bazooka"));
    QCOMPARE(d.weapons[0]->itemText(1), QString("Shotgun"));
    QCOMPARE(d.weapons[0]->currentText(), QString("Bazooka")); // Weapon.0=1
    QCOMPARE(d.weapons[1]->currentText(), QString("Shotgun")); // Weapon.1=0
    QCOMPARE(d.appearance(), 3);
    QImage picture = d.worm_picture();
    QColor background = d.palette().color(QPalette::Window);
    // The cell is shown twice its size from the top-left corner; its magenta shows the dialog.
    QCOMPARE(QColor(picture.pixel(0, 0)), background);
    QCOMPARE(QColor(picture.pixel(1, 1)), background);
    // At twice the size, cell pixel (1, 0) covers x 2 and 3, the first coloured spot beside the
    // magenta corner. Pixel (19, 19) belongs to cell pixel (9, 9), so the two checks span the
    // whole 10x10 cell.
    QCOMPARE(picture.pixel(2, 0), row_colour(3) | 0xFF000000u);
    QCOMPARE(picture.pixel(19, 19), row_colour(3) | 0xFF000000u);
  }

  // Appearances run from 0 to 19, one for each cell of the worm image. The last row stores 25,
  // which must be read as 19, leaving only the left arrow usable.
  void worm_setup_arrows_stop_at_both_ends_data() {
    QTest::addColumn<int>("team");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");
    QTest::newRow("0") << 0 << false << true;
    QTest::newRow("1") << 1 << true << true;
    QTest::newRow("19") << 19 << true << false;
    QTest::newRow("beyond the last row read as the last") << 25 << true << false;
  }
  void worm_setup_arrows_stop_at_both_ends() {
    QFETCH(int, team);
    QFETCH(bool, left);
    QFETCH(bool, right);
    make_folder();
    // The file consists of this one line, without a section header, and Team still has to be read
    // from it.
    put_file(folder, "Player.cfg", "Team=" + QByteArray::number(team) + "\r\n");
    WormSetupDialog d(places);
    d.load();
    QCOMPARE(d.left_button->isEnabled(), left);
    QCOMPARE(d.right_button->isEnabled(), right);
    int before = d.appearance();
    // Clicks an arrow that is enabled in this row, since a click on a disabled button does
    // nothing. Stored 25 is read as 19 and goes to 18; stored 0 goes to 1.
    if (left)
      QTest::mouseClick(d.left_button, Qt::LeftButton);
    else
      QTest::mouseClick(d.right_button, Qt::LeftButton);
    QCOMPARE(d.appearance(), left ? before - 1 : before + 1);
    // Pixel (5, 5) comes from cell pixel (2, 2), clear of the magenta corner, so its colour shows
    // that the picture moved along with the number.
    QCOMPARE(d.worm_picture().pixel(5, 5), row_colour(d.appearance()) | 0xFF000000u);
  }

  // Covers the cases in which the list alone does not settle the number to save: two weapons
  // called Shotgun, numbered 0 and 2, a stored number without a weapon, and entries without a
  // line.
  void worm_setup_ok_writes_the_player_file() {
    make_folder();
    put_file(folder, "Grubo!.cfg",
             "[Weapon.0]\r\nName=Shotgun\r\n[Weapon.1]\r\nName=Bazooka\r\n[Weapon.2]\r\nName=Shotgun\r\n");
    put_file(folder, "Player.cfg",
             "[grubo!]\r\nPlayerName=Tester\r\nWeapon.0=1\r\nWeapon.1=0\r\nWeapon.2=2\r\n"
             "Weapon.3=50\r\nTeam=3\r\n");
    BoxAnswerer boxes;
    boxes.ok();
    auto *d = new WormSetupDialog(places);
    d->show();
    d->load();
    d->show_player_file->setChecked(true);
    QVERIFY(d->weapons[3]->currentIndex() < 0); // 50 names no weapon
    QVERIFY(d->weapons[4]->currentIndex() < 0); // no line
    QCOMPARE(d->weapons[2]->currentText(), QString("Shotgun"));
    // The leading blanks are deliberate: the expected file keeps them, so saving must not trim the
    // name.
    d->name->setText("  Ann");
    d->weapons[0]->setCurrentText("Shotgun");
    d->weapons[1]->setCurrentText("Bazooka");
    QTest::mouseClick(d->right_button, Qt::LeftButton);
    QTest::mouseClick(d->ok_button, Qt::LeftButton);
    // Two weapons of one name both save the first one's number; a list without a choice
    // saves the number the file had (none: 0).
    const QByteArray expected = "[grubo!]\r\nPlayerName=  Ann\r\nWeapon.0=0\r\nWeapon.1=1\r\nWeapon.2=0\r\n"
                                "Weapon.3=50\r\nWeapon.4=0\r\nTeam=4\r\n\r\n";
    // Traced: Shotgun in list 0 gives 0 and Bazooka in list 1 gives 1. List 2 was loaded as weapon
    // 2 but saves 0, the first Shotgun. 50 is kept, the missing Weapon.4 becomes 0, and one click
    // to the right turns Team 3 into 4.
    QCOMPARE(file_bytes(folder, "Player.cfg"), expected);
    QCOMPARE(boxes.seen.size(), size_t(1));
    QCOMPARE(boxes.seen[0].title, QString("Grubo! Launcher Debug"));
    // The file ends with one line end more than the text shown in the box, so the last two bytes
    // are cut off before the comparison.
    QCOMPARE(boxes.seen[0].text,
             QString::fromStdString(player_debug_text(expected.left(expected.size() - 2).toStdString())));
    QVERIFY(top_level<WormSetupDialog>() == nullptr);
  }

  // What is pasted into the name box, what the box then holds, and the name line saved; a name
  // with a character outside Latin-1 is refused with the character named, and nothing saved.
  void worm_setup_name_box_holds_one_showable_line_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QByteArray>("saved"); // empty: refused
    QTest::newRow("a plain name") << "Ann"
                                  << "Ann" << QByteArray("PlayerName=Ann");
    QTest::newRow("a line break inside") << "Ann\r\nBob"
                                         << "AnnBob" << QByteArray("PlayerName=AnnBob");
    QTest::newRow("a line end after it") << "Ann\n"
                                         << "Ann" << QByteArray("PlayerName=Ann");
    QTest::newRow("a tab and a Unicode line separator") << QString("A\tn") + QChar(0x2028) + "n"
                                                        << "Ann" << QByteArray("PlayerName=Ann");
    // The box holds 20 characters, and a to t are exactly the first 20 letters; the rest of the
    // paste is dropped without a message.
    QTest::newRow("longer than 20 characters")
        << "abcdefghijklmnopqrstuvwxyz"
        << "abcdefghijklmnopqrst" << QByteArray("PlayerName=abcdefghijklmnopqrst");
    QTest::newRow("Latin-1 letters") << QString::fromUtf8("Zoë Sørensen") << QString::fromUtf8("Zoë Sørensen")
                                     << QByteArray("PlayerName=Zo\xEB S\xF8rensen");
    QTest::newRow("a letter outside Latin-1")
        << QString::fromUtf8("Łukasz") << QString::fromUtf8("Łukasz") << QByteArray();
    // This character takes two UTF-16 units in a QString, which checks that the refusal names the
    // whole character and not half of it.
    QTest::newRow("an emoji") << QString::fromUtf8("Ann \U0001F600") << QString::fromUtf8("Ann \U0001F600")
                              << QByteArray();
  }
  void worm_setup_name_box_holds_one_showable_line() {
    QFETCH(QString, pasted);
    QFETCH(QString, held);
    QFETCH(QByteArray, saved);
    make_folder();
    BoxAnswerer boxes;
    // One queued answer is enough for both outcomes, since a row brings up either the debug box or
    // the refusal; which one came is checked afterwards.
    boxes.ok(); // the debug box, or the refusal
    auto *d = new WormSetupDialog(places);
    d->show();
    d->load();
    d->show_player_file->setChecked(true);
    // Pasting inserts at the cursor, so the loaded name has to go first or it would be mixed with
    // the pasted text and count towards the length limit.
    d->name->clear();
    QGuiApplication::clipboard()->setText(pasted);
    d->name->paste();
    QCOMPARE(d->name->text(), held);
    QTest::mouseClick(d->ok_button, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), size_t(1));
    if (saved.isEmpty()) {
      QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
      // Finds the first character above FF, the end of Latin-1, and takes one UTF-16 unit. For the
      // emoji that is only the first half of a pair, so the last two units are taken instead; a
      // new row with such a character has to put it at the end of the name.
      QString first_bad = held.mid(held.indexOf(QRegularExpression("[^\\x{0}-\\x{FF}]")), 1);
      if (first_bad.at(0).isHighSurrogate())
        first_bad = held.right(2);
      QCOMPARE(boxes.seen[0].text, "The name cannot hold \"" + first_bad +
                                       "\": the game can show only the letters and signs of Western European "
                                       "languages (Latin-1). Please change the name.");
      // A refused name must leave the old file as it was and the dialog open, so that the name can
      // be corrected.
      QCOMPARE(file_bytes(folder, "Player.cfg"), SMALL_PLAYER);
      QVERIFY(d->isVisible());
    } else {
      QCOMPARE(boxes.seen[0].title, QString("Grubo! Launcher Debug"));
      // Only the name line differs from the old file, apart from the line end that saving adds
      // after the last line.
      QCOMPARE(file_bytes(folder, "Player.cfg"), QByteArray(SMALL_PLAYER).replace("PlayerName=Tester", saved) + "\r\n");
    }
  }

  // The new player file is shown before it is written only when the box asking for it is ticked;
  // it is written either way. Both dialogs that write the player file have the box, unticked.
  void the_player_file_is_shown_before_saving_only_when_asked_data() {
    QTest::addColumn<bool>("keys"); // the graphics and keys dialog, else the worm setup
    QTest::addColumn<bool>("ticked");
    QTest::newRow("worm setup, not asked") << false << false;
    QTest::newRow("worm setup, asked") << false << true;
    QTest::newRow("keys, not asked") << true << false;
    QTest::newRow("keys, asked") << true << true;
  }
  void the_player_file_is_shown_before_saving_only_when_asked() {
    QFETCH(bool, keys);
    QFETCH(bool, ticked);
    make_folder();
    BoxAnswerer boxes;
    // Queued in the unticked rows too, where it stays unused; the count of seen boxes decides, not
    // the queue.
    boxes.ok();
    QCheckBox *box = nullptr;
    QPushButton *ok = nullptr;
    if (keys) {
      auto *d = new GraphicsKeysDialog(places);
      d->load();
      d->show();
      box = d->show_player_file;
      ok = d->ok_button;
    } else {
      auto *d = new WormSetupDialog(places);
      d->show();
      d->load();
      d->name->setText("Shown");
      box = d->show_player_file;
      ok = d->ok_button;
    }
    QCOMPARE(box->text(), QString("Show the new player file before saving"));
    QVERIFY(!box->isChecked());
    box->setChecked(ticked);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), size_t(ticked ? 1 : 0));
    if (ticked) {
      QCOMPARE(boxes.seen[0].title, QString("Grubo! Launcher Debug"));
    }
    QVERIFY(file_exists(folder, "backup.cfg"));
    // The player file is backed up as backup.cfg and the settings file as w-backup.cfg, so saving
    // one does not overwrite the backup of the other.
    QCOMPARE(file_bytes(folder, "backup.cfg"), SMALL_PLAYER);
    QVERIFY(file_bytes(folder, "Player.cfg") != SMALL_PLAYER);
  }

  void worm_setup_cancel_writes_nothing() {
    make_folder();
    auto *d = new WormSetupDialog(places);
    d->show();
    d->load();
    d->name->setText("Other");
    // Escape acts as Cancel here. In the graphics and keys dialog the same key can be bound while
    // a key is awaited.
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(top_level<WormSetupDialog>() == nullptr);
    QCOMPARE(file_bytes(folder, "Player.cfg"), SMALL_PLAYER);
    QVERIFY(!file_exists(folder, "backup.cfg"));
  }

  void worm_setup_missing_files_are_named_and_saving_refused() {
    // Two files are missing and the settings file is present, so the single message must name the
    // first two and leave out the third.
    make_folder(true, false);
    QFile::remove(folder + "/data/worm.bmp");
    BoxAnswerer boxes;
    boxes.ok();
    boxes.ok();
    WormSetupDialog d(places);
    d.load();
    QCOMPARE(boxes.seen.size(), size_t(1));
    QVERIFY(boxes.seen[0].text.contains("worm.bmp"));
    QVERIFY(boxes.seen[0].text.contains("Player.cfg"));
    QVERIFY(!boxes.seen[0].text.contains("Grubo!.cfg"));
    QCOMPARE(d.name->text(), QString());
    // Saving needs the old player file to rewrite. Without it a second message comes, and neither
    // a new file nor a backup may appear.
    d.save();
    QCOMPARE(boxes.seen.size(), size_t(2));
    QVERIFY(boxes.seen[1].text.contains("Player.cfg"));
    QVERIFY(!file_exists(folder, "Player.cfg"));
    QVERIFY(!file_exists(folder, "backup.cfg"));
  }

  void graphics_loads_display_and_keys() {
    make_folder();
    BoxAnswerer boxes;
    GraphicsKeysDialog d(places);
    d.load();
    QCOMPARE(boxes.seen.size(), size_t(0)); // no warning as it opens
    QCOMPARE(d.display_type->currentText(), QString("Windowed"));
    // Stretch=2 holds two choices in one number, the resolution 640x480 and the 2xSal processing,
    // so one line fills both lists.
    QCOMPARE(d.resolution->currentText(), QString("640x480 (universally compatible)"));
    QCOMPARE(d.processing->currentText(), QString("Use 2xSal renderer (better looking)"));
    QVERIFY(d.processing->isEnabled());
    // The order of the labels is also that of change_buttons and key_number: the tests below use
    // index 4 for Fire, 5 for Change and 6 for Jump. The order of the lines in the file is a
    // different one.
    const char *const labels[BINDINGS] = {"Up = UP",  "Down = DOWN", "Left = LEFT", "Right = RIGHT",
                                          "Fire = L", "Change = J",  "Jump = K",    "Chat = T"};
    for (int i = 0; i < BINDINGS; i++)
      QCOMPARE(d.key_labels[i]->text(), QString(labels[i]));
  }

  // Each row: a key pressed for "Fire", the answer to the question (if one is asked), the result.
  void graphics_binds_a_pressed_key_data() {
    QTest::addColumn<int>("qt_key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("question"); // "" when none is asked
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("label");
    // Enter, Ctrl, Alt and Shift exist twice on a keyboard, and here the answer decides: No keeps
    // the main or left key, Yes takes the number pad's or the right one. Enter so becomes 67 or
    // 91.
    QTest::newRow("Enter answered No") << int(Qt::Key_Return) << false << "ENTER" << false << 67 << "Fire = ENTER";
    QTest::newRow("Enter answered Yes") << int(Qt::Key_Enter) << true << "ENTER" << true << 91 << "Fire = Numpad-ENTER";
    QTest::newRow("left Ctrl") << int(Qt::Key_Control) << false << "CTRL" << false << 105 << "Fire = L-CTRL";
    QTest::newRow("right Alt") << int(Qt::Key_Alt) << false << "ALT" << true << 108 << "Fire = R-ALT";
    QTest::newRow("right Shift") << int(Qt::Key_Shift) << false << "shift" << true << 104 << "Fire = R-SHIFT";
    QTest::newRow("the key with code 222") << int(Qt::Key_NumberSign) << false << "" << false << 60 << "Fire = #";
    QTest::newRow("Tab binds, it does not move the focus")
        << int(Qt::Key_Tab) << false << "" << false << 64 << "Fire = TAB";
    QTest::newRow("Escape binds, it does not close")
        << int(Qt::Key_Escape) << false << "" << false << 59 << "Fire = ESC";
    // Digits need no question: the keypad modifier alone tells this 7 from the one in the top row.
    QTest::newRow("number pad 7") << int(Qt::Key_7) << true << "" << false << 44 << "Fire = Numpad-7";
    // A key the game has no number for still ends the waiting; it stores 0 and leaves the name in
    // the label empty.
    QTest::newRow("an unknown key binds no key") << int(Qt::Key_F20) << false << "" << false << 0 << "Fire = ";
  }
  void graphics_binds_a_pressed_key() {
    QFETCH(int, qt_key);
    QFETCH(bool, keypad);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(int, number);
    QFETCH(QString, label);
    make_folder();
    BoxAnswerer boxes;
    auto *d = new GraphicsKeysDialog(places);
    d->load();
    d->show();
    // The click starts the waiting for Fire. Until a key arrives the other controls are disabled,
    // and waiting_for gives the index of the control being bound, or -1 when none is.
    QTest::mouseClick(d->change_buttons[4], Qt::LeftButton);
    QCOMPARE(d->waiting_for(), 4);
    QCOMPARE(d->windowTitle(), QString("Press a key!"));
    QVERIFY(!d->ok_button->isEnabled());
    QVERIFY(!d->cancel_button->isEnabled());
    QVERIFY(!d->change_buttons[0]->isEnabled());
    QVERIFY(!d->display_type->isEnabled());
    QVERIFY(!d->processing->isEnabled());
    // An Alt key asks which one, after the Alt Gr warning (the first time in a run).
    const bool alt = question == "ALT";
    // The warning is answered before the question, so its OK has to be queued first. The two
    // answers the other way round would go to the wrong boxes.
    if (alt)
      boxes.ok();
    if (!question.isEmpty())
      boxes.answer({yes ? QMessageBox::Yes : QMessageBox::No, true, {}});
    QTest::keyClick(d, Qt::Key(qt_key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(boxes.unexpected, 0);
    // None for a plain key, one for a key that exists twice, two for Alt with its warning.
    QCOMPARE(boxes.seen.size(), size_t((question.isEmpty() ? 0 : 1) + (alt ? 1 : 0)));
    if (alt) {
      QCOMPARE(boxes.seen[0].title, QString("Grubo! Launcher Warning"));
      QVERIFY(boxes.seen[0].text.endsWith("To choose this key as a game control, press left-ALT and choose to use "
                                          "the right ALT when asked."));
    }
    if (!question.isEmpty()) {
      const SeenBox &asked = boxes.seen[alt ? 1 : 0];
      QCOMPARE(asked.title, QString("Uncertain key"));
      QCOMPARE(asked.icon, QMessageBox::Question);
      QVERIFY(asked.text.contains(question));
    }
    QCOMPARE(d->key_number(4), number);
    QCOMPARE(d->key_labels[4]->text(), label);
    QCOMPARE(d->waiting_for(), -1);
    QCOMPARE(d->windowTitle(), QString("Graphics Configuration & Key Bindings"));
    QVERIFY(d->ok_button->isEnabled());
    QVERIFY(d->processing->isEnabled());
    QVERIFY(d->isVisible());
    // Bound again, the label names only the new key, also after the key named "=".
    QTest::mouseClick(d->change_buttons[4], Qt::LeftButton);
    QTest::keyClick(d, Qt::Key_Equal);
    QCOMPARE(d->key_labels[4]->text(), QString("Fire = ="));
    QTest::mouseClick(d->change_buttons[4], Qt::LeftButton);
    QTest::keyClick(d, Qt::Key_Space);
    QCOMPARE(d->key_labels[4]->text(), QString("Fire = SPACE"));
    // From here on number is the value for SPACE bound just above. The A pressed next must leave
    // it alone, and the key for Up must still be the 84 from the file.
    number = 75;
    // A key pressed while nothing is waited for binds nothing.
    QTest::keyClick(d, Qt::Key_A);
    QCOMPARE(d->key_number(4), number);
    QCOMPARE(d->key_number(0), 84);
  }

  // Where key events carry keycodes (X11, Wayland) a key binds by its place, with no question:
  // each row a key event as such a platform sends it, for "Jump".
  void graphics_binds_a_key_by_its_place_data() {
    // Two numberings stand side by side: keycode is what the platform sends for a place on the
    // keyboard, number is what the player file stores. That both are 108 for Alt Gr means nothing;
    // left Shift is 50 in one and 103 in the other.
    QTest::addColumn<int>("qt_key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("keycode");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("label");
    // This row and the next name the same Qt key; only the keycode, 50 or 62, tells left from
    // right, so no question is needed.
    QTest::newRow("left Shift") << int(Qt::Key_Shift) << false << 50 << 103 << "Jump = L-SHIFT";
    QTest::newRow("right Shift") << int(Qt::Key_Shift) << false << 62 << 104 << "Jump = R-SHIFT";
    QTest::newRow("Alt Gr") << int(Qt::Key_AltGr) << false << 108 << 108 << "Jump = R-ALT";
    QTest::newRow("pad Enter") << int(Qt::Key_Enter) << true << 104 << 91 << "Jump = Numpad-ENTER";
    // Keycode 38 is the place of A, and the place wins over the letter typed, so 1 is stored
    // although the event names Q.
    QTest::newRow("the place of A, which types Q on a French layout")
        << int(Qt::Key_Q) << false << 38 << 1 << "Jump = A";
    QTest::newRow("the place of 1, which types & on a French layout")
        << int(Qt::Key_Ampersand) << false << 10 << 28 << "Jump = 1";
    QTest::newRow("ß on a German layout") << int(Qt::Key_ssharp) << false << 20 << 61 << "Jump = -";
    QTest::newRow("a dead key (´ on a German layout)") << int(Qt::Key_Dead_Acute) << false << 21 << 62 << "Jump = =";
    QTest::newRow("Print has no number") << int(Qt::Key_Print) << false << 107 << 0 << "Jump = ";
    QTest::newRow("an event without a keycode binds by the key it names")
        << int(Qt::Key_A) << false << 0 << 1 << "Jump = A";
  }
  void graphics_binds_a_key_by_its_place() {
    QFETCH(int, qt_key);
    QFETCH(bool, keypad);
    QFETCH(int, keycode);
    QFETCH(int, number);
    QFETCH(QString, label);
    make_folder();
    BoxAnswerer boxes;
    auto *d = new GraphicsKeysDialog(places);
    // Set by hand so that the test does not depend on the platform it runs under.
    d->by_keycode = true;
    d->load();
    d->show();
    QTest::mouseClick(d->change_buttons[6], Qt::LeftButton);
    QCOMPARE(d->waiting_for(), 6);
    // The event is built by hand because QTest::keyClick has no argument for a keycode, which Qt
    // carries as the native scan code. Only the press is sent, so binding must not wait for the
    // release.
    QKeyEvent press(QEvent::KeyPress, qt_key, keypad ? Qt::KeypadModifier : Qt::NoModifier, quint32(keycode), 0, 0);
    QApplication::sendEvent(d, &press);
    QCOMPARE(boxes.seen.size(), size_t(0)); // nothing asked, and no Alt Gr warning: by its place it binds
    QCOMPARE(boxes.unexpected, 0);
    QCOMPARE(d->waiting_for(), -1);
    QCOMPARE(d->key_number(6), number);
    QCOMPARE(d->key_labels[6]->text(), label);
    QVERIFY(d->ok_button->isEnabled());
  }

  void graphics_ok_writes_both_files() {
    make_folder();
    // Key lines in another order: the block goes where the first one stood.
    put_file(folder, "Player.cfg",
             "[grubo!]\r\nPlayerName=Tester\r\nKeyUp=84\r\nKeyJump=11\r\nWeapon.0=1\r\n"
             "KeyFire=12\r\nKeyDown=85\r\nKeyLeft=82\r\nKeyRight=83\r\nKeyChange=10\r\n"
             "KeyChat=20\r\nTeam=3\r\nPlayerNote=after\r\n");
    BoxAnswerer boxes;
    auto *d = new GraphicsKeysDialog(places);
    d->load();
    d->show();
    d->show_player_file->setChecked(true);
    // Entry 1 is expected to write FullScreen=1, and resolution entry 0, which is 320x200, to
    // write Stretch=0.
    d->display_type->setCurrentIndex(1);
    d->resolution->setCurrentIndex(0);
    QCOMPARE(d->processing->currentText(), QString("None (best performance)"));
    QVERIFY(!d->processing->isEnabled());
    // Binding a key while 320x200 is chosen leaves image processing disabled.
    QTest::mouseClick(d->change_buttons[4], Qt::LeftButton);
    // No picks the left Ctrl key, number 105, which is the new KeyFire in the expected file.
    boxes.answer({QMessageBox::No, true, {}});
    QTest::keyClick(d, Qt::Key_Control);
    QVERIFY(!d->processing->isEnabled());
    boxes.ok(); // the debug box
    QTest::mouseClick(d->ok_button, Qt::LeftButton);
    QCOMPARE(file_bytes(folder, "Grubo!.cfg"),
             QByteArray(SMALL_SETTINGS).replace("FullScreen=0", "FullScreen=1").replace("Stretch=2", "Stretch=0"));
    // All eight key lines move together to where KeyUp stood, in the writer's fixed order,
    // beginning with Jump and Fire. The lines that were mixed in with them, such as Weapon.0,
    // follow in their old order, and a line end is added at the close.
    QCOMPARE(file_bytes(folder, "Player.cfg"),
             QByteArray("[grubo!]\r\nPlayerName=Tester\r\nKeyJump=11\r\nKeyFire=105\r\nKeyChange=10\r\nKeyLeft=82\r\n"
                        "KeyRight=83\r\nKeyUp=84\r\nKeyDown=85\r\nKeyChat=20\r\nWeapon.0=1\r\nTeam=3\r\n"
                        "PlayerNote=after\r\n\r\n"));
    QCOMPARE(boxes.seen.size(), size_t(2)); // the Ctrl question and the new player file
    QCOMPARE(boxes.seen[1].title, QString("Grubo! Launcher Debug"));
    QVERIFY(top_level<GraphicsKeysDialog>() == nullptr);
  }

  void graphics_stretch_choices_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("processing");
    QTest::addColumn<bool>("processing_enabled");
    // Stretch 0 means 320x200, for which processing is fixed to none. Stretch 1, 2 and 3 all mean
    // 640x480, with processing entry 0, 1 and 2.
    QTest::newRow("0") << QByteArray("Stretch=0") << 0 << 0 << false;
    QTest::newRow("1") << QByteArray("Stretch=1") << 1 << 0 << true;
    QTest::newRow("3") << QByteArray("Stretch=3") << 1 << 2 << true;
    QTest::newRow("anything else leaves the lists") << QByteArray("Stretch=7") << -1 << -1 << true;
  }
  void graphics_stretch_choices() {
    QFETCH(QByteArray, line);
    QFETCH(int, resolution);
    QFETCH(int, processing);
    QFETCH(bool, processing_enabled);
    make_folder();
    put_file(folder, "Grubo!.cfg", "[grubo!]\r\n" + line + "\r\n");
    BoxAnswerer boxes;
    GraphicsKeysDialog d(places);
    d.load();
    QCOMPARE(d.resolution->currentIndex(), resolution);
    QCOMPARE(d.processing->currentIndex(), processing);
    QCOMPARE(d.processing->isEnabled(), processing_enabled);
    // Saving with no resolution chosen leaves the line as it was.
    d.save();
    QCOMPARE(boxes.seen.size(), size_t(0));
    // Nothing was changed in the dialog, so the file must keep its bytes either way: the backup
    // holds what stood there before the save. Lines the file does not have, such as FullScreen,
    // must not be added.
    QCOMPARE(file_bytes(folder, "Grubo!.cfg"),
             resolution < 0 ? "[grubo!]\r\n" + line + "\r\n" : file_bytes(folder, "w-backup.cfg"));
  }

  // "Window size" shows WindowScale as the game reads it and writes it in place; a file without
  // the line gets one only for a size other than the game's default (fit to screen).
  void graphics_window_size_data() {
    QTest::addColumn<QByteArray>("lines"); // after Stretch=2 in section grubo!
    QTest::addColumn<QByteArray>("other"); // a section of its own after the settings
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QByteArray>("written"); // the settings lines after Stretch=2; "" as they were
    QTest::newRow("no line, fit kept: nothing added") << QByteArray() << QByteArray() << 0 << 0 << QByteArray();
    QTest::newRow("no line, 2x chosen: added after the last entry")
        << QByteArray() << QByteArray() << 0 << 2 << QByteArray("AFTER:WindowScale=2\r\n");
    QTest::newRow("3x shown, 1x chosen: replaced in place")
        << QByteArray("WindowScale=3\r\n") << QByteArray() << 3 << 1 << QByteArray("WindowScale=1\r\n");
    // The blanks and the value are both put right on saving: "WindowScale = 9" becomes
    // "WindowScale=0".
    QTest::newRow("out of range shows fit, kept as 0")
        << QByteArray("WindowScale = 9\r\n") << QByteArray() << 0 << 0 << QByteArray("WindowScale=0\r\n");
    // Shown as the game reads it; written by the file rule every key follows (each line that
    // begins with the key), so no line is added.
    QTest::newRow("a line of another section is not the game's")
        << QByteArray() << QByteArray("[Other]\r\nWindowScale=4\r\n") << 0 << 0
        << QByteArray("OTHER:WindowScale=0\r\n");
  }
  void graphics_window_size() {
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, other);
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(QByteArray, written);
    make_folder();
    const QByteArray before = QByteArray(SMALL_SETTINGS).replace("Stretch=2\r\n", "Stretch=2\r\n" + lines) + other;
    put_file(folder, "Grubo!.cfg", before);
    BoxAnswerer boxes;
    GraphicsKeysDialog d(places);
    // The list offers only sizes that fit, so a small desktop would shorten it and break the count
    // of five. At 640x480 the size 4x needs 2560x1920.
    d.desktop = QSize(3840, 2160); // every size fits
    d.load();
    QCOMPARE(d.window_size->currentIndex(), shown);
    QCOMPARE(d.window_size->count(), 5);
    QCOMPARE(d.window_size->itemText(0), QString("Fit to screen"));
    d.window_size->setCurrentIndex(chosen);
    d.save();
    QCOMPARE(boxes.seen.size(), size_t(0));
    // Builds the expected file from the old one. A prefix in the written column says where the
    // line belongs: after the last settings entry or inside [Other]. Both prefixes are six
    // characters long, which mid(6) cuts off; without a prefix the text replaces the lines after
    // Stretch, and an empty one leaves all as it was.
    QByteArray want = before;
    if (written.startsWith("AFTER:"))
      want.replace("DeathCamDelay=25\r\n", "DeathCamDelay=25\r\n" + written.mid(6));
    else if (written.startsWith("OTHER:"))
      want.replace("[Other]\r\nWindowScale=4\r\n", "[Other]\r\n" + written.mid(6));
    else if (!written.isEmpty())
      want.replace("Stretch=2\r\n" + lines, "Stretch=2\r\n" + written);
    QCOMPARE(file_bytes(folder, "Grubo!.cfg"), want);
  }

  // The game reads the first entry of a key; so do the dialogs, also behind the lines a rewrite
  // keeps after "Team", and saving keeps the first value rather than writing a stale one back.
  void every_dialog_reads_the_first_of_repeated_lines() {
    make_folder();
    // Repeats the settings under another section with different values, so a reader that took the
    // last match would show game type 0, a delay of 99 and the level Pit.
    put_file(folder, "Grubo!.cfg",
             SMALL_SETTINGS + "\r\n[Other]\r\nGameType=0\r\nTeamplay=0\r\nFriendlyFire=100\r\nMap=Pit\r\n"
                              "AutoScreenshot=1\r\nDeathCamDelay=99\r\nFullScreen=1\r\nStretch=0\r\n");
    // These lines follow the Team line of SMALL_PLAYER and differ from the values above it. They
    // must be neither shown nor removed.
    const QByteArray stale = "PlayerName=Stale\r\nWeapon.0=0\r\nKeyFire=13\r\nKeyFire=14\r\nTeam=9\r\n";
    put_file(folder, "Player.cfg", SMALL_PLAYER + stale);
    BoxAnswerer boxes;
    NewGameDialog game(places);
    game.load();
    QCOMPARE(game.game_type->currentIndex(), 1);
    QVERIFY(game.teamplay->isChecked());
    QCOMPARE(game.friendly_fire->value(), 500);
    QCOMPARE(game.levels->selectedItems().value(0)->text(), QString("Cavern"));
    QVERIFY(!game.death_cam->isChecked());
    QCOMPARE(game.delay->value(), 25);

    GraphicsKeysDialog keys(places);
    keys.load();
    QCOMPARE(keys.display_type->currentIndex(), 0);
    QCOMPARE(keys.resolution->currentIndex(), 1);
    QCOMPARE(keys.processing->currentIndex(), 1);
    QCOMPARE(keys.key_number(4), 12);

    auto *worm = new WormSetupDialog(places);
    worm->show();
    worm->load();
    QCOMPARE(worm->name->text(), QString("Tester"));
    QCOMPARE(worm->weapons[0]->currentText(), QString("Bazooka"));
    QCOMPARE(worm->appearance(), 3);
    QTest::mouseClick(worm->ok_button, Qt::LeftButton);
    QCOMPARE(boxes.unexpected, 0);
    // Nothing was edited, so the first values are written back as they were and the later lines
    // survive. Had the dialog read the last entries, the first PlayerName would now be Stale.
    QCOMPARE(file_bytes(folder, "Player.cfg"), SMALL_PLAYER + stale + "\r\n");
  }

  // The window sizes offered are those whose game window fits the desktop (with room for its
  // frame and a panel, as the game fits it), for the resolution chosen.
  void graphics_offers_the_window_sizes_that_fit_data() {
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QStringList>("offered");
    const QStringList all{"Fit to screen", "1x", "2x", "3x", "4x"};
    // The largest size, 4x, is 1280x800 for 320x200 and leaves room on this desktop, so the full
    // list is offered.
    QTest::newRow("1920x1080, 320x200") << QSize(1920, 1080) << 0 << all;
    QTest::newRow("1920x1080, 640x480: 3x is 1920x1440")
        << QSize(1920, 1080) << 1 << QStringList{"Fit to screen", "1x", "2x"};
    QTest::newRow("1280x1024, 320x200: 4x is 1280 wide")
        << QSize(1280, 1024) << 0 << QStringList{"Fit to screen", "1x", "2x", "3x"};
    // 2x would be 1280x960: low enough, but as wide as the screen, with nothing left for the
    // window frame.
    QTest::newRow("1280x1024, 640x480") << QSize(1280, 1024) << 1 << QStringList{"Fit to screen", "1x"};
    // 640x480 does not fit into 300x200 either; 1x is offered all the same, so the list has a
    // fixed size besides fitting.
    QTest::newRow("a tiny screen still has 1x") << QSize(300, 200) << 1 << QStringList{"Fit to screen", "1x"};
  }
  void graphics_offers_the_window_sizes_that_fit() {
    QFETCH(QSize, desktop);
    QFETCH(int, resolution);
    QFETCH(QStringList, offered);
    make_folder();
    BoxAnswerer boxes;
    GraphicsKeysDialog d(places);
    // Replaces the size of the real screen and has to be set before load, which already fills the
    // list by it.
    d.desktop = desktop;
    d.load();
    // The file loads as 640x480, so the rows with resolution 0 check that the list is made anew
    // when the resolution changes.
    d.resolution->setCurrentIndex(resolution);
    QStringList shown;
    for (int i = 0; i < d.window_size->count(); i++)
      shown << d.window_size->itemText(i);
    QCOMPARE(shown, offered);
    // The list is shortened according to the screen, so the scale is stored with the item: "3x"
    // carries 3. The loop starts at 1 because "Fit to screen" has no leading digit.
    for (int i = 1; i < d.window_size->count(); i++)
      QCOMPARE(d.window_size->itemData(i).toInt(), shown[i].left(1).toInt());
  }

  // A stored size that does not fit this desktop is not offered: fitting is chosen, and said.
  void graphics_a_stored_window_size_that_does_not_fit_falls_back_to_fit() {
    make_folder();
    // At 640x480 the size 3x is 1920x1440, higher than the 1080 lines set below.
    put_file(folder, "Grubo!.cfg",
             QByteArray(SMALL_SETTINGS).replace("Stretch=2\r\n", "Stretch=2\r\nWindowScale=3\r\n"));
    BoxAnswerer boxes;
    boxes.ok();
    GraphicsKeysDialog d(places);
    d.desktop = QSize(1920, 1080);
    d.load();
    QCOMPARE(d.window_size->currentText(), QString("Fit to screen"));
    QCOMPARE(boxes.seen.size(), size_t(1));
    QCOMPARE(boxes.seen[0].text, QString("The window size 3x stored in Grubo!.cfg does not fit this screen "
                                         "(1920x1080): \"Fit to screen\" is chosen instead."));
    // Saving writes the fallback, so the message about the stored size does not come back at the
    // next load on this screen.
    d.save();
    QVERIFY(file_bytes(folder, "Grubo!.cfg").contains("\r\nWindowScale=0\r\n"));
  }

  // The Alt Gr warning comes with the first Alt key bound by what it types, and only once a run.
  void graphics_warns_of_alt_gr_once() {
    make_folder();
    BoxAnswerer boxes;
    auto *d = new GraphicsKeysDialog(places);
    // Only a key bound by what it types leaves open which Alt was meant; by its place it would
    // bind without the warning and the question this test counts.
    d->by_keycode = false;
    d->load();
    d->show();
    QCOMPARE(boxes.seen.size(), size_t(0));
    // The first round brings the warning and the question, the second the question alone, which
    // makes the three boxes counted below. Yes chooses the right Alt, 108, both times.
    for (int round = 0; round < 2; round++) {
      if (round == 0)
        boxes.ok(); // the warning
      boxes.answer({QMessageBox::Yes, true, {}});
      QTest::mouseClick(d->change_buttons[5], Qt::LeftButton);
      QTest::keyClick(d, Qt::Key_Alt);
      QCOMPARE(d->key_number(5), 108);
    }
    QCOMPARE(boxes.unexpected, 0);
    QCOMPARE(boxes.seen.size(), size_t(3));
    QCOMPARE(boxes.seen[0].title, QString("Grubo! Launcher Warning"));
    QCOMPARE(boxes.seen[1].title, QString("Uncertain key"));
    QCOMPARE(boxes.seen[2].title, QString("Uncertain key"));
    // A new dialog in the same run does not warn again.
    auto *again = new GraphicsKeysDialog(places);
    again->by_keycode = false;
    again->load();
    again->show();
    boxes.answer({QMessageBox::No, true, {}});
    QTest::mouseClick(again->change_buttons[5], Qt::LeftButton);
    QTest::keyClick(again, Qt::Key_Alt);
    QCOMPARE(boxes.seen.size(), size_t(4));
    // No chooses the left Alt, 107. The count of four before this shows that the new dialog
    // brought one question and no second warning.
    QCOMPARE(again->key_number(5), 107);
  }

  void graphics_cancel_writes_nothing() {
    make_folder();
    BoxAnswerer boxes;
    auto *d = new GraphicsKeysDialog(places);
    d->load();
    d->show();
    // Something has to differ from the files before Cancel, or a save made by mistake could go
    // unnoticed.
    d->resolution->setCurrentIndex(0);
    QTest::mouseClick(d->cancel_button, Qt::LeftButton);
    QVERIFY(top_level<GraphicsKeysDialog>() == nullptr);
    QCOMPARE(file_bytes(folder, "Grubo!.cfg"), SMALL_SETTINGS);
    QCOMPARE(file_bytes(folder, "Player.cfg"), SMALL_PLAYER);
    QVERIFY(!file_exists(folder, "w-backup.cfg"));
    QVERIFY(!file_exists(folder, "backup.cfg"));
  }

  void main_menu_configuration_dialogs_hide_it_until_they_close() {
    make_folder();
    BoxAnswerer boxes;
    // The menu deletes itself after Exit; a QPointer turns null when that happens, where a plain
    // pointer could not be tested.
    QPointer<MainMenu> menu = new MainMenu(places);
    menu->show();
    QTest::mouseClick(menu->worm_button, Qt::LeftButton);
    QVERIFY(!menu->isVisible());
    auto *worm = top_level<WormSetupDialog>();
    QVERIFY(worm != nullptr);
    QTest::mouseClick(worm->cancel_button, Qt::LeftButton);
    QVERIFY(menu->isVisible());
    QTest::mouseClick(menu->keys_button, Qt::LeftButton);
    QVERIFY(!menu->isVisible());
    auto *keys = top_level<GraphicsKeysDialog>();
    QVERIFY(keys != nullptr);
    QTest::mouseClick(keys->cancel_button, Qt::LeftButton);
    QVERIFY(menu->isVisible());
    QCOMPARE(boxes.seen.size(), size_t(0)); // opening the keys warns of nothing
    QTest::mouseClick(menu->exit_button, Qt::LeftButton);
    QCOMPARE(ended, 1);
    // The deletion is not finished when the click returns, so the event loop gets a short turn
    // before the pointer is checked.
    QTest::qWait(20);
    QVERIFY(menu.isNull());
    QVERIFY(!file_exists(folder, "backup.cfg"));
  }

  // The title names the launcher with the game's own version, and it fits its place: every word
  // within the width, every line within the height.
  void main_menu_title_names_the_version_and_fits() {
    // No folder is filled for this test, as the title comes from the version constant and not from
    // a file.
    MainMenu menu(places);
    QCOMPARE(menu.title->text(), QString("Grubo! Launcher ") + GRUBO_VERSION);
    QFontMetrics m(menu.title->font());
    // Four pixels are held back from the width, which makes the check a little stricter than the
    // label itself.
    const QRect room(0, 0, menu.title->width() - 4, menu.title->height());
    // Wrapping breaks only between words, so one word that is too wide would be cut off however
    // many lines there are. The words are therefore measured one by one, and the height of the
    // wrapped text separately.
    for (const QString &word : menu.title->text().split(' '))
      QVERIFY2(m.horizontalAdvance(word) <= room.width(), qPrintable(word));
    QVERIFY(m.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, menu.title->text()).height() <= room.height());
  }

  void main_menu_host_shows_the_addresses_then_the_new_game_dialog() {
    make_folder();
    BoxAnswerer boxes;
    boxes.ok();
    auto *menu = new MainMenu(places);
    menu->show();
    QTest::mouseClick(menu->host_button, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), size_t(1));
    QCOMPARE(boxes.seen[0].title, QString("Your IP address"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
    // The buffer is filled with zeros and its last byte is held back from gethostname, so the name
    // ends with a zero even if it is cut short.
    char host[256] = {};
    QCOMPARE(gethostname(host, sizeof host - 1), 0);
    QStringList lines = boxes.seen[0].text.split('\n');
    QCOMPARE(lines.value(0), QString("Your PC is known as:"));
    QCOMPARE(lines.value(1), QString::fromLocal8Bit(host));
    QCOMPARE(lines.value(2), QString());
    // The IPv4 addresses of the interfaces that are up and not loopback, loopback only without them.
    QStringList expected, loopback;
    // The expected list is read from the machine itself, since its addresses are not known
    // beforehand. The comparison below includes their order, so they are collected in the order Qt
    // gives them.
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
      if (!i.flags().testFlag(QNetworkInterface::IsUp))
        continue;
      for (const QNetworkAddressEntry &e : i.addressEntries())
        if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
          (i.flags().testFlag(QNetworkInterface::IsLoopBack) ? loopback : expected) << e.ip().toString();
    }
    if (expected.isEmpty())
      expected = loopback;
    // The test needs a machine with at least a loopback IPv4 address; without one there would be
    // nothing to compare.
    QVERIFY(!expected.isEmpty());
    int at = 3 + int(expected.size());
    QCOMPARE(lines.mid(3, expected.size()), expected);
    QCOMPARE(lines.value(at), QString());
    QCOMPARE(lines.value(at + 1), QString());
    QVERIFY(lines.value(at + 2).startsWith("If more than one IP address is displayed"));
    // Gives the event loop time to open the new game dialog and to remove the menu, both of which
    // are checked next.
    QTest::qWait(50);
    QVERIFY(top_level<NewGameDialog>() != nullptr);
    QVERIFY(top_level<MainMenu>() == nullptr);
  }

  void ip_address_text_data() {
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shown");
    const QByteArray tail = "If more than one IP address is displayed, people joining this game should try each "
                            "address in turn to connect. Usually they refer to an internet address and a LAN "
                            "address. If a text name was also displayed, this should be ignored.";
    // The text mixes line ends in both orders, CR LF and LF CR. For display each pair becomes one
    // line break, so the three pairs after the last address give three; showing a CR and an LF as
    // a break each would double them.
    QTest::newRow("two addresses in the look-up's order")
        << QStringList{"192.168.1.20", "10.0.0.7"}
        << "Your PC is known as:\n\rbox\r\n\r\n192.168.1.20\r\n10.0.0.7\r\n\n\r\n\r" + tail
        << "Your PC is known as:\nbox\n\n192.168.1.20\n10.0.0.7\n\n\n" + QString(tail);
    QTest::newRow("no address") << QStringList{} << "Your PC is known as:\n\rbox\r\n\r\n\n\r\n\r" + tail
                                << "Your PC is known as:\nbox\n\n\n\n" + QString(tail);
  }
  void ip_address_text() {
    QFETCH(QStringList, addresses);
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    std::vector<std::string> list;
    for (const QString &a : addresses)
      list.push_back(a.toStdString());
    // The leading colons are needed: inside this slot the plain name would find the slot itself,
    // which hides the function under test.
    std::string got = ::ip_address_text("box", list);
    QCOMPARE(QByteArray::fromStdString(got), text);
    QCOMPARE(QString::fromStdString(for_display(got)), shown);
  }
};

// Supplies main with an application object and runs the slots above. The moc file has to be
// included here because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
