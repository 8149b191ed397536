// Key numbers of the player file, their names, and the translation from a pressed key.
#pragma once

#include "core/key_places.h"

// The player file's key numbers (the older keyboard numbering, 1 to 114; 0 is no key).
inline constexpr int KEY_NUMBER_LIMIT = 115;

// The short name of a key number; "" for 0 and for numbers that have no name.
const char *key_name(int key_number);

// The key codes the translation is given in: the Windows virtual-key codes (13 Enter, 16 Shift,
// 17 Ctrl, 18 Alt stand for two keys each). -1 for a key the table does not know.
enum class KeyQuestion { none, enter, shift, ctrl, alt };
// Which of two keys a code may be, and so which question to ask; none for a code of one key.
KeyQuestion key_question(int virtual_key);
// The key number of a virtual-key code; `second` picks the number pad Enter or the right-hand
// modifier where the code stands for two keys. 0 for a code the table does not know.
int key_number_of(int virtual_key, bool second);

// The virtual-key code of a Qt key (Qt::Key value); `keypad` when the event came from the
// number pad. -1 for a key the table does not name.
int virtual_key_of_qt(int qt_key, bool keypad);

// Keys by their place on the keyboard. An XKB keycode (the Linux input code + 8) names the key
// itself, whatever the layout makes it type, so a key binds to the same number on a German or
// French layout as on an English one. The places are named as on a UK PC keyboard, like the
// key names: the key left of Enter (ISO) is "#", the key right of the left Shift is "\"; on a US
// keyboard the first is its "\" key. The key left of 1 and Print have no number.
// Every key with a number, in keycode order.
const KeycodeRow *keycode_rows(int &count);
// The key number of an XKB keycode; 0 for a key without one.
int key_number_of_keycode(int keycode);
// Whether the native scan codes of this Qt platform's key events are XKB keycodes (0 on
// synthetic events, which then fall back to the key Qt names).
bool scan_codes_are_keycodes(const char *platform_name);
