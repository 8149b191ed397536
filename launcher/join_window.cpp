// The join window's controls, its LAN queries and answers, and joining.
#include "join_window.h"

#include "host_info.h"
#include "internet_list.h"
#include "new_game_dialog.h"
#include "printable_text.h"
#include "ui_common.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

const QString JOIN_HINT = QStringLiteral("The host's address, for example 192.168.1.20 or a name");
const QString JOIN_PROMPT = QStringLiteral(
    "Please enter the IP address of the game which you wish to join. If you don't know the address, ask the host. "
    "If they don't know, give them a copy of this launcher, which will tell them. An IP address takes the form "
    "xxx.xxx.xxx.xxx or similar.");

namespace {

constexpr int QUERY_INTERVAL_MS = 1000;
constexpr int SHOW_DELAY_MS = 50;

// Item data: the game's key (address and TCP port), the address to join (none when it cannot be
// joined) and the one to watch (none when it takes no watcher).
constexpr int KEY_ROLE = Qt::UserRole;
constexpr int ADDRESS_ROLE = Qt::UserRole + 1;
constexpr int WATCH_ROLE = Qt::UserRole + 2;

} // namespace

// The type comes from the network as a signed byte, so it is checked before it indexes
// GAME_TYPE_NAMES. Type 5 with teamplay on reads "Game type 5, teamplay".
QString game_text(const LanAnswer &a) {
  QString type = a.game_type == 0 || a.game_type == 1 ? QString::fromLatin1(GAME_TYPE_NAMES[a.game_type])
                                                      : QStringLiteral("Game type %1").arg(a.game_type);
  return a.teamplay ? type + QStringLiteral(", teamplay") : type;
}

namespace {

// The same identity as in lan_game_heard(): two servers on one address with different TCP ports
// get a row each.
QString key_of(const LanGame &g) {
  return QString::fromStdString(g.address) + ":" + QString::number(g.answer.tcp_port);
}

} // namespace

