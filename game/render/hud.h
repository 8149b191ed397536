// The heads-up display over the composed frame: bars, texts, name tags, scoreboard, flash.
#pragma once

void draw_hud();
