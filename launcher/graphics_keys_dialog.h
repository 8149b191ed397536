// The graphics and keys dialog: display type, resolution, image processing, window size and the
// eight keys.
#pragma once

#include "places.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// The key bindings by index, in the dialog's order: 0 Up, 1 Down, 2 Left, 3 Right, 4 Fire,
// 5 Change, 6 Jump, 7 Chat. The player file's key block has them as Jump, Fire, Change, Left,
// Right, Up, Down, Chat.
inline constexpr int BINDINGS = 8;
// The largest "WindowScale" the "Window size" list offers; its first entry, 0, fits the screen.
inline constexpr int MAX_WINDOW_SIZE = 4;

class GraphicsKeysDialog : public QDialog {
public:
  explicit GraphicsKeysDialog(const Places &places);
  // The Alt Gr warning, then the lists and the values of both files.
  void load();
  // "OK": rewrites both files; closes unless one could not be rewritten.
  void save();
  // A "Change" button: the next key pressed binds `binding`.
  void wait_for_key(int binding);
  int key_number(int binding) const { return keys[binding]; }
  int waiting_for() const { return waiting; }

  QComboBox *display_type;
  QComboBox *resolution;
  QComboBox *processing;
  QComboBox *window_size; // "WindowScale": 0 fit to screen, 1x to 4x
  QLabel *key_labels[BINDINGS];
  QPushButton *change_buttons[BINDINGS];
  QPushButton *ok_button;
  QPushButton *cancel_button;
  // Whether a key binds by its place (the event's keycode) rather than by what it types; set
  // from the platform, for tests also by hand.
  bool by_keycode;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void bind(int qt_key, bool keypad, int scan_code);
  void end_waiting(int binding);
  void set_waiting_controls(bool enabled);
  void resolution_chosen();
  void show_key(int binding);
  Places places;
  int keys[BINDINGS] = {};
  int waiting = -1;
  bool settings_missing = false;
  bool player_missing = false;
};
