// The three flags that tie the network to the match loop.
#pragma once

extern int game_started;     // set by F1, StartRequest or GameStart; cleared at each match start
extern int inputs_complete;  // the current exchange has its InputFrame; cleared after each exchange
extern int all_clients_gone; // a dedicated server's last client left during play

void match_flags_reset();
