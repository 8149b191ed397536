// The launcher's entry: find its folder (seeding a user's own folder for an installed copy), open the main menu.
#include "artwork.h"
#include "main_menu.h"
#include "places.h"
#include "ui_common.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>

namespace {

QtMessageHandler qt_says;

// Qt says on every start outside a desktop session that it made up a runtime folder; nothing a
// player can act on, so it is left out. Everything else Qt says goes on as before.
void quieter(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (text.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set")))
    return;
  qt_says(type, context, text);
}

} // namespace

int main(int argc, char **argv) {
  qt_says = qInstallMessageHandler(quieter);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("grubo-launcher"));
  QApplication::setDesktopFileName(QStringLiteral("grubo-launcher"));
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(draw_icon(64))));
  QFontMetrics metrics(QApplication::font());
  set_layout_font(metrics.height(),
                  metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")));

  Places places = find_places(QCoreApplication::applicationDirPath(),
                              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  QString why;
  if (places.installed) {
    if (seed_user_folder(places.program_dir, places.folder, new_player_for_this_account(), why) != 0)
      show_box(nullptr, QMessageBox::Warning, APP_TITLE,
               QStringLiteral("Your Grubo! folder %1 could not be made ready: %2").arg(places.folder, why));
  } else if (welcome_new_player(places.folder, new_player_for_this_account(), why) != 0) {
    show_box(nullptr, QMessageBox::Warning, APP_TITLE, why);
  }
  come_back_after_games(places);
  auto *menu = new MainMenu(places);
  menu->show();
  return app.exec();
}
