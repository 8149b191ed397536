// Reading the recordings' headers, listing them, and starting the game on one.
#include "watch_window.h"

#include "printable_text.h"
#include "ui_common.h"

#include "record/recording_summary.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The item data role under which a row keeps its recording's file name, for watch() to read.
constexpr int FILE_ROLE = Qt::UserRole;
constexpr qint64 CHUNK_BYTES = 65536;
// Reading a header stops here at the latest (a header is a dozen short lines).
constexpr qint64 HEADER_BYTES = 65536;
// Stands in the length column until the exchanges are counted.
const QString PENDING = QStringLiteral("...");

} // namespace

bool RecordingScan::open(const QString &path) {
  file = std::make_unique<QFile>(path);
  file_name = QFileInfo(path).fileName();
  line.reserve(RECORDING_LINE_CHARS + 2);
  return file->open(QIODevice::ReadOnly);
}

// Reads on from where the last call stopped, feeding whole lines to the summary, and returns true
// once there is nothing more to read. `bytes` is checked between chunks, so a call can read up to
// one chunk beyond it. With `header_only` it also stops after the chunk in which the first
// exchange appears; exchanges already counted there stay counted.
bool RecordingScan::read_some(qint64 bytes, bool header_only) {
  // One byte more than the longest line (and its '\r') tells a line that is longer.
  const qsizetype most = RECORDING_LINE_CHARS + 2;
  for (qint64 read = 0; !ended && read < bytes && !(header_only && summary.exchanges > 0);) {
    QByteArray chunk = file->read(CHUNK_BYTES);
    read += chunk.size();
    // A read error gives an empty chunk as well and so ends the scan in the same way.
    if (chunk.isEmpty()) { // the end: its last line may have no line break
      if (!line.isEmpty() || line_too_long)
        recording_summary_line(summary, line.constData(), line_too_long ? size_t(most) : size_t(line.size()));
      ended = true;
      break;
    }
    // A line cut by the end of a chunk stays in `line` and is completed by the next chunk.
    for (qsizetype at = 0; at < chunk.size() && !summary.long_line;) {
      qsizetype end = chunk.indexOf('\n', at);
      qsizetype stop = end < 0 ? chunk.size() : end;
      // `line` holds at most `most` bytes. The rest of a longer line is dropped and only noted in
      // line_too_long, so a file without line breaks cannot fill the memory.
      qsizetype kept = std::min(stop - at, most - line.size());
      line.append(chunk.constData() + at, kept);
      line_too_long = line_too_long || kept < stop - at;
      if (end >= 0) {
        recording_summary_line(summary, line.constData(), line_too_long ? size_t(most) : size_t(line.size()));
        line.resize(0); // keeps its room: no allocation per line
        line_too_long = false;
      }
      at = stop + 1;
    }
    if (summary.long_line)
      ended = true;
  }
  return ended;
}

RecordingRow recording_row(const RecordingScan &scan) {
  const RecordingSummary &s = scan.summary;
  RecordingRow row;
  // Kept as it is, not made printable, because watch() needs it to name the file to the game.
  row.file_name = scan.file_name;
  // Names are Latin-1, as the game shows them; the level as the file system holds its name.
  row.level = printable_text(shown_file_name(s.level));
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    if (s.seated[slot])
      row.players << printable_text(QString::fromLatin1(s.names[slot]));
  row.date = printable_text(QString::fromLatin1(s.date));
  // A header without a date falls back to the date in the file's name. If that gives none either,
  // the date stays empty and the row sorts behind all dated ones.
  if (row.date.isEmpty()) {
    const QByteArray name = scan.file_name.toUtf8();
    char date[RECORDING_DATE_BYTES];
    if (recording_file_date(name.constData(), size_t(name.size()), date))
      row.date = QString::fromLatin1(date);
  }
  return row;
}

