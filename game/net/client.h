// The client: the join handshake, the game settings the server imposes, the lock-step
// exchange, and the messages the main loop and the chat editor send.
#pragma once

#include "net/net_io.h"
#include "net/protocol.h"
#include "net/sockets.h"

// At most one message from the server per call; NET_NOTHING leaves everything as it is.
void client_process();
// One message (or NET_CLOSED) from the server; an incomplete message is left waiting.
void client_handle_message(int type);
// One exchange (odd frames during play): waits for the InputFrame or hooks.give_up, then sends
// hooks.local_input as the Input for the exchange 1 + L later (more than once to raise the lead,
// not at all to lower it); input_table then holds the frame's inputs. A wait of two seconds is
// reported once (WaitingForServer).
void client_exchange(const ExchangeHooks &hooks);

// Leaving the lobby for play: once the server has answered whether it keeps inputs sent ahead
// (net/server_answer.h; or a second has passed), sends the Inputs of the first 1 + L exchanges,
// all 0 (L the lead, net/lead.h; 0 without such an answer: the lock-step exchange alone).
void client_start_sending();
// Whether the last exchange left more complete InputFrames waiting: the client is behind, and runs
// frames without drawing them until it is back at the newest.
bool client_catching_up();
// The lead in inputs, and the connection's round trip in ms (-1 before the kernel has a figure).
int client_lead();
int client_round_trip_ms();
// Tests: where the round trip comes from (null: the kernel's figure for the connection).
void client_use_round_trip(int (*source)(RoundTrip &));

void client_send_start_request();
void client_send_quit();
void client_send_input(int input_byte);
// Say with the chat line's 50 bytes (the text, then zeros).
void client_send_say(const char *text);

// Whether the server has gone (closed, broken, spoke an unknown code, or stopped reading).
// Reported once as a ServerLost event; the client goes on polling until Escape.
bool client_server_lost();

void client_reset();
