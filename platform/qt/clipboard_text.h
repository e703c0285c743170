#pragma once

#include <QClipboard>
#include <QString>

#include <optional>

namespace zorvan {

// The longest clipboard text the windows take, in UTF-16 units: far longer
// than any pass phrase or challenge (a host prints a seed of at most 16
// characters; a seed of tens of thousands still pastes). A longer text is
// refused by its length before it is converted, and on X before it has come
// whole: megabytes of blanks around a challenge would otherwise be
// converted, parsed and pasted on every activation.
inline constexpr qsizetype LongestClipboardText = 65536;

// The text of the clipboard, or of the primary selection for
// QClipboard::Selection, for auto paste and for a paste into the password
// field: nothing when it holds none, or one of more than `longest` UTF-16
// units, or when another program holding it does not hand it over within
// half a second. On X another program's text is refused as soon as it is
// known to be too long, before much more of it has come.
std::optional<QString> ClipboardTextUpTo(QClipboard::Mode selection, qsizetype longest);

}  // namespace zorvan
