// The graphics and keys dialog: display type, resolution, image processing, window size and the
// eight keys.
#pragma once

#include "places.h"

#include "core/limits.h"

#include <QDialog>

#include <vector>

#include <QSize>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The window sizes ("WindowScale" 1 to MAX_WINDOW_SIZE) whose game window fits a desktop of
// `desktop`, as the game fits it, for the 320x200 window (`stretched` false) or the 640x480 one.
std::vector<int> window_sizes_that_fit(bool stretched, QSize desktop);
// The text the dialog shows for a stored size that does not fit.
QString window_size_not_fitting_text(int scale, QSize desktop);

// The key bindings by index, in the dialog's order: 0 Up, 1 Down, 2 Left, 3 Right, 4 Fire,
// 5 Change, 6 Jump, 7 Chat. The player file's key block has them as Jump, Fire, Change, Left,
// Right, Up, Down, Chat.
inline constexpr int BINDINGS = 8;
// The largest "WindowScale" the "Window size" list offers; its first entry, 0, fits the screen.
inline constexpr int MAX_WINDOW_SIZE = MAX_WINDOW_SCALE;

class GraphicsKeysDialog : public QDialog {
public:
  explicit GraphicsKeysDialog(const Places &places);
  // The lists and the values of both files.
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
  QComboBox *window_size;      // "WindowScale" as item data: 0 fit to screen, then each size that fits
  QCheckBox *show_player_file; // "Show the new player file before saving", off
  QLabel *key_labels[BINDINGS];
  QPushButton *change_buttons[BINDINGS];
  QPushButton *ok_button;
  QPushButton *cancel_button;
  // Whether a key binds by its place (the event's keycode) rather than by what it types; set
  // from the platform, for tests also by hand.
  bool by_keycode;
  // The desktop the game's window must fit: the primary screen's, for tests also by hand (before
  // load).
  QSize desktop;
  // The Alt Gr warning is shown once in a run, the first time a key is bound by what it types
  // and it is an Alt key (the question that warning explains follows it).
  static bool alt_gr_warned;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void bind(int qt_key, bool keypad, int scan_code);
  void end_waiting(int binding);
  void set_waiting_controls(bool enabled);
  void resolution_chosen();
  // Fills "Window size" with the sizes that fit for the chosen resolution, keeping `scale` when
  // it is among them (else fit to screen); whether it was.
  bool offer_window_sizes(int scale);
  int chosen_window_size() const;
  void show_key(int binding);
  Places places;
  int keys[BINDINGS] = {};
  int waiting = -1;
  bool settings_missing = false;
  bool player_missing = false;
};
