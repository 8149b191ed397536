// Resetting the whole networking subsystem.
#pragma once

// Closes every socket and returns the socket layer, the input table, the match flags, the chat
// prompt and the client's state to their program-start values.
void net_reset();
