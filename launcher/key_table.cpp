// The key tables: virtual-key codes to key numbers, key numbers to names, Qt keys to codes.
#include "key_table.h"

#include <Qt>

#include <string_view>

namespace {

// Turns a pressed key into a key number, and a key number into its name, using constant tables and
// no other state. One route goes by place: key_number_of_keycode() takes the keycode directly,
// which needs a platform that scan_codes_are_keycodes() accepts. The other goes by meaning:
// virtual_key_of_qt() gives a virtual-key code, key_question() tells whether that code stands for
// two keys, and key_number_of() takes the answer as its second argument. Contiguous blocks of keys
// are computed and the rest are looked up.
struct CodeRow {
  int virtual_key;
  int number;
};

// Single keys; the ranges (letters, digits, number pad digits, F1 to F12) are computed below.
const CodeRow code_rows[] = {
    {27, 59},  {222, 60}, {189, 61}, {187, 62}, {8, 63},    {9, 64},    {219, 65}, {221, 66}, {186, 68}, {192, 69},
    {220, 70}, {188, 72}, {190, 73}, {191, 74}, {32, 75},   {45, 76},   {46, 77},  {36, 78},  {35, 79},  {33, 80},
    {34, 81},  {37, 82},  {39, 83},  {38, 84},  {40, 85},   {111, 86},  {106, 87}, {109, 88}, {107, 89}, {110, 90},
    {19, 93},  {91, 109}, {92, 110}, {93, 111}, {145, 112}, {144, 113}, {20, 114},
};

struct NameRow {
  int number;
  const char *name;
};

const NameRow name_rows[] = {
    {37, "Numpad-0"},  {38, "Numpad-1"}, {39, "Numpad-2"},  {40, "Numpad-3"}, {41, "Numpad-4"}, {42, "Numpad-5"},
    {43, "Numpad-6"},  {44, "Numpad-7"}, {45, "Numpad-8"},  {46, "Numpad-9"}, {47, "F1"},       {48, "F2"},
    {49, "F3"},        {50, "F4"},       {51, "F5"},        {52, "F6"},       {53, "F7"},       {54, "F8"},
    {55, "F9"},        {56, "F10"},      {57, "F11"},       {58, "F12"},      {59, "ESC"},      {60, "#"},
    {61, "-"},         {62, "="},        {63, "BACKSPACE"}, {64, "TAB"},      {65, "["},        {66, "]"},
    {67, "ENTER"},     {68, ":"},        {69, "'"},         {70, "\\"},       {72, ","},        {73, "."},
    {74, "/"},         {75, "SPACE"},    {76, "INSERT"},    {77, "DEL"},      {78, "HOME"},     {79, "END"},
    {80, "PGUP"},      {81, "PGDN"},     {82, "LEFT"},      {83, "RIGHT"},    {84, "UP"},       {85, "DOWN"},
    {86, "Numpad-/"},  {87, "Numpad-*"}, {88, "Numpad--"},  {89, "Numpad-+"}, {90, "Numpad-."}, {91, "Numpad-ENTER"},
    {93, "PAUSE"},     {103, "L-SHIFT"}, {104, "R-SHIFT"},  {105, "L-CTRL"},  {106, "R-CTRL"},  {107, "L-ALT"},
    {108, "R-ALT"},    {109, "L-WIN"},   {110, "R-WIN"},    {111, "MENU"},    {112, "SCRLOCK"}, {113, "NUMLOCK"},
    {114, "CAPSLOCK"},
};

// Letters and digits name themselves.
const char *const letter_names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
const char *const digit_names[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

struct QtRow {
  int qt_key;
  int virtual_key;
};

// Keys of the main block (and keys that exist once), by the key Qt reports.
const QtRow qt_rows[] = {
    {Qt::Key_Escape, 27},        {Qt::Key_NumberSign, 222}, {Qt::Key_Minus, 189},     {Qt::Key_Equal, 187},
    {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},     {Qt::Key_BracketLeft, 219},
    {Qt::Key_BracketRight, 221}, {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},      {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},        {Qt::Key_Apostrophe, 192}, {Qt::Key_Backslash, 220}, {Qt::Key_Comma, 188},
    {Qt::Key_Period, 190},       {Qt::Key_Slash, 191},      {Qt::Key_Space, 32},      {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},        {Qt::Key_Home, 36},        {Qt::Key_End, 35},        {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},      {Qt::Key_Left, 37},        {Qt::Key_Right, 39},      {Qt::Key_Up, 38},
    {Qt::Key_Down, 40},          {Qt::Key_Pause, 19},       {Qt::Key_Shift, 16},      {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},           {Qt::Key_AltGr, 18},       {Qt::Key_Super_L, 91},    {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},          {Qt::Key_ScrollLock, 145}, {Qt::Key_NumLock, 144},   {Qt::Key_CapsLock, 20},
};

// Number pad keys that differ from their main-block namesakes.
const QtRow qt_keypad_rows[] = {
    {Qt::Key_Slash, 111}, {Qt::Key_Asterisk, 106}, {Qt::Key_Minus, 109},
    {Qt::Key_Plus, 107},  {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, // the decimal key of some layouts
};

} // namespace

// Number 30 is digit_names[3], "3". Numbers without a row, such as 71, 92 and 94 to 102, and those
// out of range give "", so the result is not null and, being static, is not freed.
const char *key_name(int key_number) {
  if (key_number >= 1 && key_number <= 26)
    return letter_names[key_number - 1];
  if (key_number >= 27 && key_number <= 36)
    return digit_names[key_number - 27];
  for (const NameRow &row : name_rows)
    if (row.number == key_number)
      return row.name;
  return "";
}

// key_number_of() switches on this same result, so a code added here needs its pair of numbers
// there too.
KeyQuestion key_question(int virtual_key) {
  switch (virtual_key) {
  case 13:
    return KeyQuestion::enter;
  case 16:
    return KeyQuestion::shift;
  case 17:
    return KeyQuestion::ctrl;
  case 18:
    return KeyQuestion::alt;
  default:
    return KeyQuestion::none;
  }
}

// Each block is shifted to its first number: 65 gives 1, 48 gives 27, 96 gives 37 and 112 gives
// 47. The codes between the number pad digits and F1, 106 to 111, are operators and the decimal
// key, and go to the table.
int key_number_of(int virtual_key, bool second) {
  if (virtual_key >= 65 && virtual_key <= 90)
    return virtual_key - 64;
  if (virtual_key >= 48 && virtual_key <= 57)
    return virtual_key - 21;
  if (virtual_key >= 96 && virtual_key <= 105)
    return virtual_key - 59;
  if (virtual_key >= 112 && virtual_key <= 123)
    return virtual_key - 65;
  switch (key_question(virtual_key)) {
  case KeyQuestion::enter:
    return second ? 91 : 67;
  case KeyQuestion::shift:
    return second ? 104 : 103;
  case KeyQuestion::ctrl:
    return second ? 106 : 105;
  case KeyQuestion::alt:
    return second ? 108 : 107;
  case KeyQuestion::none:
    break;
  }
  for (const CodeRow &row : code_rows)
    if (row.virtual_key == virtual_key)
      return row.number;
  // This also takes the -1 of virtual_key_of_qt(), so the two calls can be chained without a check
  // between them.
  return 0;
}

int virtual_key_of_qt(int qt_key, bool keypad) {
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z)
    return 65 + (qt_key - Qt::Key_A);
  // The digit 7 gives 103 from the number pad and 55 from the main block.
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)
    return (keypad ? 96 : 48) + (qt_key - Qt::Key_0);
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12)
    return 112 + (qt_key - Qt::Key_F1);
  // Has to come before qt_rows, which holds slash, minus, period and comma with their main-block
  // codes: a number pad minus is 109 here but 189 there. Number pad keys missing from this table,
  // such as Enter, fall through; Enter then gives 13, and `second` tells the two apart later.
  if (keypad)
    for (const QtRow &row : qt_keypad_rows)
      if (row.qt_key == qt_key)
        return row.virtual_key;
  for (const QtRow &row : qt_rows)
    if (row.qt_key == qt_key)
      return row.virtual_key;
  return -1;
}

// Hands out the shared table itself, not a copy; count is set to its number of rows.
const KeycodeRow *keycode_rows(int &count) {
  count = KEY_PLACE_COUNT;
  return KEY_PLACES;
}

// No question is needed on this route: both Enters and the left and right modifiers have keycodes
// of their own.
int key_number_of_keycode(int keycode) {
  for (const KeycodeRow &row : KEY_PLACES)
    if (row.keycode == keycode)
      return row.number;
  return 0;
}

bool scan_codes_are_keycodes(const char *platform_name) {
  // A string_view must not be built from a null pointer; a null name counts as "" and gives false.
  // The prefix test also accepts names such as "wayland-egl".
  std::string_view p = platform_name ? platform_name : "";
  return p == "xcb" || p.starts_with("wayland");
}
