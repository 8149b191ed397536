// Child processes, a private Xvfb, xdotool and xwd for the end-to-end tests.
#include "process.h"

#include "core/exit_status.h"
#include "core/version.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Runs programs as child processes and drives their windows on a private X server. spawn_child
// connects a child through pipes, drain moves what has arrived into the Child's strings, and the
// waiting functions alternate drain with a non-blocking waitpid until a deadline. Reaping sets pid
// to -1 and keeps the decoded status, so later calls neither wait for nor signal a process number
// that may have been reused. The pipe descriptors stay open until kill_child, which is therefore
// needed even after a normal exit. The window helpers run xdotool and xwd through run_tool, itself
// built on the same functions.
int decode_status(int raw) {
  if (WIFEXITED(raw))
    return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw))
    return 128 + WTERMSIG(raw);
  return -1;
}

// The zero timeout keeps read from blocking on a silent child. POLLHUP counts as readable because
// bytes may still sit in the pipe after the writer has gone; read returns 0 once they are used up.
void read_into(int fd, std::string &into) {
  if (fd < 0)
    return;
  char buffer[4096];
  for (;;) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP)))
      return;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
      return;
    into.append(buffer, static_cast<size_t>(n));
  }
}

} // namespace

Child spawn_child(const std::vector<std::string> &argv, const SpawnOptions &options) {
  Child c;
  int out[2], err[2], in[2] = {-1, -1};
  if (pipe(out) != 0 || pipe(err) != 0)
    return c;
  if (options.stdin_pipe && pipe(in) != 0)
    return c;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (options.stdin_pipe) {
      dup2(in[0], STDIN_FILENO);
    } else {
      int null_fd = open("/dev/null", O_RDONLY);
      dup2(null_fd, STDIN_FILENO);
    }
    // The copies on 0 to 2 survive. Among the rest is the write end of the child's own input pipe,
    // which, left open here, would keep it from ever seeing end of input.
    for (int fd = 3; fd < 1024; fd++)
      close(fd);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
      _exit(126);
    // Set before the caller's entries, so a PATH in options.env wins. It also governs the execvp
    // search below: with this PATH a bare command name is not found.
    if (options.no_xmessage)
      setenv("PATH", "/nonexistent-grubo-path", 1);
    // The split is at the first '=', so "A=b=c" sets A to "b=c"; an entry without '=' is skipped.
    for (const std::string &e : options.env) {
      size_t eq = e.find('=');
      if (eq != std::string::npos)
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char *> args;
    for (const std::string &a : argv)
      args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    execvp(args[0], args.data());
    // _exit skips the exit handlers and the stdio buffers inherited from the test program, which
    // would otherwise run or be flushed twice.
    _exit(127);
  }
  // With the parent's copies of the write ends closed, the pipes report end of file once the
  // child's side is gone.
  close(out[1]);
  close(err[1]);
  if (options.stdin_pipe) {
    close(in[0]);
    c.in_fd = in[1];
  }
  c.pid = pid;
  c.out_fd = out[0];
  c.err_fd = err[0];
  return c;
}

void drain(Child &c) {
  read_into(c.out_fd, c.out);
  read_into(c.err_fd, c.err);
}

