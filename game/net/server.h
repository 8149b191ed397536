// The server: the lobby with its join handshake, starting the game, the lock-step input
// exchange, chat relaying and departures.
#pragma once

#include "net/net_io.h"
#include "net/protocol.h"

#include <cstdint>

// Listens, starts answering LAN queries (once per run), clears the flags, drops the previous
// match's clients and seats a playing host in slot 0. 0, or -1 when listening failed.
int server_start_match();
// All of a match start but the listening (also for tests and fuzz targets, which need no port).
void server_begin_match();
// Lobby: accepts at most one connection and sends the newcomer the player list, the level name
// and the game settings.
void server_welcome_newcomer();
// The welcome itself, to the client in `newcomer`: PlayerInfo and PlayerWeapons for every seated
// slot, LevelName, GameSettings.
void server_send_welcome(int newcomer);
// One processing pass: answers waiting LAN queries, starts the game when `start_requested` (the host's F1; ignored on a
// dedicated server), handles the departure of every client whose send failed, and at most one
// message per client. It never completes an exchange.
void server_process(bool start_requested = false);
// One message (or NET_CLOSED) from the client in `slot`; an incomplete message is left waiting.
void server_handle_message(int slot, int type);
// One exchange (odd frames during play): a playing host's own byte from hooks.local_input, then
// processing passes until the InputFrame went out or hooks.give_up; input_table then holds the
// frame's inputs. The only place an exchange completes. After two seconds of waiting each missing
// player is reported (WaitingForPlayer, once per wait); a client whose input the wait has lacked
// for InputTimeout seconds, or that stalls the game again and again (net/stalls.h), is dropped as
// if its connection had closed.
void server_exchange(const ExchangeHooks &hooks);
// The server's own bookkeeping back to program start.
void server_reset();

// Seats a computer player in the free `slot` as the game starts (from the start hook), with the
// messages a joining client's name and weapons make: PlayerInfo, PlayerCount, PlayerWeapons, to
// every client. Its input then comes from hooks.bot_input at each exchange. 0, or -1 when the
// slot is taken or the game has started.
int server_seat_computer_player(int slot, int team, const char *name, const int8_t *weapons);

// Per slot: the server holds that slot's input byte for the current exchange.
extern int8_t input_received[MAX_PLAYERS];

// Broadcasts ChatLine for `slot` with the 50 text bytes and reports it as a ChatLine event. The
// host's own chat line goes out through here too.
void server_say(int slot, const char *text);