// simplified() also turns tabs and line breaks into single spaces, so splitting at a space is
// enough.
QString typed_address(const QString &text) {
  return text.simplified().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

JoinWindow::JoinWindow(const Places &p) : places(p) {
  setWindowTitle(QStringLiteral("Join another game of Grubo!"));
  fix_window(this, 9360, 5085);
  setAttribute(Qt::WA_DeleteOnClose);

  // Two lists, one page each: the games heard on this network, and those of the list servers.
  tabs = new QTabWidget(this);
  place(tabs, 120, 60, 9120, 2835);
  auto *lan_page = new QWidget;
  heading = new QLabel(lan_page);
  place(heading, 120, 60, 8880, 255);
  list = new QTreeWidget(lan_page);
  place(list, 120, 375, 8880, 2145);
  tabs->addTab(lan_page, QStringLiteral("On your network"));
  auto *internet_page = new QWidget;
  internet = new InternetList(places, internet_page);
  auto *internet_box = new QVBoxLayout(internet_page);
  internet_box->setContentsMargins(px(120), px(60), px(120), px(120));
  internet_box->addWidget(internet);
  tabs->addTab(internet_page, QStringLiteral("On the internet"));
  list->setColumnCount(COLUMNS);
  list->setHeaderLabels({QStringLiteral("Server"), QStringLiteral("Level"), QStringLiteral("Game"),
                         QStringLiteral("Players"), QStringLiteral("State"), QStringLiteral("Address")});
  // Each column as wide as its longest text, whatever the font; the last one takes the rest.
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list->header()->setStretchLastSection(true);
  list->setRootIsDecorated(false);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSortingEnabled(true);
  list->sortByColumn(COLUMN_SERVER, Qt::AscendingOrder);

  auto *by_hand = new QGroupBox(QStringLiteral("Supply IP address to join"), this);
  place(by_hand, 120, 2955, 9120, 1515);
  auto *prompt = new QLabel(JOIN_PROMPT, by_hand);
  prompt->setWordWrap(true);
  place(prompt, 120, 240, 8880, 780);
  // Empty: a default address would join a game nobody hosts here.
  address = new QLineEdit(by_hand);
  address->setPlaceholderText(JOIN_HINT);
  place(address, 120, 1080, 8880, 315);

  join_button = new QPushButton(QStringLiteral("Join"), this);
  place(join_button, 120, 4590, 2960, 375);
  watch_button = new QPushButton(QStringLiteral("Watch"), this);
  place(watch_button, 3200, 4590, 2960, 375);
  cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
  place(cancel_button, 6280, 4590, 2960, 375);
  join_button->setDefault(true);
  watch_button->setAutoDefault(false);
  watch_button->setEnabled(false);
  join_button->setEnabled(false); // until the box names an address
  cancel_button->setAutoDefault(false);

  connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
    QList<QTreeWidgetItem *> chosen = list->selectedItems();
    QString to = chosen.isEmpty() ? QString() : chosen.first()->data(COLUMN_ADDRESS, ADDRESS_ROLE).toString();
    if (!to.isEmpty())
      address->setText(to);
    show_watchable();
  });
  connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    if (!item->flags().testFlag(Qt::ItemIsEnabled))
      return;
    QString to = item->data(COLUMN_ADDRESS, ADDRESS_ROLE).toString();
    if (to.isEmpty()) {
      watch(); // a game in play: the double-click watches it
      return;
    }
    address->setText(to);
    join();
  });
  // Typing makes the box, not the list, say where to go.
  connect(address, &QLineEdit::textEdited, this, [this] { list->clearSelection(); });
  connect(address, &QLineEdit::textChanged, this,
          [this] { join_button->setEnabled(!typed_address(address->text()).isEmpty()); });
  connect(address, &QLineEdit::returnPressed, this, [this] { join(); });
  connect(join_button, &QPushButton::clicked, this, [this] { join(); });
  connect(watch_button, &QPushButton::clicked, this, [this] { watch(); });
  connect(cancel_button, &QPushButton::clicked, this, [this] { reject(); });
  internet->on_join = [this](const QString &argument) {
    address->setText(argument);
    join();
  };
  internet->on_watch = [this] { watch(); };
  internet->on_choice = [this] { show_watchable(); };
  // Watch acts on the list in view.
  connect(tabs, &QTabWidget::currentChanged, this, [this] { show_watchable(); });

  clock.start();
  show_timer.setSingleShot(true);
  show_timer.setInterval(SHOW_DELAY_MS);
  connect(&show_timer, &QTimer::timeout, this, [this] { show_games(); });
  // Every socket call returns at once; answers arrive through the event loop.
  if (socket.bind(QHostAddress::AnyIPv4, 0)) {
    connect(&socket, &QUdpSocket::readyRead, this, [this] { read_answers(); });
    connect(&query_timer, &QTimer::timeout, this, [this] { send_queries(); });
    query_timer.start(QUERY_INTERVAL_MS);
    send_queries();
  } else {
    socket_error = socket.errorString();
  }
  show_games();
  address->setFocus();
}

void JoinWindow::send_queries() {
  std::vector<NetInterface> interfaces = network_interfaces();
  own = own_addresses(interfaces);
  const std::array<uint8_t, LAN_QUERY_BYTES> query = lan_query();
  const QByteArray bytes(reinterpret_cast<const char *>(query.data()), static_cast<qsizetype>(query.size()));
  // A network that cannot take a broadcast just fails that one send.
  for (const std::string &target : lan_query_addresses(interfaces))
    for (int port = places.lan_port; port < places.lan_port + LAN_PORTS_ASKED; port++)
      socket.writeDatagram(bytes, QHostAddress(QString::fromStdString(target)), quint16(port));
  show_games(); // drops the games that have stopped answering
}

void JoinWindow::read_answers() {
  bool changed = false;
  while (socket.hasPendingDatagrams()) {
    // Anything longer than a query is cut to a query's length, and so is no answer.
    QNetworkDatagram d = socket.receiveDatagram(LAN_QUERY_BYTES);
    bool ipv4 = false;
    quint32 sender = d.senderAddress().toIPv4Address(&ipv4);
    if (!ipv4 || d.senderPort() < places.lan_port || d.senderPort() >= places.lan_port + LAN_PORTS_ASKED)
      continue;
    LanAnswer answer;
    const QByteArray bytes = d.data();
    if (read_lan_answer(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), answer) != 0)
      continue;
    std::string from = QHostAddress(sender).toString().toStdString();
    lan_game_heard(heard, join_address_of(from, own), answer, clock.elapsed());
    changed = true;
  }
  if (changed && !show_timer.isActive())
    show_timer.start();
}

