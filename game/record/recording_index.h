// Which recordings in the recordings folder this program wrote: the index file there, so that
// KeepRecordings deletes only those, never a file copied in from elsewhere, a link or a folder.
//
// "index.txt", one line per recording, oldest first:
//   DATE TIME NAME        the recording's date ("YYYY-MM-DD HH:MM:SS", as its date line says) and
//                         its file name, escaped as the recording's texts are
// Lines starting with '#' are comments. A line that is not of this form, or names a file that is not
// the game's shape of name, is dropped when the index is next written.
#pragma once

constexpr const char *RECORDING_INDEX_FILE = "index.txt";
// At most this many entries are read; older ones beyond it are forgotten, never deleted.
constexpr int RECORDING_INDEX_ENTRIES = 4096;

// Deletes the oldest recordings of `folder` that the index names (by their recorded date) until
// at most `keep` of them remain, each only while it is still a regular file of this user's (a
// link, a folder or a file another user put there is forgotten, not deleted). Rewrites the index
// with what remains. Result: how many were deleted.
int prune_own_recordings(const char *folder, int keep);
// Adds the recording `name` (a file in `folder`) that began at `date` to the index.
void remember_own_recording(const char *folder, const char *date, const char *name);
