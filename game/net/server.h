// The server: the lobby with its join handshake, starting the game, the lock-step input
// exchange, chat relaying and departures.
#pragma once

#include "net/protocol.h"

// Listens, clears the flags, drops the previous match's clients and seats a playing host in
// slot 0. 0, or -1 when listening failed.
int server_start_match();
// All of a match start but the listening (also for tests and fuzz targets, which need no port).
void server_begin_match();
// Lobby: accepts at most one connection and sends the newcomer the player list, the level name
// and the game settings.
void server_welcome_newcomer();
// The welcome itself, to the client in `newcomer`: PlayerInfo and PlayerWeapons for every seated
// slot, LevelName, GameSettings.
void server_send_welcome(int newcomer);
// The host's F1, at most one message per client, and the exchange once every input is in.
void server_process();
// One message (or NET_CLOSED) from the client in `slot`; an incomplete message is left waiting.
void server_handle_message(int slot, int type);
// One exchange (odd frames during play): waits until the InputFrame went out or Escape is held;
// input_table then holds the frame's inputs.
void server_exchange();

// Per slot: the server holds that slot's input byte for the current exchange.
extern int8_t input_received[MAX_PLAYERS];

// Broadcasts ChatLine for `slot` with the 50 text bytes, shows it in the log and plays the talk
// sound. The host's own chat line goes out through here too.
void server_say(int slot, const char *text);