// A child already reaped gives its stored status at once. The deadline is checked after waitpid,
// so `ms` of 0 still makes one full check without sleeping.
int wait_child(Child &c, int ms) {
  if (c.pid < 0)
    return c.status;
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // Emptying the pipes on each turn matters: a child that fills one blocks in its write and
    // would never end.
    drain(c);
    int raw = 0;
    pid_t r = waitpid(c.pid, &raw, WNOHANG);
    if (r == c.pid) {
      c.status = decode_status(raw);
      c.pid = -1;
      // Picks up what the child wrote between the last drain and its end.
      drain(c);
      return c.status;
    }
    if (Clock::now() >= deadline)
      return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Searches all output since the start, so text that came before the call counts too. A child that
// ends stops the wait early, after one last drain and search.
bool wait_for_output(Child &c, const std::string &text, int ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    drain(c);
    if (c.out.find(text) != std::string::npos)
      return true;
    if (Clock::now() >= deadline)
      return false;
    if (c.pid >= 0) {
      int raw = 0;
      if (waitpid(c.pid, &raw, WNOHANG) == c.pid) {
        c.status = decode_status(raw);
        c.pid = -1;
        drain(c);
        return c.out.find(text) != std::string::npos;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void signal_child(Child &c, int sig) {
  if (c.pid > 0)
    kill(c.pid, sig);
}

// Can be called in any state and more than once. Output is drained before the descriptors close,
// so c.out, c.err and c.status stay usable afterwards.
void kill_child(Child &c) {
  if (c.pid > 0) {
    kill(c.pid, SIGKILL);
    int raw = 0;
    waitpid(c.pid, &raw, 0);
    c.status = decode_status(raw);
    c.pid = -1;
  }
  drain(c);
  for (int *fd : {&c.out_fd, &c.err_fd, &c.in_fd})
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
}

bool could_not_open_display(const Child &c) {
  return c.pid < 0 && c.status == GAME_EXIT_DISPLAY && c.out == "Error setting video mode\n";
}

// A game still running after `ms` has a pid, so it is not taken for a display failure and -1 is
// returned without a second start. The caller ends it with kill_child.
int run_game_to_end(Child &c, const std::function<Child()> &start, int ms) {
  for (int attempt = 0; attempt < 2; attempt++) {
    kill_child(c);
    c = start();
    int status = wait_child(c, ms);
    if (!could_not_open_display(c))
      return status;
  }
  return c.status;
}

namespace {

// Test servers take display numbers from here up, above the ones a server that picks its own
// number (-displayfd alone) takes from 0 up.
constexpr int FIRST_TEST_DISPLAY = 100;
constexpr int TEST_DISPLAYS = 800;
// Numbers tried before giving up: each taken one costs a failed link, each refused one a server
// start that fails at once.
constexpr int DISPLAY_TRIES = 40;

std::string lock_path(int display) { return "/tmp/.X" + std::to_string(display) + "-lock"; }

// The pid in an X lock file, or -1 if there is none to be read.
long lock_owner(int display) {
  char text[16] = {};
  int fd = open(lock_path(display).c_str(), O_RDONLY);
  if (fd < 0)
    return -1;
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  return n > 0 ? strtol(text, nullptr, 10) : -1;
}

// Claims `display` for the server `pid` through X's own lock file, which every X server on the
// machine honours: written under another name, then linked into place, so that no one reads it
// half written and of two claimants only one succeeds. A lock left behind by a server that died
// is not reclaimed (two claimants could each remove the other's fresh lock); its number is skipped.
bool claim_display(int display, pid_t pid) {
  std::string temporary = "/tmp/.tX" + std::to_string(display) + "-" + std::to_string(getpid()) + "-lock";
  unlink(temporary.c_str());
  int fd = open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0444);
  if (fd < 0)
    return false;
  char text[16];
  int length = snprintf(text, sizeof text, "%10ld\n", static_cast<long>(pid));
  bool written = write(fd, text, static_cast<size_t>(length)) == length;
  close(fd);
  bool claimed = written && link(temporary.c_str(), lock_path(display).c_str()) == 0;
  unlink(temporary.c_str());
  return claimed;
}

void release_display(int display, pid_t pid) {
  if (lock_owner(display) == pid)
    unlink(lock_path(display).c_str());
}

// Claims `display` for a new Xvfb and starts it there: its pid once it accepts clients (it then
// writes its number to a pipe), else -1 with the number released.
pid_t start_xvfb_on(int display, const char *screen) {
  int go[2], ready[2];
  if (pipe(go) != 0)
    return -1;
  if (pipe(ready) != 0) {
    close(go[0]);
    close(go[1]);
    return -1;
  }
  // Made before the fork: the child of a threaded process only makes plain system calls.
  std::string name = ":" + std::to_string(display), fd = std::to_string(ready[1]);
  pid_t pid = fork();
  if (pid == 0) {
    close(go[1]);
    close(ready[0]);
    // Only once the number is ours: the lock names this very process.
    char byte = 0;
    if (read(go[0], &byte, 1) != 1)
      _exit(127);
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    // -noreset: by default the server starts itself over when its last client leaves, and a game
    // that connects during that start-over can wait for its reply for ever (tests run games one
    // after another); the start-over would also drop a layout a test has put in force.
    execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
           "-noreset", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(go[0]);
  close(ready[1]);
  if (pid < 0 || !claim_display(display, pid)) {
    close(go[1]); // the child ends unstarted
    close(ready[0]);
    if (pid > 0)
      waitpid(pid, nullptr, 0);
    return -1;
  }
  char byte = 1;
  bool told = write(go[1], &byte, 1) == 1;
  close(go[1]);
  std::string number;
  auto deadline = Clock::now() + std::chrono::seconds(20);
  while (told && Clock::now() < deadline && number.find('\n') == std::string::npos) {
    struct pollfd p = {ready[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0)
      continue;
    char c[16];
    ssize_t n = read(ready[0], c, sizeof c);
    if (n <= 0)
      break; // it ended: the number was another server's after all
    number.append(c, static_cast<size_t>(n));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos || std::atoi(number.c_str()) != display) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    release_display(display, pid);
    return -1;
  }
  return pid;
}

} // namespace

XServer start_xvfb(const char *screen) {
  // Each server has a number of its own, claimed with X's lock file: Xvfb choosing one itself
  // (-displayfd alone) takes no lock and only sees the servers of its own network namespace, so
  // tests in namespaces of their own all took display 0, compiled their keymaps into the one file
  // of that number (/var/lib/xkb/server-0.xkm) and now and then one failed to start. The first
  // number tried depends on the process, so that suites side by side rarely meet.
  XServer x;
  int first = static_cast<int>(getpid() % TEST_DISPLAYS);
  for (int i = 0; i < DISPLAY_TRIES && x.pid < 0; i++) {
    int display = FIRST_TEST_DISPLAY + (first + i) % TEST_DISPLAYS;
    if (lock_owner(display) >= 0)
      continue;
    pid_t pid = start_xvfb_on(display, screen);
    if (pid > 0) {
      x.pid = pid;
      x.display = display;
    }
  }
  if (x.pid < 0)
    return x;
  // A client must get through before a test starts the game against it.
  for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
    int status = -1;
    run_tool({"xdotool", "getdisplaygeometry"}, x, &status);
    if (status == 0)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return x;
}

void stop_xvfb(XServer &x) {
  if (x.pid > 0) {
    kill(x.pid, SIGTERM);
    int raw = 0;
    waitpid(x.pid, &raw, 0);
    release_display(x.display, x.pid);
  }
  x.pid = -1;
}

// Clears no_xmessage because the tools are found through the real PATH. A tool that outlasts ten
// seconds is killed, and `status` then receives 128 + 9 = 137; the last kill_child closes the
// pipes in either case.
std::string run_tool(const std::vector<std::string> &argv, const XServer &x, int *status) {
  SpawnOptions o;
  o.no_xmessage = false;
  o.env.push_back("DISPLAY=" + x.name());
  Child c = spawn_child(argv, o);
  int s = wait_child(c, 10000);
  if (s < 0)
    kill_child(c);
  if (status)
    *status = c.status;
  kill_child(c);
  return c.out;
}

// The anchors demand the whole title, but xdotool reads `title` as a regular expression, so
// special characters in it act as such. With several matches the first id listed is taken.
std::string find_window(const XServer &x, const std::string &title, int ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < deadline) {
    std::string out = run_tool({"xdotool", "search", "--name", "^" + title + "$"}, x);
    std::istringstream lines(out);
    std::string id;
    if (std::getline(lines, id) && !id.empty())
      return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

std::string start_game_window(Child &c, const std::function<Child()> &start, const XServer &x,
                              const std::vector<std::string> &taken, int ms) {
  c = start();
  bool restarted = false;
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < deadline) {
    std::istringstream ids(run_tool({"xdotool", "search", "--name", std::string("^") + GRUBO_WINDOW_TITLE + "$"}, x));
    for (std::string id; std::getline(ids, id);)
      if (!id.empty() && std::find(taken.begin(), taken.end(), id) == taken.end())
        return id;
    if (wait_child(c, 0) >= 0) {
      if (!could_not_open_display(c) || restarted)
        break;
      restarted = true;
      kill_child(c);
      c = start();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  drain(c);
  return "";
}

// A game that has already ended is handled too: the press finds no window and wait_child returns
// the stored status.
int leave_with_escape(const XServer &x, const std::string &window, Child &c, int ms) {
  for (int press = 0; press < 3; press++) {
    press_key(x, window, "Escape", 200);
    int status = wait_child(c, ms);
    if (status >= 0)
      return status;
  }
  return -1;
}

// Without a window argument xdotool sends the key to whatever has the focus, so the focus must be
// set first, and --sync waits until it is.
void press_key(const XServer &x, const std::string &window, const std::string &keyname, int hold_ms) {
  run_tool({"xdotool", "windowfocus", "--sync", window}, x);
  run_tool({"xdotool", "keydown", keyname}, x);
  std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
  run_tool({"xdotool", "keyup", keyname}, x);
}

bool grab_window(const XServer &x, const std::string &window, WindowImage &image) {
  std::string dump = run_tool({"xwd", "-silent", "-id", window}, x);
  if (dump.size() < 100)
    return false;
  // The header fields are read high byte first, whatever the byte order of the pixels. The last
  // field used ends at byte 80, within the 100 checked above.
  auto be32 = [&](size_t at) {
    const auto *b = reinterpret_cast<const unsigned char *>(dump.data() + at);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
  };
  uint32_t header_size = be32(0), format = be32(8), width = be32(16), height = be32(20), byte_order = be32(28);
  uint32_t bits_per_pixel = be32(44), bytes_per_line = be32(48), ncolors = be32(76);
  if (format != 2 || bits_per_pixel != 32)
    return false;
  // Pixels follow the header and a colour table of 12 bytes an entry: a 160-byte header with 256
  // colours puts them at 160 + 3072 = 3232.
  size_t data = header_size + static_cast<size_t>(ncolors) * 12;
  if (dump.size() < data + static_cast<size_t>(bytes_per_line) * height)
    return false;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(static_cast<size_t>(width) * height, 0);
  for (uint32_t py = 0; py < height; py++)
    for (uint32_t px = 0; px < width; px++) {
      const auto *b = reinterpret_cast<const unsigned char *>(dump.data() + data + py * bytes_per_line + px * 4);
      // Both layouts give 0xRRGGBB: the bytes 33 22 11 00 in order 0, or 00 11 22 33 otherwise,
      // become 0x112233. Rows advance by bytes_per_line, which may include padding beyond width *
      // 4.
      uint32_t v = byte_order == 0 ? (uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16))
                                   : ((uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]});
      image.pixels[static_cast<size_t>(py) * width + px] = v & 0xFFFFFF;
    }
  return true;
}

// mkdtemp fills in the X's in place, hence the writable, zero-terminated copy. The result is empty
// when no directory could be made.
std::string scratch_dir(const std::string &prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  char *made = mkdtemp(buffer.data());
  return made ? std::string(made) : std::string();
}

std::string make_game_folder(bool with_program) {
  std::string dir = scratch_dir("grubo-e2e");
  fs::path run = GRUBO_RUN_DIR;
  for (const auto &entry : fs::directory_iterator(run)) {
    std::string name = entry.path().filename().string();
    fs::path to = fs::path(dir) / name;
    if (name == "lev" || name == "sound") {
      fs::create_directory_symlink(entry.path(), to); // large and never changed by a test
    } else if (entry.is_directory()) {
      fs::copy(entry.path(), to, fs::copy_options::recursive);
    } else if (name == "Grubo!") {
      if (with_program)
        fs::copy_file(entry.path(), to); // a copy, so the program's own folder is this one
    } else if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), to);
    }
  }
  turn_upnp_off(dir + "/Grubo!.cfg");
  return dir;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

void put_settings_first(const std::string &folder, const std::string &lines) {
  std::string path = folder + "/Grubo!.cfg";
  std::string rest = read_file(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "[grubo!]\n" << lines << "\n" << rest;
}

std::vector<int> screenshot_frames(const std::string &folder) {
  std::vector<int> frames;
  std::regex name("screen-([0-9]+)\\.bmp");
  std::error_code e;
  for (const auto &entry : fs::directory_iterator(folder, e)) {
    std::smatch m;
    std::string f = entry.path().filename().string();
    if (std::regex_match(f, m, name))
      frames.push_back(std::stoi(m[1]));
  }
  std::sort(frames.begin(), frames.end());
  return frames;
}

void set_player_name(const std::string &folder, const std::string &name) {
  std::string path = folder + "/Player.cfg";
  std::string text = std::regex_replace(read_file(path), std::regex("PlayerName=[^\r\n]*"), "PlayerName=" + name);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool turn_upnp_off(const std::string &path) {
  if (access(path.c_str(), R_OK) != 0)
    return false;
  std::string text = read_file(path);
  bool found = false;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos)
      end = text.size();
    if (text.compare(at, 5, "UPnP=") == 0) {
      text.replace(at + 5, end - at - 5, "0");
      end = at + 6;
      found = true;
    }
    at = text.find('\n', end);
    at = at == std::string::npos ? text.size() : at + 1;
  }
  if (!found)
    text = "[grubo!]\nUPnP=0\n" + text;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// remove_all deletes a symbolic link and not its target, so the linked level and sound folders
// survive. An empty path, as from a failed scratch_dir, does nothing.
void remove_folder(const std::string &path) {
  std::error_code ignored;
  if (!path.empty())
    fs::remove_all(path, ignored);
}

// Drops one final line break at most: "a\nb\n" gives "b", "a\n\n" gives an empty line, and text
// without a break comes back whole.
std::string last_line(const std::string &out) {
  std::string text = out;
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  size_t at = text.rfind('\n');
  return at == std::string::npos ? text : text.substr(at + 1);
}

std::string reason_line(const std::string &err) {
  std::string found;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(GAME_REASON_PREFIX, 0) == 0)
      found = line;
  return found;
}

// Keeps the break before the last line: "a\nb\n" gives "a\n", and a single line gives "". Followed
// by last_line's result, it rebuilds the text without its final break.
std::string all_but_last_line(const std::string &out) {
  std::string text = out;
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  size_t at = text.rfind('\n');
  return at == std::string::npos ? "" : text.substr(0, at + 1);
}
