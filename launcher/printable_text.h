// Texts from outside (a game's answer on the network, a recording someone sent) as they are shown:
// only characters that show as themselves, so that no text shows what it is not.
#pragma once

#include <QString>

// `text` with every character that is not printable replaced: control and format characters
// (the bidirectional overrides that turn "lev<RLO>exe.txt" into "levtxt.exe", zero-width ones),
// line and paragraph separators (one makes a row of a list several lines tall), private-use,
// unassigned and surrogate code points each become "?"; a space other than U+0020 becomes a
// plain space.
QString printable_text(const QString &text);
