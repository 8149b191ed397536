// Running the real programs from end-to-end tests: child processes, Xvfb, windows and keys.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A child process whose standard output and error are collected.
struct Child {
  pid_t pid = -1;
  int out_fd = -1;
  int err_fd = -1;
  int in_fd = -1; // write end of its standard input, when asked for
  std::string out;
  std::string err;
  int status = -1; // exit status once it has ended; 128 + signal when killed
};

struct SpawnOptions {
  std::string cwd;              // working directory ("" keeps ours)
  std::vector<std::string> env; // "NAME=value" entries set on top of ours
  bool stdin_pipe = false;      // give it a pipe as standard input (else /dev/null)
  bool no_xmessage = true;      // a PATH without xmessage, so fatal messages go to stdout
};

Child spawn_child(const std::vector<std::string> &argv, const SpawnOptions &options = {});
// Reads whatever the child has written so far.
void drain(Child &c);
// Waits up to `ms` for the child to end; result its status, or -1 if it still runs.
int wait_child(Child &c, int ms);
// Waits up to `ms` until the child's standard output contains `text`.
bool wait_for_output(Child &c, const std::string &text, int ms);
// Ends the child if it still runs (SIGKILL) and reaps it.
void kill_child(Child &c);
void signal_child(Child &c, int sig);

// Whether a game that has ended could not open its display at start-up. Under the sanitizers,
// on a busy machine, a freshly started program now and then fails to set up its connection to a
// brand-new Xvfb (Xlib gives up before sending a byte); tests start such a game once more.
bool could_not_open_display(const Child &c);
// Starts a game with `start` and waits up to `ms` for it to end, once more when it could not
// open its display; the game's exit status, or -1 if it still runs.
int run_game_to_end(Child &c, const std::function<Child()> &start, int ms);

// A private X server for one test.
struct XServer {
  pid_t pid = -1;
  int display = -1;
  std::string name() const { return ":" + std::to_string(display); }
};
// `screen` is Xvfb's screen: width x height x depth.
XServer start_xvfb(const char *screen = "1024x768x24");
void stop_xvfb(XServer &x);

// Runs a short helper command (xdotool, xwd) against `display`; returns its standard output.
std::string run_tool(const std::vector<std::string> &argv, const XServer &x, int *status = nullptr);
// Waits up to `ms` for a window whose title is `title`; its id, or "" if none appeared.
std::string find_window(const XServer &x, const std::string &title, int ms);
// Starts a game with `start` into `c` and waits up to `ms` for a window titled GRUBO_WINDOW_TITLE
// that is none of `taken` (the windows of the games already up): its id, or "" if none came, the
// game's output drained then. A game that could not open its display is started once more.
std::string start_game_window(Child &c, const std::function<Child()> &start, const XServer &x,
                              const std::vector<std::string> &taken = {}, int ms = 40000);
// Presses Escape in a game's window until the game ends, at most three times, waiting up to `ms`
// after each: a game whose frame outlasts the key's hold (a sanitizer build on a busy machine)
// misses a press. The game's exit status, or -1 if it still runs.
int leave_with_escape(const XServer &x, const std::string &window, Child &c, int ms = 4000);
// Holds `keyname` (xdotool's name, e.g. "Escape", "F1") in the window for `hold_ms`.
void press_key(const XServer &x, const std::string &window, const std::string &keyname, int hold_ms = 150);

// The window's pixels as 0xRRGGBB, from an xwd dump.
struct WindowImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int px, int py) const {
    return pixels[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)];
  }
};
bool grab_window(const XServer &x, const std::string &window, WindowImage &image);

// A file's bytes ("" when it cannot be read), and a text's lines without their line breaks.
std::string read_file(const std::string &path);
std::vector<std::string> lines_of(const std::string &text);
// Lines for section [grubo!] put in front of a game folder's Grubo!.cfg, in a section of their
// own: the first value of a key is the one read, so they win over the file's own.
void put_settings_first(const std::string &folder, const std::string &lines);
// The frames of the screenshots the game wrote into `folder` (screen-N.bmp, F12 or automatic),
// in order.
std::vector<int> screenshot_frames(const std::string &folder);
// The player's name in a game folder's Player.cfg, the line's end kept.
void set_player_name(const std::string &folder, const std::string &name);

// A fresh game folder: the built program and its content copied from the runnable folder, its
// settings with UPnP off (turn_upnp_off). Result: the folder's path. `with_program` false copies
// only the content.
std::string make_game_folder(bool with_program = true);
// A test's server asks no router to open its ports (`UPnP`, on in the shipped settings): without
// a network namespace of its own it would ask the machine's LAN. Sets every `UPnP=` line of the
// settings file at `path` to 0, keeping its line ends, or adds one at the top: whether it could.
// Only the UPnP test itself turns it on, in namespaces it makes.
bool turn_upnp_off(const std::string &path);
void remove_folder(const std::string &path);

// A playing peer writes its log lines to standard output too; a fatal message comes after them.
// The last line of `out` (without its line break), and the lines before it.
std::string last_line(const std::string &out);
std::string all_but_last_line(const std::string &out);
// The last line of a game's standard error that says why it ended badly ("Grubo!: ..."), or "".
std::string reason_line(const std::string &err);

// A free display number and a scratch directory helper.
std::string scratch_dir(const std::string &prefix);
