// The Internet list: fetching the listings, asking each game, the rows, favourites and filters.
#include "internet_list.h"

#include "config_files.h"
#include "join_window.h"
#include "places.h"
#include "printable_text.h"
#include "ui_common.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkReply>
#include <QTreeWidget>
#include <QUrl>

namespace {

// With QUERY_TICK_MS this gives 5000 queries a second, so a full list of 10000 games takes about 2
// seconds, well inside the 15 between refreshes, without one great burst of datagrams.
constexpr int QUERIES_PER_TICK = 100;
constexpr int QUERY_TICK_MS = 20;
// Answers that arrive close together share one redraw.
constexpr int SHOW_DELAY_MS = 50;
constexpr qint64 ANSWER_WAIT_MS = 5000; // a later answer measures no ping
// The game's key, kept on the server column; rows are matched to games by it and not by the text
// shown.
constexpr int KEY_ROLE = Qt::UserRole;
constexpr int SORT_ROLE = Qt::UserRole + 1; // a number to sort by, where the column has one

const QString STAR = QStringLiteral("\u2605"), NO_STAR = QStringLiteral("\u2606");

// Favourites first whichever way the list is sorted; then the column's number, or its text.
class GameItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Qt puts the lesser item first when ascending and the greater one when descending, so anything
  // meant to stay on top has to answer differently for each direction.
  bool operator<(const QTreeWidgetItem &other) const override {
    int column = treeWidget() ? treeWidget()->sortColumn() : NET_COLUMN_PING;
    bool ascending = !treeWidget() || treeWidget()->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    bool mine = data(NET_COLUMN_FAVOURITE, SORT_ROLE).toInt() != 0;
    bool theirs = other.data(NET_COLUMN_FAVOURITE, SORT_ROLE).toInt() != 0;
    // A favourite is "less" when ascending and "greater" when descending, which puts it first both
    // ways. Sorting by the star column itself skips this and goes by the 0 or 1 stored there.
    if (mine != theirs && column != NET_COLUMN_FAVOURITE)
      return ascending ? mine : theirs;
    // Equal numbers fall through to the text: 3/4 and 3/8 players both store 3, and their texts
    // then decide.
    QVariant a = data(column, SORT_ROLE), b = other.data(column, SORT_ROLE);
    if (a.isValid() && b.isValid() && a.toLongLong() != b.toLongLong())
      return a.toLongLong() < b.toLongLong();
    int by_text = text(column).localeAwareCompare(other.text(column));
    // Ties go by the server's name, then its address, so the order never depends on arrival.
    if (by_text == 0)
      by_text = text(NET_COLUMN_SERVER).localeAwareCompare(other.text(NET_COLUMN_SERVER));
    if (by_text == 0)
      by_text = text(NET_COLUMN_ADDRESS).compare(other.text(NET_COLUMN_ADDRESS));
    return by_text < 0;
  }
};

QString server_text(const ListServerAddress &s) {
  return QString::fromStdString(s.host) + ":" + QString::number(s.port);
}

} // namespace

