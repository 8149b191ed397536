// The graphics and keys dialog's controls, key capture, loading and saving.
#include "graphics_keys_dialog.h"

#include "config_files.h"
#include "key_table.h"
#include "ui_common.h"

#include "core/window_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// Kept as a constant because it is set twice: the constructor shows it, and end_waiting puts it
// back after wait_for_key has replaced the title with its prompt.
const QString CAPTION = QStringLiteral("Graphics Configuration & Key Bindings");

// Bindings in the dialog's order, with the player file's key names and the labels' captions.
const char *const binding_keys[BINDINGS] = {"KeyUp",   "KeyDown",   "KeyLeft", "KeyRight",
                                            "KeyFire", "KeyChange", "KeyJump", "KeyChat"};
// Indexed like binding_keys, so both arrays must keep the same order; show_key appends the key's
// name to these.
const char *const binding_captions[BINDINGS] = {
    "Up =", "Down =", "Left =", "Right =", "Fire =", "Change =", "Jump =", "Chat ="};
// The order of the key block written to the player file, as binding indices.
const int block_order[BINDINGS] = {6, 4, 5, 2, 3, 0, 1, 7};

// Latin-1 gives each byte exactly one character, so the player file's bytes reach the debug box
// without a decoding error, whatever they are.
QString latin1(const std::string &s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

// Static because every dialog object goes when it closes; a member would bring the warning back
// each time the dialog is opened.
bool GraphicsKeysDialog::alt_gr_warned = false;

// The sizes come out in ascending order. Size 1 is taken without asking window_fits, so it is
// offered even on a very small desktop or when no primary screen gave a size.
std::vector<int> window_sizes_that_fit(bool stretched, QSize desktop) {
  std::vector<int> sizes;
  for (int scale = 1; scale <= MAX_WINDOW_SIZE; scale++)
    if (scale == 1 || window_fits(stretched ? 1 : 0, scale, desktop.width(), desktop.height()))
      sizes.push_back(scale);
  return sizes;
}

QString window_size_not_fitting_text(int scale, QSize desktop) {
  return QStringLiteral("The window size %1x stored in %2 does not fit this screen (%3x%4): \"Fit to screen\" is "
                        "chosen instead.")
      .arg(scale)
      .arg(SETTINGS_FILE)
      .arg(desktop.width())
      .arg(desktop.height());
}

// Builds and connects the controls but reads no file: load() must follow to fill in the values.
// Places is copied, and the desktop's size is taken once here, so a later screen change is not
// noticed.
GraphicsKeysDialog::GraphicsKeysDialog(const Places &p)
    : by_keycode(scan_codes_are_keycodes(qPrintable(QGuiApplication::platformName()))),
      desktop(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().size() : QSize()),
      places(p) {
  setWindowTitle(CAPTION);
  // A row below the keys for the player file's check box; OK and Cancel move down for it.
  fix_window(this, 5655, 4815);
  // No close box: the dialog ends through OK or Cancel.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setFixedSize(px(5655), px(4815));
  // The dialog frees itself once it has closed, so it must be created with new and not touched
  // after accept() or reject() has taken effect.
  setAttribute(Qt::WA_DeleteOnClose);

  auto *graphics = new QGroupBox(QStringLiteral("Graphics Configuration"), this);
  place(graphics, 120, 120, 5415, 1815);
  const char *const row_captions[4] = {"Display Type", "Display Resolution", "Image Processing", "Window Size"};
  // The rows are 360 units apart starting at 240, so row 3 lies at 1320, the same height as the
  // window size list. A list and its label must move together.
  for (int row = 0; row < 4; row++) {
    auto *label = new QLabel(QString::fromLatin1(row_captions[row]), graphics);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(label, 60, 240 + 360 * row, 1440, 315);
  }
  display_type = new QComboBox(graphics);
  display_type->addItems({QStringLiteral("Windowed"), QStringLiteral("Full Screen (recommended)")});
  place(display_type, 1560, 240, 3735, 315);
  resolution = new QComboBox(graphics);
  resolution->addItems(
      {QStringLiteral("320x200 (fastest operation)"), QStringLiteral("640x480 (universally compatible)")});
  place(resolution, 1560, 600, 3735, 315);
  processing = new QComboBox(graphics);
  processing->addItems({QStringLiteral("None (best performance)"),
                        QStringLiteral("Use 2xSal renderer (better looking)"),
                        QStringLiteral("Use Super2xSal renderer (better yet)")});
  place(processing, 1560, 960, 3735, 315);
  window_size = new QComboBox(graphics);
  place(window_size, 1560, 1320, 3735, 315);
  // Filling an empty combo box selects its first entry. Index -1 brings back "no choice", which
  // save() needs to tell a value never read from one that was chosen.
  for (QComboBox *list : {display_type, resolution, processing})
    list->setCurrentIndex(-1);
  // The game's own default: fit the window to the screen.
  offer_window_sizes(0);

  auto *bindings = new QGroupBox(QStringLiteral("Key Bindings"), this);
  place(bindings, 120, 2040, 5415, 1695);
  // Four bindings to a column: binding 5 (Change) gets column 1, row 1, so its button lies at
  // 4440, 600.
  for (int i = 0; i < BINDINGS; i++) {
    int column = i / 4, row = i % 4;
    key_labels[i] = new QLabel(QString::fromLatin1(binding_captions[i]), bindings);
    place(key_labels[i], column ? 2760 : 120, 240 + 360 * row, 1695, 255);
    change_buttons[i] = new QPushButton(QStringLiteral("Change"), bindings);
    place(change_buttons[i], column ? 4440 : 1800, 240 + 360 * row, 855, 255);
    // Buttons in a dialog are auto-default by default, and Enter would then press one of them.
    change_buttons[i]->setAutoDefault(false);
    connect(change_buttons[i], &QPushButton::clicked, this, [this, i] { wait_for_key(i); });
  }
  show_player_file = new QCheckBox(QStringLiteral("Show the new player file before saving"), this);
  place(show_player_file, 120, 3840, 5415, 255);
  ok_button = new QPushButton(QStringLiteral("OK"), this);
  place(ok_button, 120, 4200, 2655, 495);
  cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
  place(cancel_button, 2880, 4200, 2655, 495);
  ok_button->setAutoDefault(false);
  cancel_button->setAutoDefault(false);

  // Connected only after the lists have their starting state, so resolution_chosen does not run
  // during construction; from here on it also runs when load() sets the resolution.
  connect(resolution, &QComboBox::currentIndexChanged, this, [this] { resolution_chosen(); });
  connect(ok_button, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel_button, &QPushButton::clicked, this, [this] { reject(); });
}

// Returning before the base class is what keeps Escape from rejecting the dialog. While a binding
// waits for its key, eventFilter takes the press first and this is not reached.
void GraphicsKeysDialog::keyPressEvent(QKeyEvent *event) {
  // Keys reach the dialog only to be bound; Escape does not close it.
  if (event->key() == Qt::Key_Escape)
    return;
  QDialog::keyPressEvent(event);
}

// Rebuilds the whole list each time, since the sizes that fit depend on the resolution. With 1 and
// 2 fitting, a `scale` of 2 is selected and gives true, while 3 falls back to the first entry and
// gives false.
bool GraphicsKeysDialog::offer_window_sizes(int scale) {
  // Clearing and refilling moves the current index several times; blocking the signals keeps those
  // interim states from being announced.
  const QSignalBlocker quiet(window_size);
  window_size->clear();
  window_size->addItem(QStringLiteral("Fit to screen"), 0);
  // 0 is the first entry itself, so it counts as offered without a search.
  bool offered = scale == 0;
  // Only index 1 means 640x480; with no resolution chosen yet the sizes are those of the 320x200
  // window.
  for (int size : window_sizes_that_fit(resolution->currentIndex() == 1, desktop)) {
    window_size->addItem(QStringLiteral("%1x").arg(size), size);
    if (size == scale) {
      window_size->setCurrentIndex(window_size->count() - 1);
      offered = true;
    }
  }
  if (!offered || scale == 0)
    window_size->setCurrentIndex(0);
  return offered;
}

// Reads the item's data rather than its row, because sizes that do not fit are left out and a row
// number need not equal the size.
int GraphicsKeysDialog::chosen_window_size() const {
  return window_size->currentIndex() < 0 ? 0 : window_size->currentData().toInt();
}

// The current size is read before the list is cleared, and is kept if it still fits. With 2x
// chosen and only 1x fitting at 640x480, the list falls back to "Fit to screen".
void GraphicsKeysDialog::resolution_chosen() {
  // A 640x480 window is larger at every size: what still fits is offered.
  offer_window_sizes(chosen_window_size());
  if (resolution->currentIndex() == 0) {
    // Image processing applies only to 640x480 here: Stretch=0 has no room for a renderer, so the
    // list shows "None" and is locked.
    processing->setCurrentIndex(0);
    processing->setEnabled(false);
  } else if (resolution->currentIndex() == 1) {
    // save() writes this index plus one, so an index left at -1 would become Stretch=0, which
    // means 320x200.
    if (processing->currentIndex() < 0)
      processing->setCurrentIndex(0);
    // While a key is awaited the controls stay disabled; end_waiting enables this list again.
    processing->setEnabled(waiting < 0);
  }
}

void GraphicsKeysDialog::show_key(int binding) {
  // Built from the caption: cutting the label back to its last "=" would keep the name of the
  // key "=" itself.
  key_labels[binding]->setText(QString::fromLatin1(binding_captions[binding]) + " " +
                               QString::fromLatin1(key_name(keys[binding])));
}

// Call it once after construction, and after any change to `desktop`. A missing file is read as
// empty text and remembered in its flag, which later makes save() refuse. The resolution is set
// before the window sizes are offered, because the sizes that fit depend on it.
void GraphicsKeysDialog::load() {
  QStringList missing;
  std::string folder = places.folder.toStdString(), text;
  if (read_file(find_nocase(folder, SETTINGS_FILE), text) != 0) {
    settings_missing = true;
    missing << places.folder + "/" + SETTINGS_FILE;
    text.clear();
  }
  const Lines settings = split_lines(text);
  // Anything but 0 counts as full screen, and save() then writes it back as 1.
  if (const std::string *line = first_line(settings, "FullScreen"))
    display_type->setCurrentIndex(value_last_char(*line) != 0 ? 1 : 0);
  // One digit holds two choices: 0 is 320x200, and 1 to 3 are 640x480 with processing entry 0 to
  // 2. Stretch=2 thus selects 2xSal, and save() turns index 1 back into 2. Another last character
  // leaves the lists as they are.
  if (const std::string *line = first_line(settings, "Stretch")) {
    char last = line->empty() ? 0 : line->back();
    if (last == '0') {
      resolution->setCurrentIndex(0);
    } else if (last >= '1' && last <= '3') {
      resolution->setCurrentIndex(1);
      processing->setCurrentIndex(last - '1');
    }
  }
  // As the game reads it: from its section only, and a value out of range fits the screen; a
  // size whose window would not fit this desktop is not offered, and fitting is chosen instead.
  offer_window_sizes(0);
  if (const std::string *line = first_line_in_section(settings, SETTINGS_SECTION, "WindowScale")) {
    int scale = value_as_game_reads(*line, "WindowScale", 0);
    // The range test comes first, so a stored 0 or an out-of-range value keeps "Fit to screen"
    // without a message; only a valid size that does not fit is reported.
    if (scale >= 1 && scale <= MAX_WINDOW_SIZE && !offer_window_sizes(scale))
      show_box(this, QMessageBox::Information, APP_TITLE, window_size_not_fitting_text(scale, desktop));
  }
  waiting = -1;
  if (read_file(find_nocase(folder, PLAYER_FILE), text) != 0) {
    player_missing = true;
    missing << places.folder + "/" + PLAYER_FILE;
    // `text` is shared by both reads; without this the settings file's content could be parsed as
    // the player file.
    text.clear();
  }
  const Lines player = split_lines(text);
  // A binding without a line keeps its number, 0 at the start, and save() writes that number out.
  for (int i = 0; i < BINDINGS; i++)
    if (const std::string *line = first_line(player, binding_keys[i]))
      keys[i] = value_digits(*line);
  for (int i = 0; i < BINDINGS; i++)
    show_key(i);
  if (!missing.isEmpty())
    show_box(this, QMessageBox::Warning, APP_TITLE,
             QStringLiteral("These files are missing, so the dialog starts with empty values:\n\n%1")
                 .arg(missing.join('\n')));
}

// Used in pairs: wait_for_key disables, end_waiting enables. Image processing comes back only if
// the resolution is not 320x200, so the lock set by resolution_chosen survives a key capture.
void GraphicsKeysDialog::set_waiting_controls(bool enabled) {
  for (QWidget *w : {static_cast<QWidget *>(ok_button), static_cast<QWidget *>(cancel_button),
                     static_cast<QWidget *>(display_type), static_cast<QWidget *>(resolution),
                     static_cast<QWidget *>(window_size), static_cast<QWidget *>(show_player_file)})
    w->setEnabled(enabled);
  for (QPushButton *b : change_buttons)
    b->setEnabled(enabled);
  processing->setEnabled(enabled && resolution->currentIndex() != 0);
}

// Starts a capture that runs through eventFilter and bind to end_waiting. `waiting` is set before
// the filter goes in, because eventFilter passes everything on while it is negative.
void GraphicsKeysDialog::wait_for_key(int binding) {
  set_waiting_controls(false);
  setWindowTitle(QStringLiteral("Press a key!"));
  waiting = binding;
  // Keys are seen here before any control, so Tab, Enter or Escape bind rather than act.
  qApp->installEventFilter(this);
  // The clicked button has just been disabled, so the focus goes to the dialog itself to keep key
  // events coming.
  setFocus();
}

// Returning true stops an event. Shortcut overrides and key releases are swallowed too, so neither
// a shortcut nor the release of the key that pressed "Change" acts; mouse, paint and other events
// go on as usual.
bool GraphicsKeysDialog::eventFilter(QObject *watched, QEvent *event) {
  if (waiting < 0)
    return QDialog::eventFilter(watched, event);
  QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride || type == QEvent::KeyRelease)
    return true;
  if (type != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  auto *key = static_cast<QKeyEvent *>(event);
  // A key still held down from pressing "Change" sends repeats; they are swallowed but do not
  // bind.
  if (!key->isAutoRepeat())
    bind(key->key(), key->modifiers().testFlag(Qt::KeypadModifier), static_cast<int>(key->nativeScanCode()));
  return true; // consumed: it reaches no control
}

// Turns one key press into a key number, by one of two ways. Where scan codes are keycodes, the
// number follows from the code alone. Otherwise, or when the scan code is 0, Qt's key is
// translated, and the user is asked which of two like keys was meant.
void GraphicsKeysDialog::bind(int qt_key, bool keypad, int scan_code) {
  // Taken now because end_waiting resets `waiting`. Until then it stays set, so the controls
  // remain disabled while a question is open.
  int binding = waiting;
  // The question box needs its own keys.
  qApp->removeEventFilter(this);
  // A keycode names the key itself, left and right ones apart: no question to ask.
  if (by_keycode && scan_code != 0) {
    keys[binding] = key_number_of_keycode(scan_code);
    end_waiting(binding);
    return;
  }
  int code = virtual_key_of_qt(qt_key, keypad);
  // True picks the number pad's Enter or the right-hand key of a pair; keys that need no question
  // keep false.
  bool second = false;
  switch (key_question(code)) {
  case KeyQuestion::enter:
    second = ask_yes_no(this, QStringLiteral("Uncertain key"),
                        QStringLiteral("Do you want to use the ENTER on the number pad? (If not, the main ENTER will "
                                       "be used.)"));
    break;
  case KeyQuestion::shift:
    second = ask_yes_no(this, QStringLiteral("Uncertain key"),
                        QStringLiteral("Do you want to use the right shift key? (If not, the left shift key will be "
                                       "used.)"));
    break;
  case KeyQuestion::ctrl:
    second = ask_yes_no(this, QStringLiteral("Uncertain key"),
                        QStringLiteral("Do you want to use the right CTRL key? (If not, the left CTRL will be used.)"));
    break;
  case KeyQuestion::alt:
    // The warning comes before the question, since it tells the user how to answer it.
    if (!alt_gr_warned) {
      alt_gr_warned = true;
      show_box(this, QMessageBox::Warning, QStringLiteral("Grubo! Launcher Warning"),
               QStringLiteral("The Alt Gr key (the right ALT key) is not reported reliably by every keyboard. To "
                              "choose this key as a game control, press left-ALT and choose to use the right ALT "
                              "when asked."));
    }
    second = ask_yes_no(this, QStringLiteral("Uncertain key"),
                        QStringLiteral("Do you want to use right ALT key? (If not, the left ALT will be used.)"));
    break;
  case KeyQuestion::none:
    break;
  }
  keys[binding] = key_number_of(code, second);
  end_waiting(binding);
}

// Both ways through bind end here. It does not remove the event filter: bind has done so already.
void GraphicsKeysDialog::end_waiting(int binding) {
  show_key(binding);
  waiting = -1;
  set_waiting_controls(true);
  setWindowTitle(CAPTION);
}

// Both files are checked before either is written, so a missing one leaves both untouched. The
// settings file goes first; if the player file then fails, the new settings stay, the dialog
// remains open, and OK can be pressed again.
void GraphicsKeysDialog::save() {
  std::string folder = places.folder.toStdString();
  QStringList missing;
  // The flag still counts if the file has appeared since load(), because the dialog then holds
  // empty values rather than the file's own. The second test finds a file that has gone since.
  if (settings_missing || !QFileInfo::exists(QString::fromStdString(find_nocase(folder, SETTINGS_FILE))))
    missing << SETTINGS_FILE;
  if (player_missing || !QFileInfo::exists(QString::fromStdString(find_nocase(folder, PLAYER_FILE))))
    missing << PLAYER_FILE;
  if (!missing.isEmpty()) {
    show_box(this, QMessageBox::Warning, APP_TITLE,
             QStringLiteral("Nothing was saved: %1 was missing from %2 when this dialog opened.")
                 .arg(missing.join(QStringLiteral(" and ")), places.folder));
    return;
  }
  // A list without a choice leaves its line as it is.
  std::vector<Replacement> r;
  // The list's order is the file's value: 0 windowed, 1 full screen.
  if (display_type->currentIndex() >= 0)
    r.push_back({"FullScreen", "FullScreen=" + std::to_string(display_type->currentIndex())});
  if (resolution->currentIndex() == 0)
    r.push_back({"Stretch", "Stretch=0"});
  else if (resolution->currentIndex() == 1)
    r.push_back({"Stretch", "Stretch=" + std::to_string(processing->currentIndex() + 1)});
  // A file without the line gets one only for a size other than the game's default.
  const int scale = chosen_window_size();
  // Pushed even for 0, so that an existing line with another size is replaced by WindowScale=0.
  r.push_back({"WindowScale", "WindowScale=" + std::to_string(scale), scale != 0});
  std::string why;
  if (rewrite_settings_file(folder, r, why) != 0) {
    show_box(this, QMessageBox::Warning, APP_TITLE, QString::fromStdString(why));
    return;
  }
  // `lines` and `team_line` stay empty, so apart from the key lines the player's entries and the
  // team are carried over.
  PlayerEdit edit;
  edit.block_prefix = "Key";
  // The block follows block_order, not the dialog: it begins with KeyJump (binding 6) and ends
  // with KeyChat (binding 7).
  for (int i : block_order)
    edit.block.push_back(std::string(binding_keys[i]) + "=" + std::to_string(keys[i]));
  int status = rewrite_player_file(
      folder, edit,
      [this](const std::string &content) {
        if (!show_player_file->isChecked())
          return;
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Grubo! Launcher Debug"),
                        latin1(player_debug_text(content)), QMessageBox::Ok, this);
        // Runs until it is closed, and the player file is replaced only afterwards. With OK as its
        // sole button it shows the content but offers no way to cancel.
        box.exec();
      },
      why);
  if (status != 0) {
    show_box(this, QMessageBox::Warning, APP_TITLE, QString::fromStdString(why));
    return;
  }
  // Reached only when both files were written; the dialog closes and is then deleted.
  accept();
}
