// Heartbeats to the list servers, their challenges, and the reachability the host's log reports.
#include "net/list_heartbeat.h"

#include "core/message_log.h"
#include "core/settings.h"
#include "net/lan.h"
#include "net/list_datagrams.h"
#include "net/upnp.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int64_t NEVER = -(int64_t(1) << 40);

struct Target {
  ListServerName name;
  LanPeer peer;           // network byte order; address 0 when the name was not found
  ListToken token;        // zeros until a challenge came
  int64_t sent_ms;        // the last heartbeat
  int64_t answered_ms;    // the last heartbeat that answered a challenge
  int64_t awaiting_since; // a heartbeat with a token went out and no query has come since; else -1
  bool changed;           // the LAN answer changed since the last heartbeat
  int verdict;            // -1 not known, 0 not reached, 1 reached
  int misses;             // heartbeats with a token in a row that brought no query
};

Target targets[LIST_SERVERS_MAX];
int target_count;
bool started;
uint8_t last_answer[LAN_ANSWER_BYTES];
bool have_last_answer;
int64_t checked_ms = NEVER;
UpnpState upnp_seen = UpnpState::Off; // the router's answer as of the last step
int reported = -1;                    // the verdict last said in the log
char reported_line[160];              // and its words
uint32_t reached_local;               // this side's address towards the list server that reached us
bool to_report;                       // a verdict or the router's answer may have changed since the last report

int (*sender)(const uint8_t *, int, const LanPeer &);

int send_datagram(const uint8_t *data, int length, const LanPeer &to) {
  return sender ? sender(data, length, to) : lan_send(data, length, to);
}

void send_heartbeat(Target &t, int64_t now_ms) {
  uint8_t beat[LIST_HEARTBEAT_BYTES];
  encode_list_heartbeat(settings.Port, t.token, beat);
  send_datagram(beat, LIST_HEARTBEAT_BYTES, t.peer);
  t.sent_ms = now_ms;
  t.changed = false;
  if (!list_token_is_zero(t.token) && t.awaiting_since < 0)
    t.awaiting_since = now_ms;
}

bool same_peer(const LanPeer &a, const LanPeer &b) { return a.address == b.address && a.port == b.port; }

void trim(char *text) {
  char *start = text;
  while (*start && isspace(static_cast<unsigned char>(*start)))
    start++;
  size_t n = strlen(start);
  while (n > 0 && isspace(static_cast<unsigned char>(start[n - 1])))
    n--;
  memmove(text, start, n);
  text[n] = 0;
}

void dotted(uint32_t network_order, char out[16]) {
  struct in_addr a = {network_order};
  inet_ntop(AF_INET, &a, out, 16);
}

void report() {
  if (!to_report)
    return;
  to_report = false;
  int verdict = -1;
  for (int i = 0; i < target_count; i++)
    if (targets[i].verdict > verdict)
      verdict = targets[i].verdict;
  if (verdict < 0)
    return;
  char line[sizeof reported_line];
  UpnpStatus upnp = upnp_status();
  if (verdict == 1) {
    char address[16];
    if (upnp.state == UpnpState::Forwarded && upnp.external_address[0])
      snprintf(address, sizeof address, "%s", upnp.external_address);
    else
      dotted(reached_local, address);
    snprintf(line, sizeof line, "Reachable from the internet at %s:%d", address, settings.Port);
  } else {
    const char *reason = upnp.state == UpnpState::NoRouter  ? "no router answered"
                         : upnp.state == UpnpState::Refused ? "the router refused"
                                                            : "the list server got no answer";
    snprintf(line, sizeof line, "Not reachable from the internet: %s", reason);
  }
  if (verdict == reported && strcmp(line, reported_line) == 0)
    return;
  reported = verdict;
  snprintf(reported_line, sizeof reported_line, "%s", line);
  log_print(line);
}

} // namespace

int parse_list_servers(const char *text, ListServerName *out, int max) {
  int count = 0;
  const char *p = text ? text : "";
  while (*p && count < max) {
    const char *end = strchr(p, ',');
    size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
    char entry[LIST_SERVER_TEXT_BYTES];
    snprintf(entry, sizeof entry, "%.*s", static_cast<int>(length), p);
    p += length + (end ? 1 : 0);
    trim(entry);
    if (!entry[0])
      continue;
    ListServerName &n = out[count++];
    n = ListServerName{};
    n.port = LIST_PORT;
    n.ok = true;
    char *colon = strrchr(entry, ':');
    if (colon) {
      *colon = 0;
      char *digits_end = nullptr;
      long port = strtol(colon + 1, &digits_end, 10);
      if (!colon[1] || *digits_end || port < 1 || port > 65535 || strchr(entry, ':'))
        n.ok = false;
      else
        n.port = static_cast<int>(port);
    }
    trim(entry);
    if (!entry[0] || strlen(entry) >= sizeof n.host)
      n.ok = false;
    snprintf(n.host, sizeof n.host, "%s", entry);
  }
  return count;
}

