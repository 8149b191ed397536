// Every fixed size of the game, named once; record layouts and wire widths derive from these.
#pragma once

constexpr int MAX_PLAYERS = 8;          // worm slots, and players in a game
constexpr int DEFAULT_GAME_PORT = 2778; // the server's TCP port, and its LAN answers' UDP port
// The tick when LimitFps names none, and the rate at which a recording's length is told.
constexpr int DEFAULT_FRAMES_PER_SECOND = 40;
constexpr int MAX_WEAPON_OBJECTS = 512;   // projectiles alive at once
constexpr int MAX_PARTICLES = 2048;       // particles alive at once
constexpr int MAX_SPECIAL_OBJECTS = 1024; // explosions alive at once
constexpr int MAX_DEFINITIONS = 256;      // entries of each definition table
constexpr int MAX_START_POINTS = 16;      // start points of a level
constexpr int MAX_ROPE_COLORS = 10;       // colours a rope cycles through
constexpr int NAME_CHARS = 20;            // a player's name, without its terminator
constexpr int NAME_BYTES = NAME_CHARS + 1;
constexpr int LEVEL_NAME_CHARS = 20; // a level's directory name, without its terminator
constexpr int MAX_WINDOW_SCALE = 4;  // the largest whole-pixel enlargement of the window
constexpr int LEVEL_NAME_BYTES = LEVEL_NAME_CHARS + 1;
constexpr int WEAPON_SLOTS = 5;     // weapons a worm carries
constexpr int CHAT_TEXT_CHARS = 49; // one chat line, without its terminator
constexpr int CHAT_TEXT_BYTES = CHAT_TEXT_CHARS + 1;
// The level view one player sees, in pixels: what the camera centres on its worm, what the screen's
// view buffer holds, and how far a death's screenshot and an explosion's flash reach.
constexpr int VIEW_W = 320;
constexpr int VIEW_H = 150;
constexpr int NET_BUFFER_BYTES = 1024; // the socket layer's outgoing and incoming buffers
// A connection's unread bytes: room for the longest message (52 bytes) almost five times, so a
// read always has room for the rest of a message whose first bytes are already held.
constexpr int NET_READ_BUFFER_BYTES = 256;
constexpr int MAX_WATCHERS = 256;     // the most MaxWatchers may let watch a server at once
constexpr int MAX_WATCH_DELAY = 3600; // seconds WatchDelay may hold a match back
