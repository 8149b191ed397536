// Where the launcher works: the folder of the two configuration files and the game program.
#pragma once

#include "lan_datagram.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

// The file beside the programs that marks a copy installed for every user of the computer.
inline constexpr const char *SYSTEM_INSTALL_MARK = "system-install.txt";
// The file the runnable folder's installation leaves beside a player file it has just copied.
inline constexpr const char *NEW_PLAYER_MARK = "new-player.txt";

struct Places {
  QString folder;       // the .cfg files, lev/ and sound/; the game's working directory
  QString game_program; // the game program "Grubo!", beside the launcher
  QString program_dir;  // where the programs and the game's images are
  bool installed = false;
  // Starts the game in `folder` with `arguments`, directly, never through a shell, as the
  // launcher's one game run (game_run.h); false when it could not be started.
  std::function<bool(const QStringList &arguments)> start_game;
  // The window that started the game has closed: the launcher waits for the game with no window
  // open (and comes back when it ends, main_menu.h); with no game running it ends once its event
  // loop is free to end.
  std::function<void()> end;
  // The UDP port the join window queries for games on the local network; tests use their own.
  int lan_port = LAN_PORT;
};

// The places of a launcher whose program lives in `program_dir`. A runnable folder works in
// that folder itself; an installed copy (the mark beside it) in `user_data_dir` + "/grubo".
Places find_places(const QString &program_dir, const QString &user_data_dir);

// Who a new player is: the name and the look a freshly copied player file gets.
struct NewPlayer {
  QString name; // empty: the shipped file's name stays
  int look = 0; // 0 to 19, the row of the worm image
};

// The player name an account gives: its real name (the GECOS field up to its first comma), or
// else its login; control characters dropped, spaces trimmed, cut to the game's 20 characters.
// A name with a character the game cannot show (outside Latin-1, which the name box refuses too)
// is passed over; empty when neither will do.
QString player_name_from_account(const QString &gecos, const QString &login);
// The user running the launcher (their account's entry) and a look drawn at random.
NewPlayer new_player_for_this_account();

// Makes `user_folder` ready for the game and the launcher from the shipped copy in `shared_dir`:
// "Grubo!.cfg", "Player.cfg" and "data/grubo!.cfg" are copied when the user has none (never
// overwritten), "sound" is linked, and "lev" is a folder of the user's own holding a link to
// each shipped level the user has no level of that name for (a broken link is replaced, so a
// level removed from the shipped copy disappears). A player file copied now gets `player`'s
// name on its "PlayerName=" line and look on its "Team" line, line by line as the worm setup
// writes them; a player file the user has is never touched. Result 0, or 1 with the reason in
// `why`.
int seed_user_folder(const QString &shared_dir, const QString &user_folder, const NewPlayer &player, QString &why);

// A runnable folder whose player file is marked new (NEW_PLAYER_MARK): the file gets `player`'s
// name and look, as a user's own folder does when it is seeded, and the mark goes. Nothing
// happens without the mark. Result 0, or 1 with the reason in `why` (the mark then stays).
int welcome_new_player(const QString &folder, const NewPlayer &player, QString &why);

// The level folders: the subfolders of "lev" in `folder`, without those beginning with ".",
// sorted by name without regard to case. Each name as the file system holds it, byte for byte:
// that is what "Map=" must say for the game to find the folder.
std::vector<std::string> level_folders(const QString &folder);
// A folder name for showing: UTF-8, or Latin-1 where the bytes are not UTF-8.
QString shown_file_name(const std::string &bytes);
// The level folders' names for showing, in the same order.
QStringList level_names(const QString &folder);
