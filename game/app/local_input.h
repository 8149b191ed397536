// The keys the local player holds. This is the one place the program reads Allegro's key array:
// the control keys into the input byte, Escape, and the keys each frame acts on; everyone else
// is handed what they need as values. (The chat prompt takes typed characters from the keyboard
// buffer, chat_editor.)
#pragma once

// The profile's seven control keys as held now, one bit each (Jump, Fire, Change, Left, Right,
// Up, Down from bit 0); 0 while the chat prompt is open, so the worm gets no controls meanwhile.
// Read when the input exchange asks for it.
int gather_local_input();
// Escape: the player wants out (also ends an exchange wait). On a dedicated server also the
// Escape typed in its terminal, SIGINT and SIGTERM.
bool player_gives_up();

// The keys one frame acts on, read once per frame.
struct FrameKeys {
  bool start;      // F1 held: in the lobby the host starts the game, a client asks the server to
  bool screenshot; // F12 went down since the previous reading: one press, one picture
  bool scoreboard; // Tab held: the scoreboard is drawn over the view
  bool chat;       // the profile's chat key held: it opens the chat prompt
};
FrameKeys read_frame_keys();

// The keys of watching a recording or a live match, read once per frame: each is true in the
// frame its key went down (held keys do not repeat).
struct PlaybackKeys {
  bool pause;           // Space
  bool faster;          // Right
  bool slower;          // Left
  bool restart;         // Home
  bool next_player;     // Page Down
  bool previous_player; // Page Up
  int follow;           // 1 to 8 went down: that slot (0 to 7); -1 none
  int seek_seconds = 0; // Shift with Left or Right: -5 or 5; Ctrl with them: -30 or 30 (not a speed change)
  int kill = 0;         // Up: -1, the previous kill; Down: 1, the next
  bool to_end = false;  // End: to the last frame, or to the live edge of a live match
};
PlaybackKeys read_playback_keys();

// Forgets the keys seen at the previous reading.
void local_input_reset();
