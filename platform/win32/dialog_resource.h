#pragma once

#include <vector>

#include "platform/dialog_template.h"

namespace zorvan {

// The in-memory dialog template the dialog manager builds a dialog from, as
// a resource script's DIALOG statement compiles to (DLGTEMPLATE, its items
// as DLGITEMTEMPLATE): styles, ids, dialog units and the font as `dialog`
// gives them, texts in UTF-16, every item on a 4-byte boundary.
std::vector<WORD> DialogResource(const DialogTemplate& dialog);

}  // namespace zorvan
