#pragma once

#include <QClipboard>
#include <QString>

#include <optional>

namespace zorvan {

// The text of the clipboard, or of the primary selection for
// QClipboard::Selection, as Qt hands it over, or nothing when it holds none or
// holds more than `longest` UTF-16 units. Qt's text() converts every byte an
// owner sends before its length can be looked at; this asks Qt for the
// bytes of the type text() would read, and converts them, as text() does,
// only when they are few enough to make a text of that length.
std::optional<QString> ReadQtClipboardText(QClipboard::Mode selection, qsizetype longest);

}  // namespace zorvan
