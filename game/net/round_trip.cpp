// Reading TCP_INFO. The kernel's own header: the C library's copy of the record lacks the lowest
// round trip.
#include "net/round_trip.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>

int tcp_round_trip(int socket_fd, RoundTrip &out) {
  if (socket_fd < 0)
    return -1;
  struct tcp_info info = {};
  socklen_t size = sizeof info;
  if (getsockopt(socket_fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || info.tcpi_rtt == 0)
    return -1;
  out.rtt_us = static_cast<int>(info.tcpi_rtt);
  out.rttvar_us = static_cast<int>(info.tcpi_rttvar);
  // An older kernel fills less of the record: no lowest figure then.
  bool has_min = size >= offsetof(tcp_info, tcpi_min_rtt) + sizeof info.tcpi_min_rtt;
  out.min_rtt_us = has_min ? static_cast<int>(info.tcpi_min_rtt) : 0;
  out.resent = static_cast<int>(info.tcpi_total_retrans);
  return 0;
}
