// The worm setup dialog's controls, the worm drawing, loading and saving.
#include "worm_setup_dialog.h"

#include "config_files.h"
#include "ui_common.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

namespace {

QLabel *bordered_label(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setFrameShape(QFrame::StyledPanel);
  label->setFrameShadow(QFrame::Sunken);
  return label;
}

// Latin-1 gives each byte the character of the same number, so file bytes come back unchanged when
// bytes() reverses this. Passing the size keeps the text whole even past a zero byte.
QString latin1(const std::string &s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string bytes(const QString &s) { return s.toLatin1().toStdString(); }

// Tab, CR and LF are in the control category, but U+2028 and U+2029 have categories of their own
// and need the other two tests. The validator and one_line() share this rule, so typed and loaded
// names are treated alike.
bool breaks_the_line(QChar c) {
  QChar::Category k = c.category();
  return k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph;
}

// Keeps the name box to one line whatever is typed or pasted: "Player.cfg" is read line by line.
class OneLineValidator : public QValidator {
public:
  using QValidator::QValidator;
  // Cleans the input in place and accepts it, so a paste containing a line break loses only the
  // break. The cursor moves back for each character removed before it: "a\nb" with the cursor at 3
  // becomes "ab" with the cursor at 2.
  State validate(QString &input, int &pos) const override {
    // Runs backwards so that a removal does not shift the characters still to be checked.
    for (qsizetype i = input.size() - 1; i >= 0; i--)
      if (breaks_the_line(input[i])) {
        input.remove(i, 1);
        if (i < pos)
          pos--;
      }
    return Acceptable;
  }
};

// The worm's cell in the worm image: 10 x 10 pixels at x 211, one 16-pixel row per appearance.
constexpr int WORM_X = 211, WORM_ROW = 16, WORM_SIZE = 10, WORM_SHOWN = 20;

} // namespace

// A name's position in the result is the weapon number that load() and save() exchange with the
// player file, so the order must stay that of the sections.
QStringList weapon_names_of(const std::string &settings_text) {
  Lines lines = split_lines(settings_text);
  QStringList names;
  for (size_t i = 0; i < lines.size(); i++) {
    if (!begins_with(lines[i], "[Weapon."))
      continue;
    // For the lines "[Weapon.0]", "", "Name=Uzi", `at` starts at 1, skips the empty line to 2, and
    // the name is "Uzi".
    size_t at = i + 1;
    if (at < lines.size() && lines[at].empty())
      at++;
    if (at >= lines.size())
      break; // a header on the last line names nothing
    // A line of five characters or fewer still adds an empty name: substr(5) would throw on a
    // shorter one, and leaving the entry out would shift the numbers of the weapons after it.
    names << latin1(lines[at].size() > 5 ? lines[at].substr(5) : std::string());
  }
  return names;
}

QString one_line(const QString &text) {
  QString out;
  for (QChar c : text)
    if (!breaks_the_line(c))
      out += c;
  return out;
}

// Works on whole code points, so a character stored as a surrogate pair is returned complete, not
// as half of one.
QString unshowable_character(const QString &name) {
  for (char32_t c : name.toUcs4())
    if (c > 0xFF)
      return QString::fromUcs4(&c, 1);
  return QString();
}

WormSetupDialog::WormSetupDialog(const Places &p) : places(p) {
  setWindowTitle(QStringLiteral("Worm Setup"));
  // A row below the weapons for the player file's check box; OK and Cancel move down for it.
  fix_window(this, 5415, 3615);
  // Qt deletes the dialog when it closes, so it must be created with new and not be used
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);

