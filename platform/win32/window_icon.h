#pragma once

#include "platform/win_types.h"

namespace zorvan {

// Gives the window the application's icon, the one Explorer shows for the
// executable: the icon resource with the lowest id. A dialog of the dialog
// manager's class has none of its own. Without icon resources the window
// keeps the system's.
void SetApplicationIcon(HWND window);

}  // namespace zorvan
