// Launcher test fixtures: a scratch game folder with small files, and reading files back.
#pragma once

#include "places.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <string>

// Writes `bytes` to `folder`/`name`, creating parent folders.
void put_file(const QString &folder, const QString &name, const QByteArray &bytes);
// The file's bytes, or "<missing>" when it cannot be read.
QByteArray file_bytes(const QString &folder, const QString &name);
bool file_exists(const QString &folder, const QString &name);

// A two-weapon settings file, laid out as the game ships it (CR LF line ends).
extern const QByteArray SMALL_SETTINGS;
// A player file with every line the dialogs read.
extern const QByteArray SMALL_PLAYER;

// The visible top-level window of type T, or null.
template <class T> T *top_level() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *t = dynamic_cast<T *>(w); t && t->isVisible())
      return t;
  return nullptr;
}

// Waits up to `ms` until the launcher's game run has seen its game end; false if it still runs.
bool wait_for_game_to_end(int ms = 5000);
// Waits up to five seconds for the stand-in game's record in `folder`: the working directory
// it ran in and its arguments, and for the launcher to see the game end. False when it never ran.
bool stand_in_record(const QString &folder, QString &cwd, QStringList &arguments);

// Copies the stand-in game into `folder` as its program and finds the launcher's places there (the
// user's folders under "xdg"), their `end` counting into `ended`. False when the copy failed.
bool stand_in_places(const QString &folder, Places &places, int &ended);
// Waits for a game the test started to end, then deletes every window a test left open; a
// window's own pop-ups go with it.
void close_top_level_windows();
