#pragma once

#include <QClipboard>
#include <QString>

#include <chrono>
#include <optional>

namespace zorvan {

// The text another program holds on the X clipboard, or on the primary
// selection for QClipboard::Selection, read over an X connection of this
// call's own, so that no transfer goes through Qt's, and within two bounds
// that a hostile or stuck owner cannot move: the text is refused as soon as
// it is known to be longer than `longest` UTF-16 units, before more than
// about three times as many bytes have come, and the owner has `patience` in
// all to hand it over. Nothing when no program owns the selection, its owner
// offers no text, or either bound is passed.
std::optional<QString> ReadX11ClipboardText(QClipboard::Mode selection, qsizetype longest,
                                            std::chrono::milliseconds patience);

}  // namespace zorvan
