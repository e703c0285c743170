#pragma once

#include <QClipboard>
#include <QString>

#include <optional>

#include "platform/clipboard_limit.h"

namespace zorvan {

// The text of the clipboard, or of the primary selection for
// QClipboard::Selection, for auto paste and for a paste into the password
// field: nothing when it holds none, or one of more than `longest` UTF-16
// units, or when another program holding it does not hand it over within
// half a second. On X another program's text is refused as soon as it is
// known to be too long, before much more of it has come.
std::optional<QString> ClipboardTextUpTo(QClipboard::Mode selection, qsizetype longest);

}  // namespace zorvan
