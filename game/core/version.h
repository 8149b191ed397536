// The program's version, as its window title and its recordings show it.
#pragma once

#define GRUBO_VERSION "alpha 60"
#define GRUBO_WINDOW_TITLE "Grubo! " GRUBO_VERSION
