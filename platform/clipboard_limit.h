#pragma once

namespace zorvan {

// The longest clipboard text the windows take, in UTF-16 units: far longer
// than any pass phrase or challenge (a host prints a seed of at most 16
// characters; a seed of tens of thousands still pastes). A longer text is
// refused by its length before it is converted, and on X before it has come
// whole: megabytes of blanks around a challenge would otherwise be
// converted, parsed and pasted on every activation.
inline constexpr int LongestClipboardText = 65536;

}  // namespace zorvan
