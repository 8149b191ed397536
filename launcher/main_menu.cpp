// The main menu window and its host and join flows.
#include "main_menu.h"

#include "artwork.h"
#include "config_files.h"
#include "game_run.h"
#include "graphics_keys_dialog.h"
#include "host_info.h"
#include "join_window.h"
#include "new_game_dialog.h"
#include "ui_common.h"
#include "watch_window.h"
#include "worm_setup_dialog.h"

#include "core/version.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace {

// The computer players' skill the settings file holds, as the game reads it (Normal without one).
int saved_bot_skill(const QString &folder) {
  std::string text;
  if (read_file(find_nocase(folder.toStdString(), SETTINGS_FILE), text) != 0)
    return 1;
  const Lines lines = split_lines(text);
  const std::string *line = first_line_in_section(lines, SETTINGS_SECTION, "BotSkill");
  return line ? std::clamp(value_as_game_reads(*line, "BotSkill", 1), 0, 2) : 1;
}

} // namespace

void come_back_after_games(const Places &places) {
  game_run().on_ended = [places](const QString &failure) {
    auto *menu = new MainMenu(places);
    menu->show();
    if (!failure.isEmpty())
      show_box(menu, QMessageBox::Warning, APP_TITLE, failure);
  };
}

MainMenu::MainMenu(const Places &p) : places(p) {
  // A window without a title shows the program's file name on this platform's desktops, so the
  // main menu carries the application title.
  setWindowTitle(APP_TITLE);
  setWindowIcon(QIcon(QPixmap::fromImage(draw_icon(64))));
  // The classic menu with a row more in "Play Grubo!" for Play now; what lies below moves down.
  fix_window(this, 3495, 4815);
  setAttribute(Qt::WA_DeleteOnClose);

  auto *picture = new QLabel(this);
  place(picture, 120, 120, 1695, 1575);
  picture->setPixmap(QPixmap::fromImage(draw_menu_picture(picture->width(), picture->height())));
  picture->setScaledContents(true);
  picture->setFrameShape(QFrame::StyledPanel);

  title = new QLabel(QStringLiteral("Grubo! Launcher ") + QStringLiteral(GRUBO_VERSION), this);
  place(title, 1920, 240, 1455, 855);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(15.75);
  font.setBold(true);
  font.setItalic(true);
  // The nearest font to the one laid out for may be wider: smaller until every word fits its
  // line and the lines fit the label.
  const QRect room(0, 0, title->width() - 4, title->height());
  auto fits = [&](const QFont &f) {
    QFontMetrics m(f);
    return m.horizontalAdvance(QStringLiteral("Launcher")) <= room.width() &&
           m.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, title->text()).height() <= room.height();
  };
  while (font.pointSizeF() > 6 && !fits(font))
    font.setPointSizeF(font.pointSizeF() - 0.25);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);

  auto *play = new QGroupBox(QStringLiteral("Play Grubo!"), this);
  place(play, 120, 1800, 3255, 1455);
  host_button = new WrapButton(QStringLiteral("Host a new game of Grubo!"), play);
  place(host_button, 120, 240, 1455, 495);
  join_button = new WrapButton(QStringLiteral("Join another game of Grubo!"), play);
  place(join_button, 1680, 240, 1455, 495);
  play_now_button = new WrapButton(QStringLiteral("Play now"), play);
  place(play_now_button, 120, 840, 1455, 495);
  play_now_button->setToolTip(QStringLiteral("A game against three computer players on a level chosen at random, "
                                             "started at once"));
  play_now_skill = new QComboBox(play);
  place(play_now_skill, 1680, 930, 1455, 315);
  for (const char *name : BOT_SKILL_NAMES)
    play_now_skill->addItem(QString::fromLatin1(name));
  play_now_skill->setToolTip(QStringLiteral("How well the computer players play"));
  play_now_skill->setCurrentIndex(saved_bot_skill(places.folder));

  auto *configure = new QGroupBox(QStringLiteral("Configure Grubo!"), this);
  place(configure, 120, 3360, 3255, 855);
  worm_button = new WrapButton(QStringLiteral("Choose name, colour, weapons"), configure);
  place(worm_button, 120, 240, 1455, 495);
  keys_button = new WrapButton(QStringLiteral("Setup keys and graphics"), configure);
  place(keys_button, 1680, 240, 1455, 495);

  exit_button = new QPushButton(QStringLiteral("Exit Launcher"), this);
  place(exit_button, 120, 4320, 3255, 375);

  // Beside the picture, under the title: the four buttons and Exit keep their places.
  watch_button = new WrapButton(QStringLiteral("Watch a recorded game"), this);
  place(watch_button, 1920, 1200, 1455, 495);

  connect(host_button, &QPushButton::clicked, this, [this] { host_game(); });
  connect(join_button, &QPushButton::clicked, this, [this] { join_game(); });
  connect(worm_button, &QPushButton::clicked, this, [this] { open_worm_setup(); });
  connect(keys_button, &QPushButton::clicked, this, [this] { open_graphics_and_keys(); });
  connect(watch_button, &QPushButton::clicked, this, [this] { watch_recording(); });
  connect(play_now_button, &QPushButton::clicked, this, [this] { play_now(); });
  connect(exit_button, &QPushButton::clicked, this, [this] {
    close();
    places.end();
  });
  host_button->setFocus();
}

void MainMenu::host_game() {
  std::string name, why;
  std::vector<std::string> addresses;
  if (local_host_name(name, why) == 0) {
    // The interfaces' own addresses: a look-up of the host name gives a loopback address on many
    // systems, which nobody else can use.
    addresses = addresses_to_show(network_interfaces());
    if (addresses.empty())
      why = "No network interface of this computer has an IPv4 address.";
  }
  if (addresses.empty()) {
    show_box(this, QMessageBox::Critical, APP_TITLE,
             QStringLiteral("Could not determine this PC's IP address. TCP/IP must be installed for Grubo! to "
                            "function.\n\n") +
                 QString::fromStdString(why));
    return;
  }
  show_box(this, QMessageBox::Information, QStringLiteral("Your IP address"),
           QString::fromLatin1(for_display(ip_address_text(name, addresses))));
  auto *dialog = new NewGameDialog(places);
  dialog->show();
  dialog->load();
  close();
}

void MainMenu::play_now() {
  if (!places.start_game({QStringLiteral("-playnow"), QString::number(std::max(play_now_skill->currentIndex(), 0))})) {
    show_box(this, QMessageBox::Critical, APP_TITLE, QStringLiteral("Could not start ") + places.game_program + ".");
    return;
  }
  close();
  places.end();
}

void MainMenu::join_game() {
  auto *window = new JoinWindow(places);
  // Cancel brings the menu back; joining ends the launcher.
  connect(window, &QDialog::rejected, this, [this] { show(); });
  connect(window, &QDialog::accepted, this, [this] { close(); });
  hide();
  window->show();
}

void MainMenu::open_worm_setup() {
  auto *dialog = new WormSetupDialog(places);
  connect(dialog, &QDialog::finished, this, [this] { show(); });
  hide();
  dialog->show();
  dialog->load();
}

void MainMenu::open_graphics_and_keys() {
  auto *dialog = new GraphicsKeysDialog(places);
  connect(dialog, &QDialog::finished, this, [this] { show(); });
  hide();
  dialog->load();
  dialog->show();
}

void MainMenu::watch_recording() {
  auto *window = new WatchWindow(places);
  // Cancel brings the menu back; watching ends the launcher.
  connect(window, &QDialog::rejected, this, [this] { show(); });
  connect(window, &QDialog::accepted, this, [this] { close(); });
  hide();
  window->show();
}
