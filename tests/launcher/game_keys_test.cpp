// What the launcher writes is what the game reads, through the game's own loaders: a key bound in
// the dialog (L-Ctrl), and a level folder whose name is not ASCII.
#include "box_answerer.h"
#include "fixture.h"
#include "game_profile_reader.h"
#include "graphics_keys_dialog.h"
#include "new_game_dialog.h"
#include "places.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class GameKeysTest : public QObject {
  Q_OBJECT

private slots:
  void left_ctrl_bound_in_the_dialog_is_the_games_fire_key() {
    QTemporaryDir dir;
    put_file(dir.path(), "Grubo!.cfg", SMALL_SETTINGS);
    put_file(dir.path(), "Player.cfg", SMALL_PLAYER);
    Places places = find_places(dir.path(), dir.path() + "/xdg");
    BoxAnswerer boxes;
    boxes.ok();                                // the Alt Gr warning
    boxes.answer({QMessageBox::No, true, {}}); // not the right Ctrl
    boxes.ok();                                // the debug box
    auto *d = new GraphicsKeysDialog(places);
    d->load();
    d->show();
    QTest::mouseClick(d->change_buttons[4], Qt::LeftButton);
    QTest::keyClick(d, Qt::Key_Control, Qt::ControlModifier);
    QTest::mouseClick(d->ok_button, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), size_t(3));
    QVERIFY(file_bytes(dir.path(), "Player.cfg").contains("\r\nKeyFire=105\r\n"));

    GameProfileKeys keys;
    QCOMPARE(game_profile_keys(dir.path().toLocal8Bit().constData(), keys), 0);
    QCOMPARE(keys.key_fire, 105);
    QCOMPARE(keys.allegro_index, keys.left_ctrl);
  }

  void a_level_folder_named_hoehle_chosen_in_the_launcher_is_found_by_the_game() {
    QTemporaryDir dir;
    const QString hoehle = QString::fromUtf8("H\xc3\xb6hle");
    put_file(dir.path(), "Grubo!.cfg", SMALL_SETTINGS);
    put_file(dir.path(), "lev/" + hoehle + "/level.cfg", "[Physics]\r\n");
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
    QCOMPARE(QByteArray::fromStdString(map), QByteArray("H\xc3\xb6hle"));
    QVERIFY(level_found);
  }
};

QTEST_MAIN(GameKeysTest)
#include "game_keys_test.moc"
