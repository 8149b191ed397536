// Reading the recordings' headers, listing them, and starting the game on one.
#include "watch_window.h"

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

constexpr int FILE_ROLE = Qt::UserRole;

} // namespace

bool read_recording_summary(const QString &path, RecordingRow &out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  RecordingSummary summary;
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    if (line.endsWith('\n'))
      line.chop(1);
    recording_summary_line(summary, line.constData(), size_t(line.size()));
  }
  if (!recording_summary_complete(summary))
    return false;
  out = RecordingRow{};
  out.file_name = QFileInfo(path).fileName();
  out.level = QString::fromUtf8(summary.level);
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    if (summary.seated[slot])
      out.players << QString::fromLatin1(summary.names[slot]);
  out.date = QString::fromLatin1(summary.date);
  if (out.date.isEmpty()) {
    const QByteArray name = out.file_name.toUtf8();
    char date[RECORDING_DATE_BYTES];
    if (recording_file_date(name.constData(), size_t(name.size()), date))
      out.date = QString::fromLatin1(date);
  }
  out.frames = recording_frames(summary.exchanges);
  return true;
}

std::vector<RecordingRow> recordings_of(const QString &folder) {
  std::vector<RecordingRow> found;
  QDir dir(folder + "/recordings");
  for (const QString &name : dir.entryList({QStringLiteral("*.rec")}, QDir::Files)) {
    RecordingRow s;
    if (read_recording_summary(dir.filePath(name), s))
      found.push_back(s);
  }
  std::sort(found.begin(), found.end(), [](const RecordingRow &a, const RecordingRow &b) {
    return a.date != b.date ? a.date > b.date : a.file_name > b.file_name;
  });
  return found;
}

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

  const std::vector<RecordingRow> recordings = recordings_of(places.folder);
  for (const RecordingRow &r : recordings) {
    auto *item = new QTreeWidgetItem(
        list, QStringList{r.date, r.level, r.players.join(QStringLiteral(", ")), recording_length_text(r.frames)});
    item->setData(WATCH_DATE, FILE_ROLE, r.file_name);
    item->setTextAlignment(WATCH_LENGTH, Qt::AlignRight | Qt::AlignVCenter);
  }
  heading->setText(recordings.empty() ? QStringLiteral("No recorded games yet: every game you play is recorded in ") +
                                            QDir::toNativeSeparators(places.folder + "/recordings") + "."
                                      : QStringLiteral("Recorded games, newest first (double-click one to watch):"));
  if (!recordings.empty())
    list->setCurrentItem(list->topLevelItem(0));
  watch_button->setEnabled(!recordings.empty());

  connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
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
  if (!places.start_game({QStringLiteral("-replay"), recording})) {
    show_box(this, QMessageBox::Critical, APP_TITLE, QStringLiteral("Could not start ") + places.game_program + ".");
    return;
  }
  accept();
  places.end();
}
