#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/secret_buffer.h"

namespace zorvan {

// The clipboard's text (CF_UNICODETEXT) in UTF-8, for auto paste and for a
// paste into the password field, up to its NUL and in a wiping buffer:
// nothing when it holds none, or one of more than `longest` UTF-16 units,
// which is refused by its length before any of it is converted. A program
// that renders its text only when asked (WM_RENDERFORMAT) is waited for half
// a second at most: the text is read on a thread of its own, and while a
// thread given up on still waits for its owner, the reads meanwhile give up
// at once, so no more than one ever waits.
std::optional<SecretBuffer> ClipboardTextUpTo(std::size_t longest);

// Puts `text` (UTF-8) on the clipboard as CF_UNICODETEXT, for `owner`, with
// the marks that keep it out of clipboard history, out of the cloud
// clipboard and away from the programs that watch the clipboard: what the
// calculator copies is a response, which is as good as a password until it
// is used. The text goes there only with all three marks; false when it
// does not.
bool CopyTextToClipboard(HWND owner, std::string_view text);

}  // namespace zorvan