  place(bordered_label(QStringLiteral("Name"), this), 120, 120, 1815, 255);
  name = new QLineEdit(this);
  place(name, 2040, 120, 3255, 285);
  name->setMaxLength(PLAYER_NAME_CHARS);
  // A line edit does not own its validator; making it a child of the name box ties their
  // lifetimes.
  name->setValidator(new OneLineValidator(name));
  place(bordered_label(QStringLiteral("Appearance"), this), 120, 480, 1815, 375);
  left_button = new QPushButton(QStringLiteral("<-------"), this);
  place(left_button, 2040, 480, 1335, 375);
  worm_display = new QLabel(this);
  place(worm_display, 3520, 520, 296, 296);
  right_button = new QPushButton(QStringLiteral("------->"), this);
  place(right_button, 3960, 480, 1335, 375);
  for (int i = 0; i < WEAPON_LISTS; i++) {
    place(bordered_label(QStringLiteral("Weapon #%1").arg(i + 1), this), 120, 960 + 360 * i, 1815, 255);
    weapons[i] = new QComboBox(this);
    place(weapons[i], 2040, 960 + 360 * i, 3255, 315);
  }
  show_player_file = new QCheckBox(QStringLiteral("Show the new player file before saving"), this);
  place(show_player_file, 120, 2760, 5175, 255);
  ok_button = new QPushButton(QStringLiteral("OK"), this);
  place(ok_button, 120, 3120, 2535, 375);
  cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
  place(cancel_button, 2760, 3120, 2535, 375);
  ok_button->setDefault(true); // Enter answers OK, Escape Cancel (the dialog's own reject)
  // Buttons in a QDialog are auto-default, so one of these would otherwise take Enter from OK
  // while it has the focus.
  for (QPushButton *b : {left_button, right_button, cancel_button})
    b->setAutoDefault(false);

  connect(left_button, &QPushButton::clicked, this, [this] { set_appearance(appearance_value - 1); });
  connect(right_button, &QPushButton::clicked, this, [this] { set_appearance(appearance_value + 1); });
  connect(ok_button, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel_button, &QPushButton::clicked, this, [this] { reject(); });
  // Must come after both arrow buttons and the worm label exist, since it touches all three. No
  // image is loaded yet, so only the background is drawn.
  set_appearance(0);
}

// Clamps instead of refusing, because the value may come straight from the player file: 25 becomes
// 19 and -3 becomes 0. The arrow that would lead out of the range is disabled.
void WormSetupDialog::set_appearance(int value) {
  appearance_value = value < 0 ? 0 : value > APPEARANCE_LAST ? APPEARANCE_LAST : value;
  left_button->setEnabled(appearance_value > 0);
  right_button->setEnabled(appearance_value < APPEARANCE_LAST);
  draw_worm();
}

