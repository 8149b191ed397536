// What the network takes from the program for an exchange, and the events it reports back.
#pragma once

#include "core/limits.h"

#include <cstdint>

// What an exchange needs from the program, asked for at the moment it is needed.
struct ExchangeHooks {
  int (*local_input)();                 // the local player's input byte now; null: 0 (a dedicated server has none)
  bool (*give_up)();                    // polled between passes: true ends the wait (the player holds Escape)
  int (*bot_input)(int slot) = nullptr; // a computer player's byte; null: 0
};

// Called by the server as the game starts, before GameStart goes out: the program seats its
// computer players there (server_seat_computer_player). Null (the default): nobody.
void net_set_start_hook(void (*hook)());
void net_run_start_hook();

// Things that happened on the network that the player sees or hears.
enum class NetEventKind {
  ChatLine,         // slot, name and text of a chat line (the host's own line too)
  PlayerQuit,       // slot and name of a player who left or whose connection went
  GameStarted,      // the game has started (F1, StartRequest or GameStart)
  ServerLost,       // the client's server has gone; reported once
  WaitingForPlayer, // slot and name of a player whose input an exchange has waited for too long
  WaitingForServer, // a client's exchange has waited too long for the server's InputFrame
  LanDiscoveryOff,  // the server could not take the UDP port: nobody on the LAN will find it
  Watchers,         // one line, in text, about the watchers: one joined, left, was dropped or refused
};

struct NetEvent {
  NetEventKind kind;
  int slot;                   // 0 to 7; -1 for GameStarted, ServerLost and WaitingForServer
  char name[NAME_BYTES];      // the player's name; empty for GameStarted and ServerLost
  char text[CHAT_TEXT_BYTES]; // the chat line; empty otherwise
};

// Where events go, in the order they happen. Null (the default): nowhere.
void net_set_event_sink(void (*sink)(const NetEvent &event));
// The network's own calls.
void net_report(NetEventKind kind, int slot, const char *name, const char *text);

// The clock the exchange waits are measured by, in milliseconds. Null (the default): the
// program's monotonic clock. Tests and fuzz targets drive waits with a clock of their own.
void net_use_clock(int64_t (*now_ms)());
int64_t net_now_ms();
