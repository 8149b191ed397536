// The client: the join handshake, the game settings the server imposes, the lock-step
// exchange, and the messages the main loop and the chat editor send.
#pragma once

#include "net/net_io.h"
#include "net/protocol.h"

// At most one message from the server per call; NET_NOTHING leaves everything as it is.
void client_process();
// One message (or NET_CLOSED) from the server; an incomplete message is left waiting.
void client_handle_message(int type);
// One exchange (odd frames during play): waits for the InputFrame or hooks.give_up, then sends
// hooks.local_input as the Input for the next exchange; input_table then holds the frame's inputs.
// A wait of two seconds is reported once (WaitingForServer).
void client_exchange(const ExchangeHooks &hooks);

void client_send_start_request();
void client_send_quit();
void client_send_input(int input_byte);
// Say with the chat line's 50 bytes (the text, then zeros).
void client_send_say(const char *text);

// Whether the server has gone (closed, broken, spoke an unknown code, or stopped reading).
// Reported once as a ServerLost event; the client goes on polling until Escape.
bool client_server_lost();

void client_reset();