// The settings and favourites are read once, here. From then on refresh() fills games from the
// listings, send_some_queries() asks each game, read_answers() puts in what they say, and
// show_games() brings the rows into line with games. Everything runs on the event loop, so the
// shared tables need no locks.
InternetList::InternetList(const Places &p, QWidget *parent) : QWidget(parent), places(p) {
  // Laid out to fill whatever room the window gives the page.
  status = new QLabel(this);
  status->setWordWrap(true);
  hide_full = new QCheckBox(QStringLiteral("Hide full"), this);
  hide_playing = new QCheckBox(QStringLiteral("Hide playing"), this);
  list = new QTreeWidget(this);
  auto *filters = new QHBoxLayout;
  filters->addWidget(hide_full);
  filters->addWidget(hide_playing);
  filters->addStretch(1);
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(status);
  stack->addLayout(filters);
  stack->addWidget(list, 1);
  list->setColumnCount(NET_COLUMNS);
  list->setHeaderLabels({NO_STAR, QStringLiteral("Server"), QStringLiteral("Level"), QStringLiteral("Game"),
                         QStringLiteral("Players"), QStringLiteral("State"), QStringLiteral("Address"),
                         QStringLiteral("Ping")});
  list->headerItem()->setToolTip(NET_COLUMN_FAVOURITE, QStringLiteral("Favourites: click a star to keep a game"));
  // Every column as wide as its text, but the server's name, which takes the room that is left.
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list->header()->setSectionResizeMode(NET_COLUMN_SERVER, QHeaderView::Stretch);
  // Otherwise the ping column would stretch as well and share the spare room with the server's
  // name.
  list->header()->setStretchLastSection(false);
  list->setRootIsDecorated(false);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSortingEnabled(true);
  list->sortByColumn(NET_COLUMN_PING, Qt::AscendingOrder);

  std::string settings;
  read_file(find_nocase(places.folder.toStdString(), SETTINGS_FILE), settings);
  servers = list_servers_in_settings(settings);
  favourites = read_favourites(places.folder);
  network = new QNetworkAccessManager(this);
  // Must run before the first query, since pings are differences between two readings of it.
  clock.start();

  connect(hide_full, &QCheckBox::toggled, this, [this] { show_games(); });
  connect(hide_playing, &QCheckBox::toggled, this, [this] { show_games(); });
  connect(list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
    if (column == NET_COLUMN_FAVOURITE)
      toggle_favourite(item);
  });
  // The star column is left out because its clicks already toggle the favourite. Joining goes
  // before watching when a game would take either.
  connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int column) {
    auto g = games.find(item->data(NET_COLUMN_SERVER, KEY_ROLE).toString().toStdString());
    if (column == NET_COLUMN_FAVOURITE || g == games.end())
      return;
    if (g->second.answer.joinable && on_join)
      on_join(join_argument(g->second.address, g->second.port));
    else if (takes_watcher(g->second.answer) && on_watch)
      on_watch(); // a game in play: the double-click watches it
  });
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (on_choice)
      on_choice();
  });
  show_timer.setSingleShot(true);
  show_timer.setInterval(SHOW_DELAY_MS);
  connect(&show_timer, &QTimer::timeout, this, [this] { show_games(); });
  query_timer.setInterval(QUERY_TICK_MS);
  connect(&query_timer, &QTimer::timeout, this, [this] { send_some_queries(); });
  // Port 0 lets the system choose a free one. If the bind fails, the games are still listed from
  // the listings, but no answer is read and their pings stay at "-".
  if (socket.bind(QHostAddress::AnyIPv4, 0))
    connect(&socket, &QUdpSocket::readyRead, this, [this] { read_answers(); });
  refresh_timer.setInterval(LISTING_REFRESH_MS);
  connect(&refresh_timer, &QTimer::timeout, this, [this] { refresh(); });
  // With no list server there is nothing to repeat, and show_status() explains how to name one.
  if (!servers.empty()) {
    refresh_timer.start();
    refresh();
  }
  show_status();
}

// A filter can hide the chosen row while it stays selected; a hidden one gives no address, so the
// Watch button never acts on a game out of sight.
QString InternetList::watch_address() const {
  QList<QTreeWidgetItem *> chosen = list->selectedItems();
  if (chosen.isEmpty() || chosen.first()->isHidden())
    return QString();
  auto g = games.find(chosen.first()->data(NET_COLUMN_SERVER, KEY_ROLE).toString().toStdString());
  if (g == games.end() || !takes_watcher(g->second.answer))
    return QString();
  return QString::fromStdString(watch_target(g->second.address, g->second.port));
}

// JoinWindow calls this as it hands over to the game. Only these two timers stop; a fetch under
// way is not aborted.
void InternetList::stop() {
  refresh_timer.stop();
  query_timer.stop();
}

// One round asks every list server at once. The replies share a set of the keys seen, which lives
// until the last of them lets go of it, and pending_fetches counts the replies still out. The work
// on the whole list waits for the last one, so a slow server does not make its games vanish for a
// moment.
void InternetList::refresh() {
  if (pending_fetches > 0)
    return; // the last round is still being fetched
  pending_fetches = static_cast<int>(servers.size());
  auto round = std::make_shared<std::set<std::string>>();
  for (const ListServerAddress &s : servers) {
    QString name = server_text(s);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QString::fromStdString(s.host));
    url.setPort(s.port);
    url.setPath(QStringLiteral("/servers.json"));
    QNetworkRequest request(url);
    // A server that falls silent ends in an error after 10 seconds. Without a timeout its reply
    // could stay open, and pending_fetches would hold back every later round.
    request.setTransferTimeout(LISTING_TIMEOUT_MS);
    QNetworkReply *reply = network->get(request);
    // A list server that sends more than any listing can hold is cut off.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
      // Aborting still emits finished, with an error, so the count goes down and the partial
      // listing is never parsed.
      if (received > LISTING_BYTES_MAX)
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, name, round] {
      // The reply is still emitting its signal here, so it must not be deleted on the spot.
      reply->deleteLater();
      QString why;
      if (reply->error() != QNetworkReply::NoError) {
        why = reply->errorString();
      } else {
        std::vector<InternetGame> listed = read_listing(reply->readAll(), why);
        for (InternetGame &g : listed) {
          std::string key = game_key(g.address, g.port);
          // The first listing to arrive with a game wins for this round.
          if (!round->insert(key).second)
            continue; // listed by another list server too
          auto known = games.find(key);
          if (known != games.end())
            g.ping_ms = known->second.ping_ms;
          // The game's own answer, when it comes, is fresher than the list's.
          if (known == games.end() || known->second.ping_ms < 0)
            games[key] = g;
          else
            known->second.seen = g.seen;
        }
      }
      if (why.isEmpty())
        server_problems.erase(name);
      else
        server_problems[name] = why;
      // Everything below runs once a round, after the last reply, whether it succeeded or failed.
      if (--pending_fetches > 0)
        return;
      fetched_once = true;
      // Games that no listing named in this round go. If every server failed, the set is empty and
      // so is the list.
      for (auto it = games.begin(); it != games.end();)
        it = round->count(it->first) ? std::next(it) : games.erase(it);
      // Replaces whatever the last round had not yet asked, so the questions never pile up.
      to_ask.assign(round->begin(), round->end());
      query_timer.start();
      show_status();
      show_games();
    });
  }
}

