// The watch window: the recordings of the matches played from this folder, newest first, and
// watching one in the game ("Grubo! -replay recordings/NAME").
#pragma once

#include "places.h"

#include "record/recording_summary.h"

#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// One recording read as a stream with the game's own summary (record/recording_summary.h): a line
// at a time, never more than a chunk and one line held, however large the file.
struct RecordingScan {
  QString file_name; // in the recordings folder
  RecordingSummary summary;
  bool ended = false; // read to its end, or stopped at a line longer than a recording's
  // Opens the file; false when it cannot be read.
  bool open(const QString &path);
  // Reads on for about `bytes` more bytes (whole chunks); `header_only` stops at the first
  // exchange. Returns `ended`.
  bool read_some(qint64 bytes, bool header_only = false);

private:
  std::unique_ptr<QFile> file;
  QByteArray line; // the line being read, up to one byte more than the longest a recording has
  bool line_too_long = false;
};

// What the list shows of one recording.
struct RecordingRow {
  QString file_name;
  QString date;        // "YYYY-MM-DD HH:MM:SS": the date line, else the file name's
  QString level;       // the level line
  QStringList players; // the seated players' names in slot order
};
// The row of a scanned header: texts shown as printable characters only (they are outside input).
RecordingRow recording_row(const RecordingScan &scan);
// A length in frames as minutes and seconds at the game's 40 frames a second: "3:05".
QString recording_length_text(int frames);

// Bytes read for the list at a time: the window counts a large recording's exchanges in slices
// of this between the events it handles, so that it never freezes on one.
inline constexpr qint64 WATCH_SLICE_BYTES = qint64{1} << 20;

enum WatchColumn { WATCH_DATE, WATCH_LEVEL, WATCH_PLAYERS, WATCH_LENGTH, WATCH_COLUMNS };

class WatchWindow : public QDialog {
public:
  explicit WatchWindow(const Places &places);
  ~WatchWindow() override;
  // Starts the game on the chosen recording and ends the launcher (accepted); nothing happens
  // while none is chosen.
  void watch();
  // Counts on in the first recording not yet counted, one slice; false once all are counted.
  bool count_some();

  QLabel *heading;
  QTreeWidget *list;
  QPushButton *watch_button;
  QPushButton *cancel_button;

private:
  Places places;
  // The listed recordings, in the list's order, with their rows.
  std::vector<std::unique_ptr<RecordingScan>> scans;
  std::vector<QTreeWidgetItem *> items;
  size_t counting = 0; // the first scan not yet read to its end
  QTimer count_timer;
};
