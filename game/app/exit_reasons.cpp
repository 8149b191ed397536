// Saying why the program ends badly: the reason on standard error, the status, the message box.
#include "app/exit_reasons.h"

#include "core/exit_status.h"
#include "core/message_log.h"
#include "net/sockets.h"

#include <allegro.h>

#include <netdb.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A failed start is reported in two stages: join_failure or host_failure turns the socket layer's
// error numbers into a status and a reason, then join_failed or host_failed passes both to
// fatal_exit. That function reports them and gives the status back unchanged; it does not end the
// process, so the caller has to return the status itself. join_failed and host_failed take no
// error argument but read the socket layer's own record, so they belong straight after the call
// that failed.
int fatal_exit(int status, const char *message, const char *reason_format, ...) {
  set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
  char reason[512];
  if (reason_format) {
    va_list args;
    va_start(args, reason_format);
    vsnprintf(reason, sizeof reason, reason_format, args);
    va_end(args);
  } else {
    // Goes through "%s" so that a percent sign in the message is not taken as a format.
    snprintf(reason, sizeof reason, "%s", message);
    reason[strcspn(reason, "\n")] = 0;
  }
  // Names and addresses come from the command line or the server: no control bytes on a terminal.
  char shown[sizeof reason];
  log_sanitize_for_terminal(reason, shown, sizeof shown);
  fprintf(stderr, "%s%s\n", GAME_REASON_PREFIX, shown);
  fflush(stderr);
  // Only the variable's presence counts: set to an empty value, it still suppresses the box.
  if (!getenv("GRUBO_NO_MESSAGE_BOX"))
    allegro_message("%s", message);
  return status;
}

int join_failure(int error, int lookup, char *reason, int reason_size) {
  // A size of 0 or less becomes 0, with which snprintf writes nothing; the status still comes
  // back.
  const size_t size = reason_size > 0 ? static_cast<size_t>(reason_size) : 0;
  if (lookup == EAI_NONAME || lookup == EAI_NODATA) {
    snprintf(reason, size, "the name was not found");
    return GAME_EXIT_NAME_NOT_FOUND;
  }
  if (lookup == EAI_AGAIN) {
    snprintf(reason, size, "the name could not be looked up (no answer from the name service)");
    return GAME_EXIT_NAME_NOT_FOUND;
  }
  // Any other non-zero look-up result settles the outcome before the switch below; `error` matters
  // here only for EAI_SYSTEM, which means that the cause is in errno.
  if (lookup != 0) {
    snprintf(reason, size, "the name could not be looked up (%s)",
             lookup == EAI_SYSTEM ? strerror(error) : gai_strerror(lookup));
    return GAME_EXIT_NAME_NOT_FOUND;
  }
  switch (error) {
  case ECONNREFUSED:
    snprintf(reason, size, "no game at that address (%s)", strerror(error));
    return GAME_EXIT_REFUSED;
  case ETIMEDOUT:
  case EHOSTUNREACH:
  case ENETUNREACH:
  case EHOSTDOWN:
    snprintf(reason, size, "no answer from that address (%s)", strerror(error));
    return GAME_EXIT_NO_ANSWER;
  default:
    // Error 0 gets words of its own, since strerror(0) would describe a success.
    snprintf(reason, size, "%s", error ? strerror(error) : "the connection could not be made");
    return GAME_EXIT_CANNOT_JOIN;
  }
}

int host_failure(int error, char *reason, int reason_size) {
  const size_t size = reason_size > 0 ? static_cast<size_t>(reason_size) : 0;
  if (error == EADDRINUSE)
    snprintf(reason, size, "TCP port %d is in use by another program (another game on this computer?)", GAME_PORT);
  else
    snprintf(reason, size, "TCP port %d could not be opened (%s)", GAME_PORT,
             error ? strerror(error) : "no reason given");
  return GAME_EXIT_CANNOT_HOST;
}

int join_failed(const char *address) {
  char reason[256];
  int status = join_failure(net_failure_errno(), net_failure_lookup(), reason, sizeof reason);
  return fatal_exit(status, "Error connecting to serv0r\n", "cannot join %s: %s", address, reason);
}

int host_failed() {
  char reason[256];
  int status = host_failure(net_failure_errno(), reason, sizeof reason);
  return fatal_exit(status, "Error spawning serv0r\n", "cannot host a game: %s", reason);
}
