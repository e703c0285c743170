#pragma once

#include <QIcon>

#include "platform/win_types.h"

namespace zorvan {

// The image of an icon of the application's resources, for a window to
// show; a null icon for an id the resources have not.
QIcon ToQIcon(HICON icon);

}  // namespace zorvan
