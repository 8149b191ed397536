// Finding the launcher's folder, seeding a user's own folder, starting the game.
#include "places.h"

#include "config_files.h"
#include "game_run.h"
#include "worm_setup_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <pwd.h>
#include <unistd.h>

namespace {

// The result serves both for looking at an entry and, in seed_user_folder(), as the path at which
// a missing one is created.
QString nocase(const QString &folder, const char *relative) {
  return QString::fromStdString(find_nocase(folder.toStdString(), relative));
}

// QFileInfo::exists() follows links and is false for a broken one. The second test makes a broken
// link count as present, so seeding does not copy over a configuration file the user has linked
// elsewhere.
bool exists_nocase(const QString &folder, const char *relative) {
  return QFileInfo::exists(nocase(folder, relative)) || QFileInfo(nocase(folder, relative)).isSymLink();
}

// A copied file belongs to the user and must be writable, whatever the shipped file's mode.
bool copy_for_user(const QString &from, const QString &to) {
  // QFile::copy() does not overwrite: it fails when `to` exists.
  if (!QFile::copy(from, to))
    return false;
  QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
  return true;
}

// Replaces a broken link at `path`; leaves any working entry alone.
bool link_unless_present(const QString &target, const QString &path) {
  // exists() looks at the link's target, so an entry that is a link but does not exist is a broken
  // link. It has to be removed first, because QFile::link() does not replace an entry.
  QFileInfo info(path);
  if (info.exists())
    return true;
  if (info.isSymLink())
    QFile::remove(path);
  return QFile::link(target, path);
}

// A name the game can show, or empty.
QString showable_name(const QString &text) {
  // Trimmed again after the cut, which can leave a space at the end, as when the 20th character is
  // one. The check comes last, so a character beyond the cut does not rule the name out.
  QString name = one_line(text).trimmed().left(PLAYER_NAME_CHARS).trimmed();
  return unshowable_character(name).isEmpty() ? name : QString();
}

// The freshly copied player file at `path` with the new player's name and look.
bool name_the_player(const QString &path, const NewPlayer &player) {
  // Reads the whole file, changes its lines in memory and writes it back. An empty name leaves the
  // "PlayerName=" line alone, while the look is set in either case.
  std::string bytes;
  std::string file = QFile::encodeName(path).toStdString();
  if (read_file(file, bytes) != 0)
    return false;
  PlayerEdit edit;
  if (!player.name.isEmpty())
    edit.lines.push_back({"PlayerName=", "PlayerName=" + player.name.toLatin1().toStdString()});
  edit.team_line = "Team=" + std::to_string(player.look);
  return write_file(file, join_lines(edit_player_lines(split_lines(bytes), edit))) == 0;
}

} // namespace

// "Player One,Room 4,," gives "Player One". An empty or unshowable first field falls back to the
// login, which has to pass the same test.
QString player_name_from_account(const QString &gecos, const QString &login) {
  QString real = showable_name(gecos.section(QLatin1Char(','), 0, 0));
  return real.isEmpty() ? showable_name(login) : real;
}

NewPlayer new_player_for_this_account() {
  NewPlayer p;
  // getpwuid() gives null for a user without an account entry. The name then stays empty, and the
  // new player gets only a look.
  if (const passwd *account = getpwuid(getuid()))
    p.name = player_name_from_account(QString::fromLocal8Bit(account->pw_gecos ? account->pw_gecos : ""),
                                      QString::fromLocal8Bit(account->pw_name ? account->pw_name : ""));
  // bounded() leaves out its upper limit, hence the + 1: with a last look of 19 it draws from 0 to
  // 19.
  p.look = static_cast<int>(QRandomGenerator::global()->bounded(APPEARANCE_LAST + 1));
  return p;
}

Places find_places(const QString &program_dir, const QString &user_data_dir) {
  Places p;
  p.program_dir = program_dir;
  p.game_program = program_dir + "/Grubo!";
  p.installed = QFileInfo::exists(program_dir + "/" + SYSTEM_INSTALL_MARK);
  p.folder = p.installed ? user_data_dir + "/grubo" : program_dir;
  QString program = p.game_program, folder = p.folder;
  // Captures copies of the two strings and not `p`, which is gone once this function returns,
  // while the function object lives on in the returned Places.
  p.start_game = [program, folder](const QStringList &arguments) {
    QString why;
    bool started = game_run().start(program, arguments, folder, why);
    if (!started)
      fprintf(stderr, "launcher: could not start %s: %s\n", qPrintable(program), qPrintable(why));
    return started;
  };
  // While the game runs the launcher waits for it, with no window open.
  p.end = [] {
    if (!game_run().running())
      QCoreApplication::exit(0);
  };
  return p;
}

