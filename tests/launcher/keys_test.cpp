// The key tables: a pressed Qt key to a virtual-key code, to a key number, to its name.
#include "key_table.h"

#include <QtTest>

#include <map>
#include <set>

// Checks two ways to a key number. One goes from a Qt key to a virtual-key code and, with a flag
// for keys that share a code, to the number; the other goes straight from a key code, which tells
// the key's place. Both end in key_name, and 0 means that the key has no number. The tests need no
// window, so they run without a display.
class KeysTest : public QObject {
  Q_OBJECT

private slots:
  void translation_data() {
    QTest::addColumn<int>("qt_key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<bool>("second"); // the answer where the code stands for two keys
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    // Numbers run in blocks: letters 1 to 26, digits 27 to 36, keypad digits 37 to 46, F1 to F12
    // 47 to 58. The rows test both ends of each block, where an offset wrong by one would show.
    QTest::newRow("A") << int(Qt::Key_A) << false << false << 1 << "A";
    QTest::newRow("Z") << int(Qt::Key_Z) << false << false << 26 << "Z";
    QTest::newRow("0") << int(Qt::Key_0) << false << false << 27 << "0";
    QTest::newRow("9") << int(Qt::Key_9) << false << false << 36 << "9";
    // The same Qt key as the row "0" above; the keypad flag alone moves it from 27 to 37.
    QTest::newRow("pad 0") << int(Qt::Key_0) << true << false << 37 << "Numpad-0";
    QTest::newRow("pad 9") << int(Qt::Key_9) << true << false << 46 << "Numpad-9";
    QTest::newRow("F1") << int(Qt::Key_F1) << false << false << 47 << "F1";
    QTest::newRow("F12") << int(Qt::Key_F12) << false << false << 58 << "F12";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false << false << 59 << "ESC";
    QTest::newRow("#") << int(Qt::Key_NumberSign) << false << false << 60 << "#";
    QTest::newRow("minus") << int(Qt::Key_Minus) << false << false << 61 << "-";
    QTest::newRow("equals") << int(Qt::Key_Equal) << false << false << 62 << "=";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << false << 63 << "BACKSPACE";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << false << false << 64 << "TAB";
    QTest::newRow("[") << int(Qt::Key_BracketLeft) << false << false << 65 << "[";
    QTest::newRow("]") << int(Qt::Key_BracketRight) << false << false << 66 << "]";
    QTest::newRow("Enter, main") << int(Qt::Key_Return) << false << false << 67 << "ENTER";
    // The semicolon key is named ":", so the name is not always the character Qt reports.
    QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << false << false << 68 << ":";
    QTest::newRow("apostrophe") << int(Qt::Key_Apostrophe) << false << false << 69 << "'";
    QTest::newRow("backslash") << int(Qt::Key_Backslash) << false << false << 70 << "\\";
    // 71 is left out between backslash and comma; it has no name, as unnamed_numbers checks.
    QTest::newRow("comma") << int(Qt::Key_Comma) << false << false << 72 << ",";
    QTest::newRow("full stop") << int(Qt::Key_Period) << false << false << 73 << ".";
    QTest::newRow("slash") << int(Qt::Key_Slash) << false << false << 74 << "/";
    QTest::newRow("Space") << int(Qt::Key_Space) << false << false << 75 << "SPACE";
    QTest::newRow("Insert") << int(Qt::Key_Insert) << false << false << 76 << "INSERT";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << false << false << 77 << "DEL";
    QTest::newRow("Home") << int(Qt::Key_Home) << false << false << 78 << "HOME";
    QTest::newRow("End") << int(Qt::Key_End) << false << false << 79 << "END";
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << false << false << 80 << "PGUP";
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << false << false << 81 << "PGDN";
    QTest::newRow("left") << int(Qt::Key_Left) << false << false << 82 << "LEFT";
    QTest::newRow("right") << int(Qt::Key_Right) << false << false << 83 << "RIGHT";
    QTest::newRow("up") << int(Qt::Key_Up) << false << false << 84 << "UP";
    QTest::newRow("down") << int(Qt::Key_Down) << false << false << 85 << "DOWN";
    QTest::newRow("pad /") << int(Qt::Key_Slash) << true << false << 86 << "Numpad-/";
    QTest::newRow("pad *") << int(Qt::Key_Asterisk) << true << false << 87 << "Numpad-*";
    QTest::newRow("pad -") << int(Qt::Key_Minus) << true << false << 88 << "Numpad--";
    QTest::newRow("pad +") << int(Qt::Key_Plus) << true << false << 89 << "Numpad-+";
    QTest::newRow("pad .") << int(Qt::Key_Period) << true << false << 90 << "Numpad-.";
    // With second set the answer is 91, while the main Enter above gives 67.
    QTest::newRow("Enter, pad") << int(Qt::Key_Enter) << true << true << 91 << "Numpad-ENTER";
    // The keypad flag changes nothing for Home: it is 78 with or without it.
    QTest::newRow("pad Home is Home") << int(Qt::Key_Home) << true << false << 78 << "HOME";
    QTest::newRow("Pause") << int(Qt::Key_Pause) << false << false << 93 << "PAUSE";
    // Qt reports one key for both Shifts, so the side must come from second: 103 for left, 104 for
    // right. Ctrl works the same way.
    QTest::newRow("left Shift") << int(Qt::Key_Shift) << false << false << 103 << "L-SHIFT";
    QTest::newRow("right Shift") << int(Qt::Key_Shift) << false << true << 104 << "R-SHIFT";
    QTest::newRow("left Ctrl") << int(Qt::Key_Control) << false << false << 105 << "L-CTRL";
    QTest::newRow("right Ctrl") << int(Qt::Key_Control) << false << true << 106 << "R-CTRL";
    QTest::newRow("left Alt") << int(Qt::Key_Alt) << false << false << 107 << "L-ALT";
    QTest::newRow("Alt Gr") << int(Qt::Key_AltGr) << false << true << 108 << "R-ALT";
    // Qt has separate keys for the two Windows keys, so second stays false for both.
    QTest::newRow("left Windows") << int(Qt::Key_Super_L) << false << false << 109 << "L-WIN";
    QTest::newRow("right Windows") << int(Qt::Key_Super_R) << false << false << 110 << "R-WIN";
    QTest::newRow("Menu") << int(Qt::Key_Menu) << false << false << 111 << "MENU";
    QTest::newRow("Scroll Lock") << int(Qt::Key_ScrollLock) << false << false << 112 << "SCRLOCK";
    QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << false << false << 113 << "NUMLOCK";
    QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << false << false << 114 << "CAPSLOCK";
    QTest::newRow("a key the table does not name") << int(Qt::Key_F13) << false << false << 0 << "";
    // Qt reports the shifted character here. It is not traced back to the digit key, so the key
    // gets no number.
    QTest::newRow("shifted symbol") << int(Qt::Key_Exclam) << false << false << 0 << "";
  }
  void translation() {
    QFETCH(int, qt_key);
    QFETCH(bool, keypad);
    QFETCH(bool, second);
    QFETCH(int, number);
    QFETCH(QString, name);
    // The keypad flag is used up in this step and second in the next one. A key unknown to the
    // first step must still come out of the second as 0.
    int code = virtual_key_of_qt(qt_key, keypad);
    QCOMPARE(key_number_of(code, second), number);
    QCOMPARE(QString::fromLatin1(key_name(number)), name);
  }

  void questions_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("question");
    // 13, 16, 17 and 18 are the Windows virtual-key codes that each stand for two keys. For these
    // the caller has to learn which one is meant before key_number_of can choose; a letter such as
    // 65 needs no question.
    QTest::newRow("Enter") << 13 << int(KeyQuestion::enter);
    QTest::newRow("Shift") << 16 << int(KeyQuestion::shift);
    QTest::newRow("Ctrl") << 17 << int(KeyQuestion::ctrl);
    QTest::newRow("Alt") << 18 << int(KeyQuestion::alt);
    QTest::newRow("a letter") << 65 << int(KeyQuestion::none);
  }
  void questions() {
    QFETCH(int, code);
    QFETCH(int, question);
    QCOMPARE(int(key_question(code)), question);
  }

