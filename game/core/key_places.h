// Keys by their place on the keyboard: the XKB keycode (the Linux input code + 8) of each key
// that has a number in the player file. A keycode names the key itself, whatever the layout makes
// it type, so the launcher binds and the game reads a key by its place: the same number on a
// German or French layout as on an English one. Shared by the launcher and the game as data only.
#pragma once

struct KeycodeRow {
  int keycode;
  int number; // the player file's key number
};

// By XKB keycode (Linux input code + 8), as the keys stand on a UK PC keyboard, row by row:
// Escape, 1 to 0, minus (ß on a German layout), equals (´), Backspace, Tab; Q to P, [ (ü), ] (+),
// Enter, left Ctrl; A to L, ; (ö), ' (ä), left Shift, # left of Enter (\ on a US keyboard); Z to M,
// comma, full stop, slash, right Shift; pad *, left Alt, Space, Caps Lock, F1 to F10, Num Lock,
// Scroll Lock; the number pad's 7 8 9 - 4 5 6 + 1 2 3 0 and decimal point; \ right of the left
// Shift (<), F11, F12, pad Enter, right Ctrl, pad /, right Alt (Alt Gr); Home, up, Page Up, left,
// right, End, down, Page Down, Insert, Delete; Pause, left and right Windows, Menu.
inline constexpr KeycodeRow KEY_PLACES[] = {
    {9, 59},    {10, 28},   {11, 29},   {12, 30},  {13, 31},  {14, 32},  {15, 33},   {16, 34},  {17, 35},   {18, 36},
    {19, 27},   {20, 61},   {21, 62},   {22, 63},  {23, 64},  {24, 17},  {25, 23},   {26, 5},   {27, 18},   {28, 20},
    {29, 25},   {30, 21},   {31, 9},    {32, 15},  {33, 16},  {34, 65},  {35, 66},   {36, 67},  {37, 105},  {38, 1},
    {39, 19},   {40, 4},    {41, 6},    {42, 7},   {43, 8},   {44, 10},  {45, 11},   {46, 12},  {47, 68},   {48, 69},
    {50, 103},  {51, 60},   {52, 26},   {53, 24},  {54, 3},   {55, 22},  {56, 2},    {57, 14},  {58, 13},   {59, 72},
    {60, 73},   {61, 74},   {62, 104},  {63, 87},  {64, 107}, {65, 75},  {66, 114},  {67, 47},  {68, 48},   {69, 49},
    {70, 50},   {71, 51},   {72, 52},   {73, 53},  {74, 54},  {75, 55},  {76, 56},   {77, 113}, {78, 112},  {79, 44},
    {80, 45},   {81, 46},   {82, 88},   {83, 41},  {84, 42},  {85, 43},  {86, 89},   {87, 38},  {88, 39},   {89, 40},
    {90, 37},   {91, 90},   {94, 70},   {95, 57},  {96, 58},  {104, 91}, {105, 106}, {106, 86}, {108, 108}, {110, 78},
    {111, 84},  {112, 80},  {113, 82},  {114, 83}, {115, 79}, {116, 85}, {117, 81},  {118, 76}, {119, 77},  {127, 93},
    {133, 109}, {134, 110}, {135, 111},
};
inline constexpr int KEY_PLACE_COUNT = static_cast<int>(sizeof KEY_PLACES / sizeof KEY_PLACES[0]);
