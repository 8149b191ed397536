// Turning network events into log lines and sounds.
#include "app/net_events.h"

#include "content/game_rules.h"
#include "content/sound_bank.h"
#include "core/message_log.h"
#include "core/settings.h"

// Once net_events_start has installed show_net_event as the sink, network events come out as log
// lines, and chat also as a sound, without the network code having to call the log or the sound
// bank for them.
void show_net_event(const NetEvent &event) {
  switch (event.kind) {
  case NetEventKind::ChatLine:
    // Name and text are arguments, not the format, so a percent sign typed in chat is shown as it
    // is.
    log_printf("%s: %s", event.name, event.text);
    play_sound(rules.TalkSound);
    break;
  case NetEventKind::PlayerQuit:
    log_printf("%s has quit...", event.name);
    break;
  case NetEventKind::ServerLost:
    log_print("Connection to serv0r lost...");
    break;
  case NetEventKind::WaitingForPlayer:
    log_printf("Waiting for %s...", event.name);
    break;
  case NetEventKind::WaitingForServer:
    log_print("Waiting for the serv0r...");
    break;
  case NetEventKind::LanDiscoveryOff:
    log_printf("LAN discovery is off: UDP port %d is taken", settings.Port);
    break;
  case NetEventKind::Watchers:
    log_print(event.text);
    break;
  case NetEventKind::GameStarted:
    break; // the lobby loop sees game_started; nothing to show
  }
}

void net_events_start() { net_set_event_sink(show_net_event); }