// Runs on each tick of query_timer and takes keys from the back of to_ask until the tick's share
// is used up or none are left; refresh() starts the timer again for the next round.
void InternetList::send_some_queries() {
  const std::array<uint8_t, LAN_QUERY_BYTES> query = lan_query();
  const QByteArray bytes(reinterpret_cast<const char *>(query.data()), static_cast<qsizetype>(query.size()));
  for (int n = 0; n < QUERIES_PER_TICK && !to_ask.empty(); n++) {
    std::string key = to_ask.back();
    to_ask.pop_back();
    auto g = games.find(key);
    if (g == games.end())
      continue;
    // Noted before the send, and under the same key that read_answers() builds from the sender's
    // address and port.
    asked_at_ms[key] = clock.elapsed();
    socket.writeDatagram(bytes, QHostAddress(QString::fromStdString(g->second.address)), quint16(g->second.port));
  }
  if (to_ask.empty())
    query_timer.stop();
  // Questions nobody answered are forgotten, so the table never grows past the list.
  for (auto it = asked_at_ms.begin(); it != asked_at_ms.end();)
    it = clock.elapsed() - it->second > ANSWER_WAIT_MS ? asked_at_ms.erase(it) : std::next(it);
}

// Empties the socket in one go, as one readyRead may stand for several datagrams. An answer counts
// only if it comes from the address and port of a listed game with a question still open.
void InternetList::read_answers() {
  bool changed = false;
  while (socket.hasPendingDatagrams()) {
    QNetworkDatagram d = socket.receiveDatagram(LAN_QUERY_BYTES);
    bool ipv4 = false;
    quint32 sender = d.senderAddress().toIPv4Address(&ipv4);
    if (!ipv4)
      continue;
    // Going through the IPv4 number gives the plain dotted spelling that the listing's keys use,
    // even if the socket reports the sender as an IPv4 address mapped into IPv6.
    std::string key = game_key(QHostAddress(sender).toString().toStdString(), d.senderPort());
    auto asked = asked_at_ms.find(key);
    auto g = games.find(key);
    LanAnswer answer;
    const QByteArray bytes = d.data();
    if (asked == asked_at_ms.end() || g == games.end() ||
        read_lan_answer(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), answer) != 0)
      continue;
    // Asked at 1200 and read at 1245 gives 45 ms; time spent waiting for the event loop is
    // included.
    g->second.ping_ms = static_cast<int>(clock.elapsed() - asked->second);
    answer.tcp_port = g->second.port; // the game is joined where the list server reached it
    g->second.answer = answer;
    // Closes the question, so a second copy of the answer is ignored and cannot lengthen the ping.
    asked_at_ms.erase(asked);
    changed = true;
  }
  // A running timer is left alone. Restarting it for each answer would put off the redraw for as
  // long as answers kept coming.
  if (changed && !show_timer.isActive())
    show_timer.start();
}

// erase returns how many it removed, so 0 means the key was not there and is added. The whole set
// is saved, including favourites that are not listed at present.
void InternetList::toggle_favourite(QTreeWidgetItem *item) {
  std::string key = item->data(NET_COLUMN_SERVER, KEY_ROLE).toString().toStdString();
  if (!favourites.erase(key))
    favourites.insert(key);
  std::string why;
  write_favourites(places.folder, favourites, why); // a folder that cannot be written keeps them for now
  show_games();
}