// Each step leaves alone what it finds working, so this can run on a folder that is already
// seeded. The first failure returns at once, and what was done before it stays.
int seed_user_folder(const QString &shared_dir, const QString &user_folder, const NewPlayer &player, QString &why) {
  if (!QDir().mkpath(user_folder + "/data")) {
    why = "Could not create the folder " + user_folder + "/data.";
    return 1;
  }
  for (const char *cfg : {SETTINGS_FILE, PLAYER_FILE, "data/grubo!.cfg"}) {
    if (exists_nocase(user_folder, cfg))
      continue;
    QString from = nocase(shared_dir, cfg);
    // A file the shipped copy lacks is passed over and is no error.
    if (!QFileInfo::exists(from))
      continue;
    QString to = user_folder + "/" + cfg;
    if (!copy_for_user(from, to)) {
      why = "Could not copy " + from + " to " + user_folder + ".";
      return 1;
    }
    // Made into a std::string so that the texts are compared, not the two pointers.
    if (std::string(cfg) == PLAYER_FILE && !name_the_player(to, player)) {
      why = "Could not write your name into " + to + ".";
      return 1;
    }
  }
  QString shared_sound = nocase(shared_dir, "sound");
  QString user_sound = nocase(user_folder, "sound");
  if (QFileInfo(shared_sound).isDir() && !link_unless_present(shared_sound, user_sound)) {
    why = "Could not link " + user_sound + " to " + shared_sound + ".";
    return 1;
  }
  QString shared_lev = nocase(shared_dir, "lev");
  QString user_lev = nocase(user_folder, "lev");
  QFileInfo lev_info(user_lev);
  // A broken link named "lev" would stand in the way of the folder created next.
  if (lev_info.isSymLink() && !lev_info.exists())
    QFile::remove(user_lev);
  if (!QFileInfo(user_lev).isDir() && !QDir().mkpath(user_lev)) {
    why = "Could not create the folder " + user_lev + ".";
    return 1;
  }
  // Broken links first, so that a level the shipped copy no longer has is gone from the list.
  QDir user_lev_dir(user_lev);
  // QDir::System is needed, since Qt leaves broken links out of a listing without it. The listing
  // is complete before the loop starts, so removing entries does not disturb it.
  for (const QFileInfo &entry :
       user_lev_dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
    if (entry.isSymLink() && !entry.exists())
      QFile::remove(entry.filePath());
  for (const std::string &name : level_folders(shared_dir)) {
    QString target = shared_lev + "/" + QFile::decodeName(QByteArray::fromStdString(name));
    QString link = nocase(user_lev, name.c_str());
    if (!link_unless_present(target, link)) {
      why = "Could not link " + link + " to " + target + ".";
      return 1;
    }
  }
  return 0;
}

int welcome_new_player(const QString &folder, const NewPlayer &player, QString &why) {
  const QString mark = folder + "/" + NEW_PLAYER_MARK;
  if (!QFileInfo::exists(mark))
    return 0;
  const QString file = nocase(folder, PLAYER_FILE);
  if (!name_the_player(file, player)) {
    why = "Could not write your name into " + file + ".";
    return 1;
  }
  // Removed last: if it went first, a failed write would leave the shipped name in the file and no
  // sign to try again.
  QFile::remove(mark);
  return 0;
}

// Errors are not reported: without a "lev" folder the list is empty, and a failure halfway ends it
// with the names found so far. is_directory() follows links, so the levels linked by
// seed_user_folder() are included.
std::vector<std::string> level_folders(const QString &folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(QFile::encodeName(nocase(folder, "lev")).toStdString(), ec), done;
  for (; !ec && it != done; it.increment(ec)) {
    std::string name = it->path().filename().native();
    std::error_code type_ec;
    if (!name.empty() && name[0] != '.' && it->is_directory(type_ec))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
    int c = shown_file_name(a).compare(shown_file_name(b), Qt::CaseInsensitive);
    // Names equal but for case, such as "Arena" and "arena", are ordered by their bytes, so the
    // list comes out the same each time.
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

// Decoding bytes that are not UTF-8 puts in the replacement character, which is the sign to read
// them as Latin-1: the single byte E9 becomes "é".
QString shown_file_name(const std::string &bytes) {
  QByteArray b = QByteArray::fromStdString(bytes);
  QString s = QString::fromUtf8(b);
  return s.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(b) : s;
}

QStringList level_names(const QString &folder) {
  QStringList names;
  for (const std::string &name : level_folders(folder))
    names << shown_file_name(name);
  return names;
}
