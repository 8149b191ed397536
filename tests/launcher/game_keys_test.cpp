// A key bound in the launcher is the key the game reads: L-Ctrl through the dialog to the game's loader.
#include "box_answerer.h"
#include "fixture.h"
#include "game_profile_reader.h"
#include "graphics_keys_dialog.h"
#include "places.h"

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
};

QTEST_MAIN(GameKeysTest)
#include "game_keys_test.moc"