// Updates the rows in place instead of clearing the list, so the selection lasts through the
// redraws that each round brings.
void InternetList::show_games() {
  // With sorting on, a changed cell could move its row in the middle of these loops, which go by
  // index.
  list->setSortingEnabled(false);
  // Counts down because taking a row out shifts the ones after it. takeTopLevelItem gives up
  // ownership, hence the delete.
  for (int i = list->topLevelItemCount() - 1; i >= 0; i--)
    if (!games.count(list->topLevelItem(i)->data(NET_COLUMN_SERVER, KEY_ROLE).toString().toStdString()))
      delete list->takeTopLevelItem(i);
  // Finds each game's row by key without searching the list again for every game.
  std::map<std::string, QTreeWidgetItem *> rows;
  for (int i = 0; i < list->topLevelItemCount(); i++)
    rows[list->topLevelItem(i)->data(NET_COLUMN_SERVER, KEY_ROLE).toString().toStdString()] = list->topLevelItem(i);
  for (const auto &[key, g] : games) {
    // A reference into the map: a new key starts as a null pointer, and the item made below is
    // stored through it. Constructing the item with list also adds it there, and the list owns it.
    QTreeWidgetItem *&item = rows[key];
    if (!item) {
      item = new GameItem(list);
      item->setData(NET_COLUMN_SERVER, KEY_ROLE, QString::fromStdString(key));
    }
    const LanAnswer &a = g.answer;
    bool favourite = favourites.count(key) != 0;
    item->setText(NET_COLUMN_FAVOURITE, favourite ? STAR : NO_STAR);
    item->setData(NET_COLUMN_FAVOURITE, SORT_ROLE, favourite ? 1 : 0);
    item->setText(NET_COLUMN_SERVER, printable_text(QString::fromLatin1(QByteArray::fromStdString(a.server_name))) +
                                         (a.dedicated ? QStringLiteral(" (dedicated)") : QString()));
    item->setText(NET_COLUMN_LEVEL, printable_text(shown_file_name(a.level_name)));
    item->setText(NET_COLUMN_GAME, game_text(a));
    item->setText(NET_COLUMN_PLAYERS, QStringLiteral("%1/%2").arg(a.players).arg(a.capacity));
    // Sorted as a number, 10 players come after 9; as text, "10/16" would come before "9/16".
    item->setData(NET_COLUMN_PLAYERS, SORT_ROLE, a.players);
    item->setText(NET_COLUMN_STATE, a.state == 0 ? QStringLiteral("waiting") : QStringLiteral("playing"));
    item->setText(NET_COLUMN_ADDRESS, QString::fromStdString(key));
    item->setText(NET_COLUMN_PING, g.ping_ms < 0 ? QStringLiteral("-") : QStringLiteral("%1 ms").arg(g.ping_ms));
    // Games that have not answered yet sort after every game that has.
    item->setData(NET_COLUMN_PING, SORT_ROLE, g.ping_ms < 0 ? qint64(1) << 40 : qint64(g.ping_ms));
    QString why_not = a.joinable ? QString() : QStringLiteral("This game cannot take a new player now.");
    if (!a.joinable && takes_watcher(a))
      why_not += QStringLiteral(" Press Watch to watch it.");
    for (int c = 0; c < NET_COLUMNS; c++) {
      item->setToolTip(c, c == NET_COLUMN_FAVOURITE ? QStringLiteral("Click to keep this game first") : why_not);
      item->setForeground(c, a.joinable ? list->palette().text()
                                        : list->palette().brush(QPalette::Disabled, QPalette::Text));
    }
    // Filtered rows are hidden, not removed, so clearing a filter brings them back with their
    // selection. This is set again on every redraw because a game may fill up or begin play
    // between two answers.
    item->setHidden((hide_full->isChecked() && a.players >= a.capacity) || (hide_playing->isChecked() && a.state == 1));
  }
  // Turning it on again sorts the rows at once by the column and direction in the header.
  list->setSortingEnabled(true);
  show_status();
  if (on_choice)
    on_choice(); // the chosen game's answer may now say otherwise
}

// Lines about servers that failed come first, then one line on the list itself, so games from one
// server still show under the complaint about another.
void InternetList::show_status() {
  if (servers.empty()) {
    status->setText(QStringLiteral("No list server is named. To list the games on the internet, add a line "
                                   "ListServer=HOST (or HOST:PORT; several separated by commas) to section [%1] of %2.")
                        .arg(QString::fromLatin1(SETTINGS_SECTION), QString::fromLatin1(SETTINGS_FILE)));
    return;
  }
  QStringList lines;
  for (const auto &[server, why] : server_problems)
    lines << QStringLiteral("List server %1 cannot be reached: %2").arg(server, why);
  // fetched_once is set when the first round ends, even if every server failed, so this line shows
  // only until then.
  if (!fetched_once)
    lines << QStringLiteral("Asking the list servers...");
  else if (games.empty())
    lines << QStringLiteral("No games on the internet just now.");
  else
    lines << QStringLiteral("Games on the internet (double-click one to join, or to watch one in play; click a star "
                            "to keep it first):");
  status->setText(lines.join(QLatin1Char('\n')));
}
