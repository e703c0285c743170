#pragma once

#include <QString>

#include <optional>

// The clipboard's text, for auto paste and for a paste into the password
// field: nothing when it holds none, or one of more than `longest` UTF-16
// units, or when another program holding it does not hand it over within
// half a second. On X another program's text is refused as soon as it is
// known to be too long, before much more of it has come.
std::optional<QString> ClipboardTextUpTo(qsizetype longest);
