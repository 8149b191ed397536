// The main menu: host, join, the two configuration dialogs, watching a recorded game, exit.
#pragma once

#include "places.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

// Makes the launcher come back after every game it starts from `places`: a fresh main menu, and
// in front of it why the game ended when it ended with an error.
void come_back_after_games(const Places &places);

class MainMenu : public QWidget {
public:
  explicit MainMenu(const Places &places);

  // The flows behind the buttons, callable from tests.
  void host_game();
  void join_game();
  void open_worm_setup();
  void open_graphics_and_keys();
  void watch_recording();
  // "Play now": the game against three computer players of the chosen skill, at once.
  void play_now();

  QPushButton *host_button;
  QPushButton *join_button;
  QPushButton *worm_button;
  QPushButton *keys_button;
  QPushButton *exit_button;
  QPushButton *watch_button;
  QPushButton *play_now_button;
  QComboBox *play_now_skill; // Easy, Normal, Hard: the settings' BotSkill when the menu opens
  QLabel *title;             // "Grubo! Launcher" and the version

private:
  Places places;
};
