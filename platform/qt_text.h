#pragma once

#include <QString>

#include "platform/cstring.h"

// The one place where text crosses between the windows (QString) and the
// rest of Zorvan (8-bit text): in UTF-8, so the bytes typed on the desktop
// are the bytes a terminal would pass.
QString ToQString(const char* text);
CString FromQString(const QString& text);
