// Reading the recordings' headers, listing them, and starting the game on one.
#include "watch_window.h"

#include "ui_common.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Holds the recording's file name on a row, since none of the visible columns shows it.
constexpr int FILE_ROLE = Qt::UserRole;
constexpr int FRAMES_PER_SECOND = 40;

// The date a file name made by the game carries ("2026-12-15_23-40-12_Pit.rec"), or "".
QString date_of_name(const QString &name) {
  // The parts come out as "2026-12-15 23:40:12". With the year first and fixed widths, comparing
  // these texts as strings also compares the times.
  static const QRegularExpression shape(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})_(\\d{2})-(\\d{2})-(\\d{2})_"));
  QRegularExpressionMatch m = shape.match(name);
  return m.hasMatch() ? m.captured(1) + " " + m.captured(2) + ":" + m.captured(3) + ":" + m.captured(4) : QString();
}

} // namespace

bool read_recording_summary(const QString &path, RecordingSummary &out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // Clears what the caller passed in. When the function later returns false, `out` may be partly
  // filled and is not meant to be used.
  out = RecordingSummary{};
  out.file_name = QFileInfo(path).fileName();
  // Indexed by slot, so the players are listed in slot order whatever the order of their lines. A
  // string that is still null marks a slot without a player.
  QString names[8];
  int exchanges = 0;
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    // A "#" starts a comment that runs to the end of the line.
    int hash = line.indexOf('#');
    if (hash >= 0)
      line.truncate(hash);
    // simplified() drops the line end and collapses runs of blanks to one space. Splitting an
    // empty line still gives one empty word, which is why the next test looks at words[0] too.
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.isEmpty() || words[0].isEmpty())
      continue;
    const QByteArray &item = words[0];
    if (item == "exchange") {
      exchanges++;
    } else if (item == "level" && words.size() == 2) {
      out.level = QString::fromUtf8(words[1]);
    } else if (item == "player" && words.size() >= 3) {
      bool ok = false;
      // A slot that is not a number or lies outside 0 to 7 is ignored, which keeps the index
      // within `names`.
      int slot = words[1].toInt(&ok);
      if (ok && slot >= 0 && slot < 8)
        names[slot] = QString::fromLatin1(words[2]).replace(QLatin1Char('_'), QLatin1Char(' '));
    } else if (item == "date" && words.size() >= 2) {
      // Skips the five characters of "date ". Simplifying first guarantees exactly one space
      // there, and the rest may hold several words, such as a day and a time.
      out.date = QString::fromLatin1(line.simplified().mid(5));
    }
  }
  for (const QString &name : names)
    if (!name.isNull())
      out.players << name;
  // A recording needs at least a level and one player to be listed; a missing date is tolerated
  // and looked for in the file name.
  if (out.level.isEmpty() || out.players.isEmpty())
    return false;
  if (out.date.isEmpty())
    out.date = date_of_name(out.file_name);
  // Each exchange counts for two frames, plus one: 1200 exchanges make 2401 frames, which
  // recording_length_text shows as "1:00".
  out.frames = 2 * exchanges + 1;
  return true;
}

std::vector<RecordingSummary> recordings_of(const QString &folder) {
  std::vector<RecordingSummary> found;
  QDir dir(folder + "/recordings");
  for (const QString &name : dir.entryList({QStringLiteral("*.rec")}, QDir::Files)) {
    RecordingSummary s;
    if (read_recording_summary(dir.filePath(name), s))
      found.push_back(s);
  }
  std::sort(found.begin(), found.end(), [](const RecordingSummary &a, const RecordingSummary &b) {
    // Descending order puts the newest first and recordings with an empty date last. Equal dates
    // fall back to the file name.
    return a.date != b.date ? a.date > b.date : a.file_name > b.file_name;
  });
  return found;
}

QString recording_length_text(int frames) {
  // Part seconds are dropped, and minutes are not carried into hours: 148000 frames are 3700
  // seconds, shown as "61:40".
  int seconds = frames / FRAMES_PER_SECOND;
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
  // Has to follow the line above, which sets the mode of all columns and would undo the stretch.
  // The players column takes the spare width.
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

  // The folder is read once, here; a recording added while the window is open does not appear.
  const std::vector<RecordingSummary> recordings = recordings_of(places.folder);
  for (const RecordingSummary &r : recordings) {
    auto *item = new QTreeWidgetItem(
        list, QStringList{r.date, r.level, r.players.join(QStringLiteral(", ")), recording_length_text(r.frames)});
    item->setData(WATCH_DATE, FILE_ROLE, r.file_name);
    item->setTextAlignment(WATCH_LENGTH, Qt::AlignRight | Qt::AlignVCenter);
  }
  heading->setText(recordings.empty() ? QStringLiteral("No recorded games yet: every game you play is recorded in ") +
                                            QDir::toNativeSeparators(places.folder + "/recordings") + "."
                                      : QStringLiteral("Recorded games, newest first (double-click one to watch):"));
  // Selecting the newest recording gives watch() a current row from the start, so Enter can start
  // it at once through the default button.
  if (!recordings.empty())
    list->setCurrentItem(list->topLevelItem(0));
  watch_button->setEnabled(!recordings.empty());

  connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    // watch() takes the current row and has no argument, so the row double-clicked is made current
    // first.
    list->setCurrentItem(item);
    watch();
  });
  connect(watch_button, &QPushButton::clicked, this, [this] { watch(); });
  connect(cancel_button, &QPushButton::clicked, this, [this] { reject(); });
  list->setFocus();
}

void WatchWindow::watch() {
  QTreeWidgetItem *item = list->currentItem();
  if (!item)
    return;
  // The game runs in the folder: the recording by its place there.
  QString recording = QStringLiteral("recordings/") + item->data(WATCH_DATE, FILE_ROLE).toString();
  // The relative path works because start_game sets `folder` as the game's working directory. On
  // failure the window stays open for another try.
  if (!places.start_game({QStringLiteral("-replay"), recording})) {
    show_box(this, QMessageBox::Critical, APP_TITLE, QStringLiteral("Could not start ") + places.game_program + ".");
    return;
  }
  // The window is deleted on close, but Qt defers that to the event loop, so `places` can still be
  // used on the next line.
  accept();
  places.end();
}
