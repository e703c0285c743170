#pragma once

#include <QString>

#include <cstddef>

#include "platform/cstring.h"

namespace zorvan {

// The one place where text crosses between the windows (QString) and the
// rest of Zorvan (8-bit text): in UTF-8, so the bytes typed on the desktop
// are the bytes a terminal would pass.
QString ToQString(const char* text);
CString FromQString(const QString& text);

// The most UTF-8 bytes a text of `units` UTF-16 units converts to: three for
// a unit of the basic plane; a surrogate pair gives four for its two.
constexpr std::size_t LongestUtf8Bytes(qsizetype units) { return 3 * static_cast<std::size_t>(units); }

}  // namespace zorvan
