// The program's side of computer players: seating them as the game starts, their input at each
// exchange, and what the lobby says of them.
#pragma once

// A server installs its start hook (every match); nothing otherwise.
void computer_players_start();
// Seats up to `Bots` computer players of `BotSkill` in the free slots, highest first (the hook);
// each match draws them afresh.
void seat_computer_players();
// The input byte of the computer player in `slot` (the exchange's hook).
int computer_player_input(int slot);
// What the lobby says while it waits, e.g. "3 computer players will join"; "" when none will.
const char *computer_players_notice();
// The same words for `count` computer players (a client learns its server's count); "" for 0.
const char *computer_players_line(int count);
