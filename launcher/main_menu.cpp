// The main menu window and its host and join flows.
#include "main_menu.h"

#include "artwork.h"
#include "graphics_keys_dialog.h"
#include "host_info.h"
#include "join_window.h"
#include "new_game_dialog.h"
#include "ui_common.h"
#include "watch_window.h"
#include "worm_setup_dialog.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

MainMenu::MainMenu(const Places &p) : places(p) {
  // A window without a title shows the program's file name on this platform's desktops, so the
  // main menu carries the application title.
  setWindowTitle(APP_TITLE);
  setWindowIcon(QIcon(QPixmap::fromImage(draw_icon(64))));
  fix_window(this, 3495, 4215);
  setAttribute(Qt::WA_DeleteOnClose);

  auto *picture = new QLabel(this);
  place(picture, 120, 120, 1695, 1575);
  picture->setPixmap(QPixmap::fromImage(draw_menu_picture(picture->width(), picture->height())));
  picture->setScaledContents(true);
  picture->setFrameShape(QFrame::StyledPanel);

  auto *title = new QLabel(QStringLiteral("Grubo! Launcher 1.9"), this);
  place(title, 1920, 240, 1455, 855);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(15.75);
  font.setBold(true);
  font.setItalic(true);
  // The nearest font to the one laid out for may be wider: smaller until the longest word fits.
  while (font.pointSizeF() > 8 && QFontMetrics(font).horizontalAdvance(QStringLiteral("Launcher")) > title->width() - 4)
    font.setPointSizeF(font.pointSizeF() - 0.25);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);

  auto *play = new QGroupBox(QStringLiteral("Play Grubo!"), this);
  place(play, 120, 1800, 3255, 855);
  host_button = new WrapButton(QStringLiteral("Host a new game of Grubo!"), play);
  place(host_button, 120, 240, 1455, 495);
  join_button = new WrapButton(QStringLiteral("Join another game of Grubo!"), play);
  place(join_button, 1680, 240, 1455, 495);

  auto *configure = new QGroupBox(QStringLiteral("Configure Grubo!"), this);
  place(configure, 120, 2760, 3255, 855);
  worm_button = new WrapButton(QStringLiteral("Choose name, colour, weapons"), configure);
  place(worm_button, 120, 240, 1455, 495);
  keys_button = new WrapButton(QStringLiteral("Setup keys and graphics"), configure);
  place(keys_button, 1680, 240, 1455, 495);

  exit_button = new QPushButton(QStringLiteral("Exit Launcher"), this);
  place(exit_button, 120, 3720, 3255, 375);

  // Beside the picture, under the title: the four buttons and Exit keep their places.
  watch_button = new WrapButton(QStringLiteral("Watch a recorded game"), this);
  place(watch_button, 1920, 1200, 1455, 495);

  connect(host_button, &QPushButton::clicked, this, [this] { host_game(); });
  connect(join_button, &QPushButton::clicked, this, [this] { join_game(); });
  connect(worm_button, &QPushButton::clicked, this, [this] { open_worm_setup(); });
  connect(keys_button, &QPushButton::clicked, this, [this] { open_graphics_and_keys(); });
  connect(watch_button, &QPushButton::clicked, this, [this] { watch_recording(); });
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
