// Resetting the whole networking subsystem.
#pragma once

// Closes every socket and returns the socket layer, the input table, the match flags, the
// client's state and the event sink to their program-start values.
void net_reset();
