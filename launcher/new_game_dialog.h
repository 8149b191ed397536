// The new game dialog: game type, teams, friendly fire, death camera and level, then "Go!".
#pragma once

#include "places.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;

// The game types by their number, the value of "GameType".
extern const char *const GAME_TYPE_NAMES[2];
// Asked when "Go!" cannot save the choices.
extern const QString START_ANYWAY_QUESTION;

class NewGameDialog : public QDialog {
public:
  explicit NewGameDialog(const Places &places);
  // Fills the lists and sets the controls from the settings file.
  void load();
  // "Go!": rewrites the settings file, starts the game as host, ends the launcher.
  void go();
  // "Cancel": a fresh main menu, nothing written.
  void cancel();

  QComboBox *game_type;
  QCheckBox *teamplay;
  QSlider *friendly_fire;
  QLabel *description;
  QCheckBox *death_cam;
  QLabel *delay_label;
  QSlider *delay;
  QListWidget *levels;
  QPushButton *go_button;
  QPushButton *cancel_button;

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  void update_description();
  Places places;
  bool settings_missing = false;
};
