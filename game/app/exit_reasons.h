// Why a run ends badly, said three ways: one line on standard error, starting "Grubo!: ", that
// names the reason (the address, the system's words); the exit status of core/exit_status.h;
// and the fixed message in the message box, as players have always seen it.
#pragma once

// Text mode, the reason line (made from `reason_format`; `message` without its line break when
// that is null), then `message` shown with allegro_message unless the environment variable
// GRUBO_NO_MESSAGE_BOX is set (the launcher, which says the reason in a window of its own, sets
// it). Result: `status`.
int fatal_exit(int status, const char *message, const char *reason_format = nullptr, ...)
    __attribute__((format(printf, 3, 4)));

// The exit status and the reason for a join that failed with the socket layer's error number
// and look-up result (net_failure_errno, net_failure_lookup), for example GAME_EXIT_REFUSED and
// "no game at that address (Connection refused)".
int join_failure(int error, int lookup, char *reason, int reason_size);
// The same for a host whose port could not be taken.
int host_failure(int error, char *reason, int reason_size);

// After client_connect failed for `address`, and after server_start_match failed: says why
// (the line "Error connecting to serv0r" or "Error spawning serv0r" first, then the reason) and gives the
// exit status.
int join_failed(const char *address);
int host_failed();