void list_heartbeat_start() {
  if (started)
    return;
  started = true;
  ListServerName names[LIST_SERVERS_MAX];
  int n = parse_list_servers(settings.ListServer, names, LIST_SERVERS_MAX);
  for (int i = 0; i < n; i++) {
    if (!names[i].ok) {
      log_printf("ListServer: \"%s\" is not HOST or HOST:PORT", names[i].host);
      continue;
    }
    uint32_t address = 0;
    if (net_resolve_ipv4(names[i].host, &address) != 0) {
      log_printf("ListServer: %s not found", names[i].host);
      continue;
    }
    Target &t = targets[target_count++];
    t = Target{};
    t.name = names[i];
    t.peer.address = address;
    t.peer.port = htons(static_cast<uint16_t>(names[i].port));
    t.sent_ms = NEVER;
    t.answered_ms = NEVER;
    t.awaiting_since = -1;
    t.verdict = -1;
  }
}

void list_heartbeat_step(int64_t now_ms) {
  if (target_count == 0 || (!sender && !lan_socket_is_open()))
    return;
  if (now_ms - checked_ms >= LIST_CHANGE_CHECK_MS) {
    checked_ms = now_ms;
    uint8_t answer[LAN_ANSWER_BYTES];
    encode_lan_answer(lan_current_answer(), answer);
    if (have_last_answer && memcmp(answer, last_answer, sizeof answer) != 0)
      for (int i = 0; i < target_count; i++)
        targets[i].changed = true;
    memcpy(last_answer, answer, sizeof answer);
    have_last_answer = true;
  }
  // While the router is being asked, a query that did not come says nothing yet; once it has
  // forwarded the ports, the list servers are asked again soon.
  UpnpState upnp = upnp_status().state;
  bool asking = upnp == UpnpState::Asking;
  if (upnp != upnp_seen && upnp_seen == UpnpState::Asking)
    for (int i = 0; i < target_count; i++)
      targets[i].changed = true;
  if (upnp != upnp_seen)
    to_report = true;
  upnp_seen = upnp;
  int64_t interval_ms = int64_t(settings.ListHeartbeat) * 1000;
  for (int i = 0; i < target_count; i++) {
    Target &t = targets[i];
    if (asking && t.awaiting_since >= 0)
      t.awaiting_since = now_ms;
    if (t.awaiting_since >= 0 && now_ms - t.awaiting_since > LIST_REACH_WAIT_MS) {
      t.awaiting_since = -1;
      t.misses++;
      // One lost query does not undo a reach already shown; two in a row do.
      if (t.verdict != 1 || t.misses >= 2)
        t.verdict = 0;
      to_report = true;
    }
    if (now_ms - t.sent_ms >= interval_ms || (t.changed && now_ms - t.sent_ms >= LIST_CHANGE_HEARTBEAT_MS))
      send_heartbeat(t, now_ms);
  }
  report();
}

bool list_heartbeat_take(const uint8_t *data, int length, const LanPeer &from, int64_t now_ms) {
  ListToken token;
  if (!decode_list_challenge(data, length, token))
    return false;
  for (int i = 0; i < target_count; i++) {
    Target &t = targets[i];
    if (!same_peer(t.peer, from))
      continue;
    t.token = token;
    if (now_ms - t.answered_ms >= LIST_CHALLENGE_ANSWER_MS) {
      t.answered_ms = now_ms;
      send_heartbeat(t, now_ms);
    }
    break;
  }
  return true;
}

void list_heartbeat_saw_query(const LanPeer &from, int64_t) {
  for (int i = 0; i < target_count; i++) {
    Target &t = targets[i];
    if (t.peer.address != from.address)
      continue;
    t.awaiting_since = -1;
    t.misses = 0;
    t.verdict = 1;
    to_report = true;
    uint32_t local = 0;
    if (net_local_address_towards(from.address, &local) == 0)
      reached_local = local;
  }
}

int list_heartbeat_verdict() { return reported; }

void list_heartbeat_use_sender(int (*send)(const uint8_t *, int, const LanPeer &)) { sender = send; }

void list_heartbeat_reset() {
  target_count = 0;
  started = false;
  have_last_answer = false;
  checked_ms = NEVER;
  upnp_seen = UpnpState::Off;
  reported = -1;
  reported_line[0] = 0;
  to_report = false;
  reached_local = 0;
  sender = nullptr;
}
