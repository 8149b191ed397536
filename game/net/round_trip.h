// The kernel's figures for a TCP connection's round trip (TCP_INFO).
#pragma once

struct RoundTrip {
  int rtt_us;     // smoothed round trip
  int rttvar_us;  // its mean deviation
  int min_rtt_us; // the lowest the connection has seen (the connect's own, at first); 0 unknown
  int resent;     // segments the kernel has resent on it so far
};

// 0, or -1 when the socket has no figure yet (or is no TCP socket).
int tcp_round_trip(int socket_fd, RoundTrip &out);
