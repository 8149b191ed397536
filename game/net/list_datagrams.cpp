// The heartbeat and challenge datagrams' codec.
#include "net/list_datagrams.h"

#include <cstring>

namespace {

// Packs and checks two fixed-size datagrams that carry a token between a game server and a list
// server. Both start with a magic and a version, and the offsets below serve encoder and decoder
// alike, so a layout change must be made once for both. Decoders check everything before they
// write an output.
constexpr char HEARTBEAT_MAGIC[] = "GRUBO+";
constexpr char CHALLENGE_MAGIC[] = "GRUBO*";
// The arrays also hold a terminating NUL, which is not sent.
constexpr int MAGIC_BYTES = 6;
constexpr int AT_VERSION = 6, AT_PORT = 7, AT_TOKEN = 9, AT_ZEROS = AT_TOKEN + LIST_TOKEN_BYTES;
// The zeros start at 9 + 16 = 25, and 25 + 39 gives 64.
static_assert(LIST_HEARTBEAT_BYTES == AT_ZEROS + 39);
static_assert(LIST_CHALLENGE_BYTES == AT_VERSION + 1 + LIST_TOKEN_BYTES);
static_assert(LIST_CHALLENGE_BYTES <= LIST_HEARTBEAT_BYTES);

} // namespace

bool list_token_is_zero(const ListToken &t) {
  for (uint8_t b : t.bytes)
    if (b)
      return false;
  return true;
}

void encode_list_heartbeat(int tcp_port, const ListToken &token, uint8_t out[LIST_HEARTBEAT_BYTES]) {
  // Clears the tail too, which the decoder requires to be zero.
  memset(out, 0, LIST_HEARTBEAT_BYTES);
  memcpy(out, HEARTBEAT_MAGIC, MAGIC_BYTES);
  out[AT_VERSION] = LIST_VERSION;
  // Low byte first, whatever the host's order: 2780 (0x0ADC) goes out as DC, 0A.
  out[AT_PORT] = static_cast<uint8_t>(tcp_port & 0xFF);
  out[AT_PORT + 1] = static_cast<uint8_t>((tcp_port >> 8) & 0xFF);
  memcpy(out + AT_TOKEN, token.bytes, LIST_TOKEN_BYTES);
}

bool decode_list_heartbeat(const uint8_t *data, int length, int &tcp_port, ListToken &token) {
  // The length is tested before the contents are read, so a short datagram is never read past its
  // end.
  if (!data || length != LIST_HEARTBEAT_BYTES || memcmp(data, HEARTBEAT_MAGIC, MAGIC_BYTES) != 0 ||
      data[AT_VERSION] != LIST_VERSION)
    return false;
  for (int i = AT_ZEROS; i < LIST_HEARTBEAT_BYTES; i++)
    if (data[i])
      return false;
  int port = data[AT_PORT] | (data[AT_PORT + 1] << 8);
  if (port == 0)
    return false;
  tcp_port = port;
  memcpy(token.bytes, data + AT_TOKEN, LIST_TOKEN_BYTES);
  return true;
}

void encode_list_challenge(const ListToken &token, uint8_t out[LIST_CHALLENGE_BYTES]) {
  memcpy(out, CHALLENGE_MAGIC, MAGIC_BYTES);
  out[AT_VERSION] = LIST_VERSION;
  memcpy(out + AT_VERSION + 1, token.bytes, LIST_TOKEN_BYTES);
}

bool decode_list_challenge(const uint8_t *data, int length, ListToken &token) {
  if (!data || length != LIST_CHALLENGE_BYTES || memcmp(data, CHALLENGE_MAGIC, MAGIC_BYTES) != 0 ||
      data[AT_VERSION] != LIST_VERSION)
    return false;
  memcpy(token.bytes, data + AT_VERSION + 1, LIST_TOKEN_BYTES);
  return true;
}
