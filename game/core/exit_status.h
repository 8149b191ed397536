// The game program's exit statuses: why a run ended. The launcher shares this header (it links
// nothing of the game), so it can say why a game it started ended when the game said nothing.
#pragma once

constexpr int GAME_EXIT_LEFT = 0;           // the player left, or a dedicated server was told to stop
constexpr int GAME_EXIT_FILES = 1;          // a file of the game could not be read: an image, a recording
constexpr int GAME_EXIT_USAGE = 2;          // the command line asks for something the game cannot do
constexpr int GAME_EXIT_DISPLAY = 3;        // no display could be opened
constexpr int GAME_EXIT_LEVEL = 4;          // the level could not be loaded as play began
constexpr int GAME_EXIT_CANNOT_HOST = 5;    // hosting: the game's port could not be taken
constexpr int GAME_EXIT_REFUSED = 6;        // joining: no game at that address
constexpr int GAME_EXIT_NO_ANSWER = 7;      // joining: no answer from that address
constexpr int GAME_EXIT_NAME_NOT_FOUND = 8; // joining: the server's name was not found
constexpr int GAME_EXIT_CANNOT_JOIN = 9;    // joining failed for another reason

// A line the game writes on standard error before it ends badly starts with this.
inline constexpr const char *GAME_REASON_PREFIX = "Grubo!: ";

// What a status means, for whoever has no reason line to show; null for one that is no status
// of the game's.
inline const char *game_exit_meaning(int status) {
  switch (status) {
  case GAME_EXIT_LEFT:
    return "the game ended normally";
  case GAME_EXIT_FILES:
    return "a file of the game could not be read";
  case GAME_EXIT_USAGE:
    return "the game was asked for something it cannot do";
  case GAME_EXIT_DISPLAY:
    return "no display could be opened";
  case GAME_EXIT_LEVEL:
    return "the level could not be loaded";
  case GAME_EXIT_CANNOT_HOST:
    return "the game's port could not be taken";
  case GAME_EXIT_REFUSED:
    return "no game at that address";
  case GAME_EXIT_NO_ANSWER:
    return "no answer from that address";
  case GAME_EXIT_NAME_NOT_FOUND:
    return "the server's name was not found";
  case GAME_EXIT_CANNOT_JOIN:
    return "the game could not be joined";
  default:
    return nullptr;
  }
}