  // Keys by their place: rows named by the place and what other layouts type there.
  void keycodes_data() {
    QTest::addColumn<int>("keycode");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("Escape") << 9 << 59 << "ESC";
    QTest::newRow("1 (& on French)") << 10 << 28 << "1";
    QTest::newRow("0 (à on French)") << 19 << 27 << "0";
    QTest::newRow("minus (ß on German)") << 20 << 61 << "-";
    QTest::newRow("equals (dead ´ on German)") << 21 << 62 << "=";
    // The number is that of the US letter at this place: Q is the 17th letter, so 17, even where
    // the key types A.
    QTest::newRow("Q (A on French)") << 24 << 17 << "Q";
    QTest::newRow("W (Z on French)") << 25 << 23 << "W";
    QTest::newRow("Y (Z on German)") << 29 << 25 << "Y";
    QTest::newRow("[ (ü on German, dead ^ on French)") << 34 << 65 << "[";
    QTest::newRow("] (+ on German)") << 35 << 66 << "]";
    QTest::newRow("Enter") << 36 << 67 << "ENTER";
    QTest::newRow("A (Q on French)") << 38 << 1 << "A";
    QTest::newRow("; (ö on German, M on French)") << 47 << 68 << ":";
    QTest::newRow("' (ä on German)") << 48 << 69 << "'";
    QTest::newRow("left of 1: no number") << 49 << 0 << "";
    QTest::newRow("# left of Enter") << 51 << 60 << "#";
    QTest::newRow("Z (Y on German, W on French)") << 52 << 26 << "Z";
    QTest::newRow("M (comma on French)") << 58 << 13 << "M";
    // This place shares 70, the backslash, with the Qt key tested above.
    QTest::newRow("right of left Shift (< on German)") << 94 << 70 << "\\";
    QTest::newRow("left Shift") << 50 << 103 << "L-SHIFT";
    QTest::newRow("right Shift") << 62 << 104 << "R-SHIFT";
    QTest::newRow("left Ctrl") << 37 << 105 << "L-CTRL";
    // Key codes and key numbers overlap but are unrelated: 105 is the code of right Ctrl and also
    // the number of left Ctrl. Each side has a code of its own, so this way needs no second flag.
    QTest::newRow("right Ctrl") << 105 << 106 << "R-CTRL";
    QTest::newRow("left Alt") << 64 << 107 << "L-ALT";
    QTest::newRow("Alt Gr") << 108 << 108 << "R-ALT";
    QTest::newRow("pad 7") << 79 << 44 << "Numpad-7";
    QTest::newRow("pad Enter") << 104 << 91 << "Numpad-ENTER";
    QTest::newRow("F12") << 96 << 58 << "F12";
    QTest::newRow("cursor left") << 113 << 82 << "LEFT";
    QTest::newRow("Pause") << 127 << 93 << "PAUSE";
    QTest::newRow("Menu") << 135 << 111 << "MENU";
    // 107 is the number of left Alt, but as a key code it is Print and gives 0.
    QTest::newRow("Print: no number") << 107 << 0 << "";
    QTest::newRow("no key") << 0 << 0 << "";
  }
  void keycodes() {
    QFETCH(int, keycode);
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(key_number_of_keycode(keycode), number);
    QCOMPARE(QString::fromLatin1(key_name(number)), name);
  }

