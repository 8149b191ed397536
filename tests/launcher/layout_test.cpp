// Binding keys on a real X server (Xvfb) under the US, German and French layouts: every key binds
// to the number of its place, whatever the layout makes it type.
#include "box_answerer.h"
#include "fixture.h"
#include "graphics_keys_dialog.h"
#include "key_table.h"
#include "places.h"
#include "process.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace {

XServer x_server;

// Presses and releases the key with this keycode, as the keyboard would.
void press(int keycode) {
  // xdotool reads a number as a keycode unless it is a key's name, as "9" is.
  std::string key = keycode == 9 ? "Escape" : std::to_string(keycode);
  run_tool({"xdotool", "keydown", key}, x_server);
  run_tool({"xdotool", "keyup", key}, x_server);
}

bool focus(QWidget *w) {
  int status = -1;
  run_tool({"xdotool", "windowfocus", "--sync", std::to_string(w->winId())}, x_server, &status);
  QTest::qWait(50);
  return status == 0;
}

} // namespace

class LayoutTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QString("xcb")); }

  void every_key_binds_by_its_place_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("typed"); // what the layout types at the places of A, Y, 1 and the key right of 0
    QTest::newRow("us") << "us"
                        << "ay1-";
    QTest::newRow("de") << "de" << QString::fromUtf8("az1ß");
    QTest::newRow("fr") << "fr" << QString::fromUtf8("qy&)");
  }
  void every_key_binds_by_its_place() {
    QFETCH(QString, layout);
    QFETCH(QString, typed);
    int status = -1;
    run_tool({"setxkbmap", layout.toStdString()}, x_server, &status);
    QCOMPARE(status, 0);

    // The layout is in force: a text box shows what it types.
    QLineEdit box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(focus(&box));
    for (int keycode : {38, 29, 10, 20})
      press(keycode);
    QTRY_COMPARE_WITH_TIMEOUT(box.text(), typed, 3000);
    box.hide();

    QTemporaryDir dir;
    put_file(dir.path(), "Grubo!.cfg", SMALL_SETTINGS);
    put_file(dir.path(), "Player.cfg", SMALL_PLAYER);
    Places places = find_places(dir.path(), dir.path() + "/xdg");
    BoxAnswerer boxes;
    GraphicsKeysDialog d(places);
    QVERIFY(d.by_keycode);
    d.load();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(focus(&d));
    int count = 0;
    const KeycodeRow *rows = keycode_rows(count);
    QStringList wrong;
    for (int i = 0; i < count; i++) {
      d.wait_for_key(6);
      press(rows[i].keycode);
      QTRY_COMPARE_WITH_TIMEOUT(d.waiting_for(), -1, 3000);
      if (d.key_number(6) != rows[i].number)
        wrong << QString("keycode %1 bound %2").arg(rows[i].keycode).arg(d.key_number(6));
    }
    // Caps Lock and Num Lock were switched on once each: back off for the next layout.
    for (int keycode : {66, 77})
      press(keycode);
    QTest::qWait(100);
    QCOMPARE(wrong, QStringList());
    QCOMPARE(boxes.seen.size(), size_t(0)); // nothing asked, nothing warned of
    QCOMPARE(d.key_labels[6]->text(), QString("Jump = MENU"));
  }
};

// The test's own X server, started before the application connects to it; the application's
// connection keeps the server from resetting the layout it is given.
int main(int argc, char **argv) {
  x_server = start_xvfb();
  if (x_server.pid < 0) {
    fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", x_server.name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int status = 1;
  {
    QApplication app(argc, argv);
    LayoutTest test;
    status = QTest::qExec(&test, argc, argv);
  }
  stop_xvfb(x_server);
  return status;
}

#include "layout_test.moc"
