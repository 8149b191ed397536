// The main menu: host, join, the two configuration dialogs, watching a recorded game, exit.
#pragma once

#include "places.h"

#include <QWidget>

class QPushButton;

class MainMenu : public QWidget {
public:
  explicit MainMenu(const Places &places);

  // The flows behind the buttons, callable from tests.
  void host_game();
  void join_game();
  void open_worm_setup();
  void open_graphics_and_keys();
  void watch_recording();

  QPushButton *host_button;
  QPushButton *join_button;
  QPushButton *worm_button;
  QPushButton *keys_button;
  QPushButton *exit_button;
  QPushButton *watch_button;

private:
  Places places;
};
