// The worm setup dialog: the player's name, the worm's appearance and its five weapons.
#pragma once

#include "places.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

inline constexpr int APPEARANCE_LAST = 19; // appearances 0 to 19: the rows of the worm image
inline constexpr int WEAPON_LISTS = 5;
inline constexpr int PLAYER_NAME_CHARS = 20; // the game's name field holds 20 and a zero byte

// The weapon names of a settings file, in the order their sections stand: the line after each
// "[Weapon." line (one empty line skipped), without its first five characters ("Name=").
QStringList weapon_names_of(const std::string &settings_text);

// The name as one line: line breaks and other control characters dropped.
QString one_line(const QString &text);
// The first character of `name` the game cannot show (outside Latin-1), or an empty string.
QString unshowable_character(const QString &name);

class WormSetupDialog : public QDialog {
public:
  explicit WormSetupDialog(const Places &places);
  // Loads the worm image, the weapon names and the player file, then draws the worm.
  void load();
  // "OK": rewrites the player file; closes unless it could not.
  void save();

  void set_appearance(int value);
  int appearance() const { return appearance_value; }
  // The worm as drawn on the picture box, for tests.
  QImage worm_picture() const { return picture; }

  QLineEdit *name;
  QPushButton *left_button;
  QPushButton *right_button;
  QLabel *worm_display;
  QComboBox *weapons[WEAPON_LISTS];
  QCheckBox *show_player_file; // "Show the new player file before saving", off
  QPushButton *ok_button;
  QPushButton *cancel_button;

private:
  void draw_worm();
  Places places;
  QImage worm_image;
  QImage picture;
  QStringList weapon_names;
  int appearance_value = 0;
  int file_weapon[WEAPON_LISTS] = {}; // the player file's numbers, kept for a list without a choice
  bool player_missing = false;
};
