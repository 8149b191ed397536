// The new game dialog: game type, teams, friendly fire, death camera, level and computer players,
// then "Go!".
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
// The computer players' skills by their number, the value of "BotSkill".
extern const char *const BOT_SKILL_NAMES[3];
// The most computer players a game seats: all the seats but the host's.
inline constexpr int MAX_BOTS = 7;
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
  QComboBox *bots;      // how many computer players, 0 to MAX_BOTS
  QComboBox *bot_skill; // their skill

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  void update_description();
  Places places;
  bool settings_missing = false;
};
