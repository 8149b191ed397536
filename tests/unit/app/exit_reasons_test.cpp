// Why a join or a host failed, as the exit status and the reason the game says on standard error.
#include "app/exit_reasons.h"

#include "core/exit_status.h"

#include <gtest/gtest.h>

#include <netdb.h>

#include <cerrno>
#include <string>

namespace {

TEST(ExitReasons, AFailedJoinSaysWhyInItsStatusAndItsReason) {
  // `error` is an errno value and `lookup` a getaddrinfo code, where 0 means none. A look-up code
  // decides the status first: EMFILE together with EAI_SYSTEM still counts as a name failure, and
  // errno merely supplies the text in brackets. With no look-up code, errno picks refused, no
  // answer or the general status, and with neither a fixed sentence is used.
  struct Row {
    const char *what;
    int error, lookup;
    int status;
    const char *reason;
  } rows[] = {
      {"refused", ECONNREFUSED, 0, GAME_EXIT_REFUSED, "no game at that address (Connection refused)"},
      {"timed out", ETIMEDOUT, 0, GAME_EXIT_NO_ANSWER, "no answer from that address (Connection timed out)"},
      {"no route to the host", EHOSTUNREACH, 0, GAME_EXIT_NO_ANSWER, "no answer from that address (No route to host)"},
      {"no network", ENETUNREACH, 0, GAME_EXIT_NO_ANSWER, "no answer from that address (Network is unreachable)"},
      {"unknown name", 0, EAI_NONAME, GAME_EXIT_NAME_NOT_FOUND, "the name was not found"},
      {"a name without an IPv4 address", 0, EAI_NODATA, GAME_EXIT_NAME_NOT_FOUND, "the name was not found"},
      {"no name service", 0, EAI_AGAIN, GAME_EXIT_NAME_NOT_FOUND,
       "the name could not be looked up (no answer from the name service)"},
      {"a look-up's system error", EMFILE, EAI_SYSTEM, GAME_EXIT_NAME_NOT_FOUND,
       "the name could not be looked up (Too many open files)"},
      {"anything else", EACCES, 0, GAME_EXIT_CANNOT_JOIN, "Permission denied"},
      {"no reason given", 0, 0, GAME_EXIT_CANNOT_JOIN, "the connection could not be made"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // The buffer is made anew for each row, so a reason left by the row before cannot satisfy the
    // comparison.
    char reason[256] = "";
    EXPECT_EQ(join_failure(r.error, r.lookup, reason, sizeof reason), r.status);
    EXPECT_STREQ(reason, r.reason);
  }
}

TEST(ExitReasons, AHostWhosePortIsTakenSaysSo) {
  char reason[256] = "";
  EXPECT_EQ(host_failure(EADDRINUSE, reason, sizeof reason), GAME_EXIT_CANNOT_HOST);
  EXPECT_STREQ(reason, "TCP port 2778 is in use by another program (another game on this computer?)");
  // Both failures share one status, so only the text tells a taken port from a forbidden one.
  EXPECT_EQ(host_failure(EACCES, reason, sizeof reason), GAME_EXIT_CANNOT_HOST);
  EXPECT_STREQ(reason, "TCP port 2778 could not be opened (Permission denied)");
}

// Every reason has a status of its own, so a script (or the launcher) can tell them apart.
TEST(ExitReasons, EachReasonHasItsOwnStatus) {
  const int statuses[] = {GAME_EXIT_LEFT,           GAME_EXIT_FILES,       GAME_EXIT_USAGE,   GAME_EXIT_DISPLAY,
                          GAME_EXIT_LEVEL,          GAME_EXIT_CANNOT_HOST, GAME_EXIT_REFUSED, GAME_EXIT_NO_ANSWER,
                          GAME_EXIT_NAME_NOT_FOUND, GAME_EXIT_CANNOT_JOIN};
  // k starts behind i, so each pair is compared once: 45 pairs for the ten statuses.
  for (size_t i = 0; i < std::size(statuses); i++)
    for (size_t k = i + 1; k < std::size(statuses); k++)
      EXPECT_NE(statuses[i], statuses[k]) << i << " and " << k;
  // A shell or script reads 0 as success, so leaving the game normally must not look like a
  // failure.
  EXPECT_EQ(GAME_EXIT_LEFT, 0);
  EXPECT_EQ(GAME_EXIT_FILES, 1) << "the status a file error has always had";
}

} // namespace