void JoinWindow::show_games() {
  lan_games_expire(heard, clock.elapsed());
  list->setSortingEnabled(false);
  for (int i = list->topLevelItemCount() - 1; i >= 0; i--) {
    QString key = list->topLevelItem(i)->data(COLUMN_SERVER, KEY_ROLE).toString();
    if (std::none_of(heard.begin(), heard.end(), [&](const LanGame &g) { return key_of(g) == key; }))
      delete list->takeTopLevelItem(i);
  }
  for (const LanGame &g : heard) {
    QString key = key_of(g);
    QTreeWidgetItem *item = nullptr;
    for (int i = 0; i < list->topLevelItemCount() && !item; i++)
      if (list->topLevelItem(i)->data(COLUMN_SERVER, KEY_ROLE).toString() == key)
        item = list->topLevelItem(i);
    if (!item) {
      item = new QTreeWidgetItem(list);
      item->setData(COLUMN_SERVER, KEY_ROLE, key);
    }
    const LanAnswer &a = g.answer;
    QString address_text = QString::fromStdString(join_target(g.address, a.tcp_port));
    // Names arrive as bytes: a player's name in Latin-1, the level's as the host's file system
    // holds it; both shown as printable characters only.
    item->setText(COLUMN_SERVER, printable_text(QString::fromLatin1(QByteArray::fromStdString(a.server_name))) +
                                     (a.dedicated ? QStringLiteral(" (dedicated)") : QString()));
    item->setText(COLUMN_LEVEL, printable_text(shown_file_name(a.level_name)));
    item->setText(COLUMN_GAME, game_text(a));
    item->setText(COLUMN_PLAYERS, QStringLiteral("%1/%2").arg(a.players).arg(a.capacity));
    item->setText(COLUMN_STATE, a.state == 0 ? QStringLiteral("waiting") : QStringLiteral("playing"));
    item->setText(COLUMN_ADDRESS, address_text.startsWith(QStringLiteral("127."))
                                      ? address_text + QStringLiteral(" (this computer)")
                                      : address_text);
    bool joinable = lan_game_joinable(g), watchable = takes_watcher(a);
    item->setData(COLUMN_ADDRESS, ADDRESS_ROLE, joinable ? address_text : QString());
    item->setData(COLUMN_ADDRESS, WATCH_ROLE,
                  watchable ? QString::fromStdString(watch_target(g.address, a.tcp_port)) : QString());
    // One that can only be watched is chosen for watching, and shown grey as one that cannot be
    // joined.
    item->setFlags(joinable || watchable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
    for (int c = 0; c < COLUMNS; c++)
      item->setForeground(c, joinable ? list->palette().brush(QPalette::Active, QPalette::Text)
                                      : list->palette().brush(QPalette::Disabled, QPalette::Text));
    QString why_not = QStringLiteral("This game cannot take a new player now.");
    if (!joinable && watchable)
      why_not += QStringLiteral(" Press Watch to watch it.");
    for (int c = 0; c < COLUMNS; c++)
      item->setToolTip(c, joinable ? QString() : why_not);
  }
  list->setSortingEnabled(true);
  show_watchable();
  if (!socket_error.isEmpty())
    heading->setText(QStringLiteral("Games on your network cannot be listed: %1").arg(socket_error));
  else if (heard.empty())
    heading->setText(QStringLiteral("Looking for games on your network..."));
  else
    heading->setText(QStringLiteral("Games on your network (double-click one to join):"));
}

QString JoinWindow::watch_address() const {
  if (tabs->currentWidget() != list->parentWidget())
    return internet->watch_address();
  QList<QTreeWidgetItem *> chosen = list->selectedItems();
  return chosen.isEmpty() ? QString() : chosen.first()->data(COLUMN_ADDRESS, WATCH_ROLE).toString();
}

void JoinWindow::show_watchable() { watch_button->setEnabled(!watch_address().isEmpty()); }

void JoinWindow::watch() {
  QString to = watch_address();
  if (to.isEmpty() || joined)
    return;
  joined = true;
  query_timer.stop();
  internet->stop();
  places.start_game({QStringLiteral("-watch"), to});
  accept();
  places.end();
}

void JoinWindow::join() {
  QString to = typed_address(address->text());
  if (to.isEmpty() || joined)
    return;
  if (!places.start_game({to})) {
    show_box(this, QMessageBox::Critical, APP_TITLE, QStringLiteral("Could not start ") + places.game_program + ".");
    return;
  }
  joined = true; // Enter in the box and the default button must not start two games
  query_timer.stop();
  internet->stop();
  accept();
  places.end();
}
