// grubo-list's command line and signals; the server itself is net/list_server.
#include "app/list_program.h"

#include "net/list_datagrams.h"
#include "net/list_registry.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The command line becomes options, output and signals are set up, and list_server_run then takes
// over, its result being the exit status. SIGINT and SIGTERM merely set stop_requested, which that
// call is given, so no shutdown work happens inside a handler.
volatile sig_atomic_t stop_requested;

void on_stop(int) { stop_requested = 1; }

bool whole_number(const char *text, int low, int high, int &out) {
  if (!text || !*text)
    return false;
  char *end = nullptr;
  errno = 0;
  long v = strtol(text, &end, 10);
  // `*end` rejects trailing characters, as in "80x", and errno a number too large for long; `out`
  // keeps its old value on failure.
  if (errno || *end || v < low || v > high)
    return false;
  out = static_cast<int>(v);
  return true;
}

} // namespace

int list_server_options(int argc, char **argv, ListServerOptions &out, char *why, int why_size) {
  ListServerOptions o = {LIST_PORT, LIST_EXPIRY_MS / 1000};
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
    // As the last argument, "-port" has a null value, which whole_number refuses, so it reaches
    // the error branch.
    if (strcmp(arg, "-port") == 0 && whole_number(value, 1, 65535, o.port)) {
      i++;
    } else if (strcmp(arg, "-expiry") == 0 && whole_number(value, 1, 3600, o.expiry_seconds)) {
      i++;
    } else {
      if (strcmp(arg, "-port") == 0)
        snprintf(why, static_cast<size_t>(why_size), "-port needs a number from 1 to 65535");
      else if (strcmp(arg, "-expiry") == 0)
        snprintf(why, static_cast<size_t>(why_size), "-expiry needs a number of seconds from 1 to 3600");
      else
        snprintf(why, static_cast<size_t>(why_size), "%s is not an option", arg);
      return 2;
    }
  }
  out = o;
  return 0;
}

int list_program(int argc, char **argv) {
  ListServerOptions o;
  char why[160];
  if (list_server_options(argc, argv, o, why, sizeof why) != 0) {
    fprintf(stderr, "grubo-list: %s\nUsage: grubo-list [-port N] [-expiry SECONDS]\n", why);
    return 2;
  }
  // Line buffering makes each line appear as it ends, even when the output is a pipe or a file.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  struct sigaction a = {};
  a.sa_handler = on_stop;
  sigemptyset(&a.sa_mask);
  sigaction(SIGINT, &a, nullptr);
  sigaction(SIGTERM, &a, nullptr);
  // Writing to a connection the other side has closed then fails with EPIPE instead of ending the
  // program.
  signal(SIGPIPE, SIG_IGN);
  stop_requested = 0;
  return list_server_run(o, stop_requested);
}
