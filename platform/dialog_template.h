#pragma once

#include <span>

#include "platform/win_types.h"

namespace zorvan {

// A dialog template as data: what a resource script's DIALOG statement says.
// Positions and sizes are in dialog units of the dialog font.

enum class ControlClass { Button, Edit, Static };

struct DialogItemTemplate {
    UINT id;
    ControlClass controlClass;
    const char* text;
    int x, y, cx, cy;
    DWORD style;
    UINT buddy = 0;  // for a label: the id of the control it names
};

struct DialogTemplate {
    UINT id;
    const char* caption;
    DWORD style;
    const char* fontName;
    int pointSize;
    int x, y, cx, cy;
    std::span<const DialogItemTemplate> items;
};

}  // namespace zorvan