void WormSetupDialog::draw_worm() {
  QColor background = palette().color(QPalette::Window);
  picture = QImage(worm_display->size(), QImage::Format_RGB32);
  picture.fill(background);
  if (!worm_image.isNull()) {
    // Appearance 3 is cut from y = 48 and doubled to 20 x 20. The fast scaling repeats pixels
    // without blending, so magenta stays exact for the test below, and RGB32 lets setPixel take a
    // colour, not a palette index.
    QImage cell = worm_image.copy(WORM_X, appearance_value * WORM_ROW, WORM_SIZE, WORM_SIZE)
                      .scaled(WORM_SHOWN, WORM_SHOWN, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                      .convertToFormat(QImage::Format_RGB32);
    // Magenta is the worm's transparent colour: the dialog shows through it.
    for (int y = 0; y < cell.height(); y++)
      for (int x = 0; x < cell.width(); x++)
        if ((cell.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
          cell.setPixel(x, y, background.rgb());
    // The painter's block ends before the picture is turned into a pixmap, so painting is finished
    // by then.
    QPainter p(&picture);
    p.drawImage(0, 0, cell);
  }
  worm_display->setPixmap(QPixmap::fromImage(picture));
}

// The weapon names have to be read before the player file, whose weapon numbers are looked up in
// them. Missing files are collected and reported together at the end, after the controls are
// filled. Meant to run once per dialog, since the weapon lists are appended to.
void WormSetupDialog::load() {
  QStringList missing;
  QString worm_path = QString::fromStdString(find_nocase(places.program_dir.toStdString(), "data/worm.bmp"));
  if (!worm_image.load(worm_path, "BMP"))
    missing << worm_path;

  std::string folder = places.folder.toStdString(), text;
  if (read_file(find_nocase(folder, SETTINGS_FILE), text) != 0)
    missing << places.folder + "/" + SETTINGS_FILE;
  weapon_names = weapon_names_of(text);
  // Only the copy is sorted for display; weapon_names keeps the file order that gives the numbers
  // their meaning.
  QStringList sorted = weapon_names;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  for (QComboBox *list : weapons) {
    list->addItems(sorted);
    // Filling an empty combo box selects its first entry, which would look like a choice nobody
    // made.
    list->setCurrentIndex(-1);
  }

  if (read_file(find_nocase(folder, PLAYER_FILE), text) != 0) {
    player_missing = true;
    missing << places.folder + "/" + PLAYER_FILE;
    text.clear();
  }
  const Lines lines = split_lines(text);
  if (const std::string *line = first_line(lines, "PlayerName"))
    name->setText(one_line(latin1(value_after_key(*line, "PlayerName"))));
  for (int list = 0; list < WEAPON_LISTS; list++) {
    const std::string key = "Weapon." + std::to_string(list);
    const std::string *line = first_line(lines, key);
    if (!line)
      continue;
    int number = leading_number(value_after_key(*line, key));
    // Stored even when out of range: with 40 weapons, a 57 leaves the list blank, yet save()
    // writes 57 back unless the user picks something. A list without a line in the file keeps 0.
    file_weapon[list] = number;
    // Goes from number to name to sorted position: with "Uzi" and "Bazooka" in the file, number 0
    // is "Uzi", shown at index 1.
    if (number >= 0 && number < weapon_names.size())
      weapons[list]->setCurrentIndex(weapons[list]->findText(weapon_names[number], Qt::MatchExactly));
    else
      weapons[list]->setCurrentIndex(-1);
  }
  if (const std::string *line = first_line(lines, "Team"))
    set_appearance(leading_number(value_after_key(*line, "Team")));
  // Without a "Team" line nothing has been drawn since the image was loaded.
  draw_worm();
  // Drawn once more a moment after opening, when the window has its final colours.
  QTimer::singleShot(100, this, [this] { draw_worm(); });
  if (!missing.isEmpty())
    show_box(this, QMessageBox::Warning, APP_TITLE,
             QStringLiteral("These files are missing, so the dialog starts with empty values:\n\n%1")
                 .arg(missing.join('\n')));
}

// Each refusal returns before accept(), so the dialog stays open with the user's input.
void WormSetupDialog::save() {
  std::string folder = places.folder.toStdString();
  // The flag refuses even if a player file has turned up since load(), because the controls were
  // never filled from it. The second test catches a file that has gone since.
  if (player_missing || !QFileInfo::exists(QString::fromStdString(find_nocase(folder, PLAYER_FILE)))) {
    show_box(this, QMessageBox::Warning, APP_TITLE,
             QStringLiteral("Nothing was saved: the player file \"%1\" was missing from %2 when this dialog "
                            "opened.")
                 .arg(PLAYER_FILE, places.folder));
    return;
  }
  // The game shows names in Latin-1: another character would be saved as "?".
  if (QString c = unshowable_character(name->text()); !c.isEmpty()) {
    show_box(this, QMessageBox::Warning, APP_TITLE,
             QStringLiteral("The name cannot hold \"%1\": the game can show only the letters and signs of Western "
                            "European languages (Latin-1). Please change the name.")
                 .arg(c));
    return;
  }
  PlayerEdit edit;
  edit.lines.push_back({"PlayerName=", "PlayerName=" + bytes(name->text())});
  edit.block_prefix = "Weapon.";
  for (int n = 0; n < WEAPON_LISTS; n++) {
    // The combo box index is a sorted position, so the choice is turned back into a weapon number
    // through its name: "Uzi" at index 1 becomes 0 again in the example in load().
    int number = weapons[n]->currentIndex() < 0 ? file_weapon[n]
                                                : static_cast<int>(weapon_names.indexOf(weapons[n]->currentText()));
    edit.block.push_back("Weapon." + std::to_string(n) + "=" + std::to_string(number));
  }
  edit.team_line = "Team=" + std::to_string(appearance_value);
  std::string why;
  int status = rewrite_player_file(
      folder, edit,
      [this](const std::string &content) {
        // The callback returns nothing, so closing the box cannot call off the save; it only holds
        // it up while the box is open.
        if (!show_player_file->isChecked())
          return;
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Grubo! Launcher Debug"),
                        latin1(player_debug_text(content)), QMessageBox::Ok, this);
        box.exec();
      },
      why);
  if (status != 0) {
    show_box(this, QMessageBox::Warning, APP_TITLE, QString::fromStdString(why));
    return;
  }
  accept();
}
