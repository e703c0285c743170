#pragma once

#include <QString>

#include <optional>

// The clipboard's text on Wayland, or nothing when it holds none or holds
// more than `longest` UTF-16 units. Qt's text() converts every byte an
// owner sends before its length can be looked at; this asks Qt for the
// bytes of the type text() would read, and converts them, as text() does,
// only when they are few enough to make a text of that length. Qt still
// reads the owner's pipe whole: a data device of this program's own could
// not read instead, since weston and wlroots hand the data only to the
// offer they made last, which for this program is always Qt's.
std::optional<QString> ReadWaylandClipboardText(qsizetype longest);
