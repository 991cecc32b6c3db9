// The message of the status bar: what the last command said.
#pragma once

// A message in the status bar in place of "Editing:" and the file name
// ("Undo: move 12 Vertices"), until it is cleared or replaced (cut to the
// bar's width).  Cleared, the bar shows the file name again.  Kept in the
// session edited (its status bar).
void ShowStatusMessage(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void ClearStatusMessage();
// The message shown ("" when none).
const char *StatusMessage();
