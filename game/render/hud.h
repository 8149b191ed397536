// The heads-up display over the composed frame: bars, texts, name tags, scoreboard, flash.
#pragma once

// The scoreboard is drawn over the rest while `show_scoreboard` (the player holds Tab).
void draw_hud(bool show_scoreboard);
