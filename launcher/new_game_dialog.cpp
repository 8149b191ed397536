// The new game dialog's controls, loading and saving.
#include "new_game_dialog.h"

#include "config_files.h"
#include "main_menu.h"
#include "ui_common.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

// The position is what counts: load() fills the list in this order and go() writes the chosen
// index as "GameType", so another order would change what settings files already saved mean. The
// descriptions below are indexed by the same number.
const char *const GAME_TYPE_NAMES[2] = {"Last Man Standing", "Free for All"};
// go() writes the index here too. load() holds the value it reads to 0 to 2, so a fourth skill
// needs that limit raised as well.
const char *const BOT_SKILL_NAMES[3] = {"Easy", "Normal", "Hard"};
const QString START_ANYWAY_QUESTION = QStringLiteral(
    "Start the game anyway, with the settings the file holds now? The choices made in this window are not saved.");

namespace {

// Descriptions by game type, without and with teamplay.
const char *const descriptions[2][2] = {
    {"You have 10 lives. Use well these lives and be the last man still in one piece.",
     "You have 10 lives to use; use them wisely. Be on the team with the last man (or men) alive."},
    {"Kill anything that moves. If it doesn't move, kill it anyway. Repeat until boredom sets in.",
     "Kill everybody you see except those who look the same as you."},
};

QLabel *bordered_label(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setFrameShape(QFrame::StyledPanel);
  label->setFrameShadow(QFrame::Sunken);
  return label;
}

// QSlider holds a value outside its range to the nearer end, so load() can pass on a number from
// the file unchecked: 1500 becomes 1000.
QSlider *slider(QWidget *parent) {
  auto *s = new QSlider(Qt::Horizontal, parent);
  s->setRange(0, 1000);
  s->setSingleStep(10);
  s->setPageStep(100);
  return s;
}

} // namespace

// Builds and connects the controls only. The game types and levels stay empty until load() is
// called, which has to happen before the dialog is of use.
NewGameDialog::NewGameDialog(const Places &p) : places(p) {
  setWindowTitle(QStringLiteral("New Game"));
  // One row more than the classic dialog: the computer players, above Go! and Cancel, which move down.
  fix_window(this, 4695, 4635);
  // Closing deletes the dialog, so it has to be created with new.
  setAttribute(Qt::WA_DeleteOnClose);

  auto *type_label = bordered_label(QStringLiteral("Game type"), this);
  place(type_label, 120, 150, 1215, 255);
  game_type = new QComboBox(this);
  place(game_type, 1440, 120, 3135, 315);
  teamplay = new QCheckBox(QStringLiteral("Enable Teamplay"), this);
  place(teamplay, 120, 480, 1575, 255);
  auto *ff_label = new QLabel(QStringLiteral("Friendly fire %"), this);
  place(ff_label, 2040, 510, 1095, 255);
  friendly_fire = slider(this);
  place(friendly_fire, 3120, 480, 1455, 255);
  description = bordered_label(QString(), this);
  place(description, 120, 840, 4455, 495);
  description->setWordWrap(true);
  death_cam = new QCheckBox(QStringLiteral("Enable the DeathCam!"), this);
  place(death_cam, 120, 1440, 1935, 255);
  delay_label = new QLabel(this);
  place(delay_label, 2040, 1440, 1575, 255);
  delay = slider(this);
  place(delay, 3240, 1440, 1335, 255);
  auto *map_label = bordered_label(QStringLiteral("Choose a map"), this);
  map_label->setAlignment(Qt::AlignCenter);
  place(map_label, 120, 1800, 4455, 255);
  levels = new QListWidget(this);
  place(levels, 120, 2160, 4455, 1425);
  auto *bots_label = bordered_label(QStringLiteral("Computer players"), this);
  place(bots_label, 120, 3750, 1815, 255);
  bots = new QComboBox(this);
  place(bots, 2040, 3720, 855, 315);
  // The entries run from 0 without a gap, so an entry's index is the number of computer players.
  // load() and go() use the index as that number.
  for (int n = 0; n <= MAX_BOTS; n++)
    bots->addItem(QString::number(n));
  bot_skill = new QComboBox(this);
  place(bot_skill, 3120, 3720, 1455, 315);
  go_button = new QPushButton(QStringLiteral("Go!"), this);
  place(go_button, 120, 4200, 2175, 375);
  cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
  place(cancel_button, 2400, 4200, 2175, 375);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a list
  // or on a slider would then press one of them.
  go_button->setAutoDefault(false);
  cancel_button->setAutoDefault(false);
  for (const char *name : BOT_SKILL_NAMES)
    bot_skill->addItem(QString::fromLatin1(name));
  // What the game plays with when the file says nothing.
  bots->setCurrentIndex(0);
  bot_skill->setCurrentIndex(1);
  // Set by hand: the list of counts already stands at 0 and its signal is connected only further
  // down, so nothing else would disable the skill at the start.
  bot_skill->setEnabled(false);

  // Connected before load() runs, so the values load() sets from the file bring the description,
  // the delay label and the skill list up to date through the same signals as the player's own
  // changes.
  connect(game_type, &QComboBox::currentIndexChanged, this, [this] { update_description(); });
  connect(teamplay, &QCheckBox::toggled, this, [this] { update_description(); });
  connect(delay, &QSlider::valueChanged, this,
          [this](int value) { delay_label->setText(QStringLiteral("Delay: %1 frames").arg(value)); });
  // Without computer players their skill is kept but has nothing to choose for.
  connect(bots, &QComboBox::currentIndexChanged, this, [this](int count) { bot_skill->setEnabled(count > 0); });
  connect(go_button, &QPushButton::clicked, this, [this] { go(); });
  connect(cancel_button, &QPushButton::clicked, this, [this] { cancel(); });
}

