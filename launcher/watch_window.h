// The watch window: the recordings of the matches played from this folder, newest first, and
// watching one in the game ("Grubo! -replay recordings/NAME").
#pragma once

#include "places.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

// What the list shows of one recording, read from its header and its exchange lines as the
// game's own summary reads them (record/recording_summary.h).
struct RecordingRow {
  QString file_name;   // in the recordings folder
  QString date;        // "YYYY-MM-DD HH:MM:SS": the date line, else the file name's
  QString level;       // the level line
  QStringList players; // the seated players' names in slot order ('_' shown as a space)
  int frames = 0;      // 2 x exchanges + 1, as a replay runs them
};

// Reads the recording at `path`; false when it is not one (no level line, no player).
bool read_recording_summary(const QString &path, RecordingRow &out);
// The recordings of `folder`/recordings (files ending in ".rec"), newest first: by date, then
// by file name, both descending. Files that are not recordings are left out.
std::vector<RecordingRow> recordings_of(const QString &folder);
// A length in frames as minutes and seconds at the game's 40 frames a second: "3:05".
QString recording_length_text(int frames);

enum WatchColumn { WATCH_DATE, WATCH_LEVEL, WATCH_PLAYERS, WATCH_LENGTH, WATCH_COLUMNS };

class WatchWindow : public QDialog {
public:
  explicit WatchWindow(const Places &places);
  // Starts the game on the chosen recording and ends the launcher (accepted); nothing happens
  // while none is chosen.
  void watch();

  QLabel *heading;
  QTreeWidget *list;
  QPushButton *watch_button;
  QPushButton *cancel_button;

private:
  Places places;
};
