#pragma once
// Keys typed as a person types them, into whatever widget has the focus.
#include <QString>

// `script` is read left to right: "{Name}" is one key (Enter, Tab, Backtab,
// Esc, Backspace, Delete, F2, F4, Up, Down, Left, Right, AltDown), any other
// character is typed as itself (Chinese included). Each key goes to the
// widget that has the focus at that moment, and the events a key posts (keys
// a window sends itself) run before the next key, as between a person's
// keystrokes.
void typeKeys(const QString &script);