void NewGameDialog::keyPressEvent(QKeyEvent *event) {
  // The dialog has no cancel key: Escape does not close it.
  if (event->key() == Qt::Key_Escape)
    return;
  QDialog::keyPressEvent(event);
}

// Picks the text by game type, then by teamplay: "Free for All" with teamplay on shows
// descriptions[1][1]. The check keeps the index -1 of an empty choice from reaching the table.
void NewGameDialog::update_description() {
  int type = game_type->currentIndex();
  if (type < 0 || type > 1)
    return; // with no game type chosen the label keeps its text
  description->setText(QString::fromLatin1(descriptions[type][teamplay->isChecked() ? 1 : 0]));
}

// Fills the lists first, because the settings then choose among their entries. To be called once
// for a dialog: the entries are appended, so a second call would list each of them twice.
void NewGameDialog::load() {
  for (const char *name : GAME_TYPE_NAMES)
    game_type->addItem(QString::fromLatin1(name));
  // Adding the first entry to an empty combo box selects it. This takes the choice back, so that a
  // type is chosen only when the file names one.
  game_type->setCurrentIndex(-1);
  // Each entry keeps its folder's own bytes for "Map=".
  for (const std::string &folder_name : level_folders(places.folder)) {
    // An item made with the list as its parent is added to that list at once and is owned by it.
    auto *item = new QListWidgetItem(shown_file_name(folder_name), levels);
    item->setData(Qt::UserRole, QByteArray::fromStdString(folder_name));
  }

  std::string path = find_nocase(places.folder.toStdString(), SETTINGS_FILE), text;
  // A file that is there but cannot be read counts as missing too. The flag stays set as long as
  // the dialog lives, so go() refuses even if the file turns up later.
  if (read_file(path, text) != 0) {
    settings_missing = true;
    show_box(this, QMessageBox::Warning, APP_TITLE,
             QStringLiteral("The settings file \"%1\" is missing from %2, so the choices below start empty. "
                            "Starting a game needs it.")
                 .arg(SETTINGS_FILE, places.folder));
    return;
  }
  const Lines lines = split_lines(text);
  if (const std::string *line = first_line(lines, "GameType")) {
    int type = value_last_char(*line);
    // A number other than 0 or 1 leaves no type chosen, and go() then does not touch the
    // "GameType" line.
    game_type->setCurrentIndex(type == 0 || type == 1 ? type : -1);
  }
  // Here and below, a key the file lacks leaves its control as the constructor set it.
  if (const std::string *line = first_line(lines, "Teamplay"))
    teamplay->setChecked(value_last_char(*line) != 0);
  if (const std::string *line = first_line(lines, "FriendlyFire"))
    friendly_fire->setValue(leading_number(value_after_key(*line, "FriendlyFire")));
  if (const std::string *line = first_line(lines, "Map")) {
    // Compared byte for byte with the folder names, not with the names shown, as two different
    // byte strings can look alike. When no folder matches, no level is chosen.
    QByteArray map = QByteArray::fromStdString(value_after_key(*line, "Map"));
    QListWidgetItem *found = nullptr;
    for (int i = 0; i < levels->count() && !found; i++)
      if (levels->item(i)->data(Qt::UserRole).toByteArray() == map)
        found = levels->item(i);
    levels->setCurrentItem(found);
    if (!found)
      levels->clearSelection();
  }
  if (const std::string *line = first_line(lines, "AutoScreenshot"))
    death_cam->setChecked(value_last_char(*line) != 0);
  if (const std::string *line = first_line(lines, "DeathCamDelay")) {
    delay->setValue(leading_number(value_after_key(*line, "DeathCamDelay")));
    // The label follows the slider even when the value equals the slider's start.
    delay_label->setText(QStringLiteral("Delay: %1 frames").arg(delay->value()));
  }
  // Read from the settings section only, as the game reads them, and kept within their ranges
  // the way the game keeps them, so the lists show what the game would play with.
  if (const std::string *line = first_line_in_section(lines, SETTINGS_SECTION, "Bots"))
    bots->setCurrentIndex(std::clamp(value_as_game_reads(*line, "Bots", 0), 0, MAX_BOTS));
  // A skill read as 7 is shown as 2, "Hard", and one read as -1 as 0, "Easy".
  if (const std::string *line = first_line_in_section(lines, SETTINGS_SECTION, "BotSkill"))
    bot_skill->setCurrentIndex(std::clamp(value_as_game_reads(*line, "BotSkill", 1), 0, 2));
}