// Part seconds are dropped and minutes are not turned into hours: 125 seconds give "2:05" and 3725
// give "62:05".
QString recording_length_text(int frames) {
  int seconds = frames / DEFAULT_FRAMES_PER_SECOND;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

WatchWindow::WatchWindow(const Places &p) : places(p) {
  setWindowTitle(QStringLiteral("Watch a recorded game of Grubo!"));
  fix_window(this, 9360, 4500);
  setAttribute(Qt::WA_DeleteOnClose);

  heading = new QLabel(this);
  place(heading, 120, 120, 9120, 255);
  list = new QTreeWidget(this);
  place(list, 120, 435, 9120, 3450);
  list->setColumnCount(WATCH_COLUMNS);
  list->setHeaderLabels(
      {QStringLiteral("Date"), QStringLiteral("Level"), QStringLiteral("Players"), QStringLiteral("Length")});
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The players' column takes the width the other columns leave over.
  list->header()->setSectionResizeMode(WATCH_PLAYERS, QHeaderView::Stretch);
  list->header()->setStretchLastSection(false);
  list->setRootIsDecorated(false);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);

  watch_button = new QPushButton(QStringLiteral("Watch"), this);
  place(watch_button, 120, 4005, 4500, 375);
  cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
  place(cancel_button, 4740, 4005, 4500, 375);
  watch_button->setDefault(true);
  cancel_button->setAutoDefault(false);

  // Each recording's header now, newest first; the exchanges are counted in slices afterwards.
  QDir dir(places.folder + "/recordings");
  std::vector<std::pair<RecordingRow, std::unique_ptr<RecordingScan>>> found;
  // A missing folder gives an empty list, and the heading then says where recordings will appear.
  // A file that cannot be opened is passed over.
  for (const QString &name : dir.entryList({QStringLiteral("*.rec")}, QDir::Files)) {
    auto scan = std::make_unique<RecordingScan>();
    if (!scan->open(dir.filePath(name)))
      continue;
    scan->read_some(HEADER_BYTES, true);
    // A level and a seated player make a recording; a line too long shows later, as counting goes.
    const RecordingSummary &s = scan->summary;
    if (s.level[0] && std::find(std::begin(s.seated), std::end(s.seated), true) != std::end(s.seated))
      found.emplace_back(recording_row(*scan), std::move(scan));
  }
  std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
    // Dates are compared as text, larger first. Recordings of the same date go by file name, also
    // larger first, so their order is fixed.
    return a.first.date != b.first.date ? a.first.date > b.first.date : a.first.file_name > b.first.file_name;
  });
  for (auto &[row, scan] : found) {
    auto *item =
        new QTreeWidgetItem(list, QStringList{row.date, row.level, row.players.join(QStringLiteral(", ")), PENDING});
    item->setData(WATCH_DATE, FILE_ROLE, row.file_name);
    item->setTextAlignment(WATCH_LENGTH, Qt::AlignRight | Qt::AlignVCenter);
    // `items` and `scans` grow together: the same index means the same recording in both, which
    // count_some() relies on.
    items.push_back(item);
    scans.push_back(std::move(scan));
  }
  heading->setText(scans.empty() ? QStringLiteral("No recorded games yet: every game you play is recorded in ") +
                                       QDir::toNativeSeparators(places.folder + "/recordings") + "."
                                 : QStringLiteral("Recorded games, newest first (double-click one to watch):"));
  if (!scans.empty())
    list->setCurrentItem(list->topLevelItem(0));
  watch_button->setEnabled(!scans.empty());
  connect(&count_timer, &QTimer::timeout, this, [this] {
    if (!count_some())
      count_timer.stop();
  });
  // An interval of 0 fires each time the event loop has dealt with its waiting events. Counting
  // thus starts after the constructor and runs between the user's clicks and keys.
  count_timer.start(0);

  connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    list->setCurrentItem(item);
    watch();
  });
  connect(watch_button, &QPushButton::clicked, this, [this] { watch(); });
  connect(cancel_button, &QPushButton::clicked, this, [this] { reject(); });
  list->setFocus();
}

// The scans and the timer belong to the window, so closing it in the middle of the counting stops
// the counting and closes the files.
WatchWindow::~WatchWindow() = default;

bool WatchWindow::count_some() {
  while (counting < scans.size() && scans[counting]->ended)
    counting++;
  if (counting == scans.size())
    return false;
  RecordingScan &scan = *scans[counting];
  // One slice for each call, so that a long recording does not hold up the window. The scan keeps
  // its place, and the row changes only when its last slice is read.
  if (scan.read_some(WATCH_SLICE_BYTES)) {
    QTreeWidgetItem *item = items[counting];
    if (scan.summary.long_line) {
      // The game would refuse it: shown, but not to be chosen, and why.
      item->setText(WATCH_LENGTH, QStringLiteral("-"));
      item->setFlags(Qt::NoItemFlags);
      for (int c = 0; c < WATCH_COLUMNS; c++)
        item->setToolTip(c, QStringLiteral("This recording cannot be watched: its line %1 is longer than the %2 "
                                           "bytes of the longest line a recording has.")
                                .arg(scan.summary.long_line)
                                .arg(RECORDING_LINE_CHARS));
      // Taking away an item's flags does not stop it being the current one, and the first row is
      // current from the start.
      if (list->currentItem() == item)
        list->setCurrentItem(nullptr);
    } else {
      item->setText(WATCH_LENGTH, recording_length_text(recording_frames(scan.summary.exchanges)));
    }
  }
  return true;
}

// Reached from the button and from a double click. Without a current row, or with one that
// count_some() has disabled, it does nothing.
void WatchWindow::watch() {
  QTreeWidgetItem *item = list->currentItem();
  if (!item || !item->flags().testFlag(Qt::ItemIsEnabled))
    return;
  // The game runs in the folder: the recording by its place there.
  QString recording = QStringLiteral("recordings/") + item->data(WATCH_DATE, FILE_ROLE).toString();
  // When the start fails, the window stays open with its list, so another try is possible.
  if (!places.start_game({QStringLiteral("-replay"), recording})) {
    show_box(this, QMessageBox::Critical, APP_TITLE, QStringLiteral("Could not start ") + places.game_program + ".");
    return;
  }
  // The window closes before places.end(), which expects that. Its deletion waits for the event
  // loop, so `places` is still there for the next line.
  accept();
  places.end();
}
