// The lobby status screen: game mode, teamplay, level and the eight player slots.
#pragma once

// Below the slot rows, which end at y = 170, a line the lobby has to say (a client whose server
// has gone); nothing of the rows' layout moves for it.
constexpr int STATUS_NOTICE_X = 10;
constexpr int STATUS_NOTICE_Y = 186;
constexpr int STATUS_SECOND_NOTICE_Y = STATUS_NOTICE_Y + 7; // a second such line, below it

// Draws the status screen into back_buffer (which the lobby has cleared to black), with `notice`
// and `second_notice` below the rows, each unless it is null.
void draw_status_screen(const char *notice = nullptr, const char *second_notice = nullptr);