// The choices are written before the game is started, because the game plays with what the
// settings file holds. Each way out before the end leaves the dialog open with its choices, so the
// player can try again or cancel.
void NewGameDialog::go() {
  std::string folder = places.folder.toStdString();
  // Looked for again at this point, since the file may have gone while the dialog was open.
  if (settings_missing || !QFileInfo::exists(QString::fromStdString(find_nocase(folder, SETTINGS_FILE)))) {
    show_box(this, QMessageBox::Warning, APP_TITLE,
             QStringLiteral("Nothing was changed and no game was started: the settings file \"%1\" is missing "
                            "from %2.")
                 .arg(SETTINGS_FILE, places.folder));
    return;
  }
  QList<QListWidgetItem *> chosen = levels->selectedItems();
  // Takes the folder's own bytes, not the text shown. With no level chosen the line becomes "Map="
  // with nothing after it.
  std::string map = chosen.isEmpty() ? std::string() : chosen.first()->data(Qt::UserRole).toByteArray().toStdString();
  std::vector<Replacement> r;
  r.push_back({"Teamplay", "Teamplay=" + std::to_string(teamplay->isChecked() ? 1 : 0)});
  if (game_type->currentIndex() >= 0) // with no game type chosen its line stays as it is
    r.push_back({"GameType", "GameType=" + std::to_string(game_type->currentIndex())});
  r.push_back({"FriendlyFire", "FriendlyFire=" + std::to_string(friendly_fire->value())});
  r.push_back({"Map", "Map=" + map});
  r.push_back({"AutoScreenshot", "AutoScreenshot=" + std::to_string(death_cam->isChecked() ? 1 : 0)});
  r.push_back({"DeathCamDelay", "DeathCamDelay=" + std::to_string(delay->value())});
  // Settings files from before computer players have no lines for them yet.
  r.push_back({"Bots", "Bots=" + std::to_string(bots->currentIndex()), true});
  // Written even when the skill list is disabled, so the skill is kept for later: no computer
  // players and "Hard" give "Bots=0" and "BotSkill=2".
  r.push_back({"BotSkill", "BotSkill=" + std::to_string(bot_skill->currentIndex()), true});
  std::string why;
  // The file as it stands still makes a game; the player may prefer that to no game.
  if (rewrite_settings_file(folder, r, why) != 0 &&
      !ask_yes_no(this, APP_TITLE, QString::fromStdString(why) + QStringLiteral("\n\n") + START_ANYWAY_QUESTION))
    return;
  // If the start fails, the settings written above stay written.
  if (!places.start_game({})) {
    show_box(this, QMessageBox::Critical, APP_TITLE, QStringLiteral("Could not start ") + places.game_program + ".");
    return;
  }
  // Closed first, since places.end() expects the window that started the game to be gone. Qt puts
  // the deletion off until the event loop runs again, so `places` can still be used on the next
  // line.
  close();
  places.end();
}

// The menu is shown before this window closes, so the launcher is at no moment without a window.
void NewGameDialog::cancel() {
  auto *menu = new MainMenu(places);
  menu->show();
  close();
}