  // By place, every key number the key-code table names is bound by exactly one key, and no
  // other number is produced.
  void every_key_number_has_exactly_one_place() {
    // Collects the numbers the virtual-key way can produce, from 256 codes with both values of
    // second. Zero is skipped as "no number", and the set merges codes that give the same number
    // both times.
    std::set<int> by_code;
    for (int code = 0; code < 256; code++)
      for (bool second : {false, true})
        if (int n = key_number_of(code, second))
          by_code.insert(n);
    int count = 0;
    const KeycodeRow *rows = keycode_rows(count);
    std::map<int, int> places_of;
    for (int i = 0; i < count; i++) {
      // Each row's number must also be reachable by the virtual-key way. The message shows the key
      // code of the row at fault.
      QVERIFY2(by_code.count(rows[i].number), qPrintable(QString::number(rows[i].keycode)));
      // The count is raised inside the check, so a second row with the same number makes it 2 and
      // fails.
      QVERIFY2(++places_of[rows[i].number] == 1, qPrintable(QString::number(rows[i].number)));
      // Looks the row up again through the public function, which fails if two rows give one key
      // code different numbers.
      QCOMPARE(key_number_of_keycode(rows[i].keycode), rows[i].number);
    }
    // The row numbers are distinct by now and all in by_code, so equal sizes mean that the two
    // sets are the same and no number lacks a place.
    QCOMPARE(places_of.size(), by_code.size());
  }

  void platforms_data() {
    // Qt's platform names. The scan codes count as X11 key codes on X11 and Wayland, "wayland-egl"
    // included, but not on offscreen or Windows.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("keycodes");
    QTest::newRow("X11") << "xcb" << true;
    QTest::newRow("Wayland") << "wayland" << true;
    QTest::newRow("Wayland with EGL") << "wayland-egl" << true;
    QTest::newRow("offscreen") << "offscreen" << false;
    QTest::newRow("Windows") << "windows" << false;
  }
  void platforms() {
    QFETCH(QString, platform);
    QFETCH(bool, keycodes);
    QCOMPARE(scan_codes_are_keycodes(platform.toLatin1().constData()), keycodes);
  }

  // Numbers without a name (71, 92, 94 to 102, and outside the table) show an empty name.
  void unnamed_numbers() {
    // Covers 0, the gaps, 115 just past the last named number 114, and values far outside on both
    // sides. A null QString equals an empty one, so either result passes.
    for (int n : {0, 71, 92, 94, 100, 102, 115, -1, 300})
      QCOMPARE(QString::fromLatin1(key_name(n)), QString());
  }
};

// Starts a QCoreApplication only, which is enough because the tables are plain functions.
QTEST_GUILESS_MAIN(KeysTest)
#include "keys_test.moc"
