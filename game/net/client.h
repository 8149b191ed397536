// The client: the join handshake, the game settings the server imposes, the lock-step
// exchange, and the messages the main loop and the chat editor send.
#pragma once

#include "net/protocol.h"

// At most one message from the server per call; NET_NOTHING leaves everything as it is.
void client_process();
// One message (or NET_CLOSED) from the server; an incomplete message is left waiting.
void client_handle_message(int type);
// One exchange (odd frames during play): waits for the InputFrame or Escape, sends the next
// Input; input_table then holds the frame's inputs.
void client_exchange();

void client_send_start_request();
void client_send_quit();
void client_send_input(int input_byte);
// Say with the chat line's 50 bytes (the text, then zeros).
void client_send_say(const char *text);

// Whether the server has gone (closed, broken, spoke an unknown code, or stopped reading).
// The player is told once in the log; the client goes on polling until Escape.
bool client_server_lost();

void client_reset();
