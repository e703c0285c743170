#pragma once

#include <span>

#include "platform/win_geometry.h"

namespace zorvan {

// Where a window of `size` whose outer frame was stored at `stored` opens,
// all in screen pixels: at the stored point while the top edge of its title
// bar lies on the part of one of `availableAreas` that windows may use
// (without panels and docks), however little of it, so that the title bar
// can be taken and the window moved; otherwise where a window with no
// stored position opens, counted from the primary screen's top-left corner,
// as a window stored above, beside or below every screen (on a monitor since
// removed, or under a panel) is out of reach.
CPoint ReachableWindowPosition(CPoint stored, CSize size, std::span<const CRect> availableAreas, CRect primaryScreen);

// The same for the screens attached now; each implementation of the layer
// has its own.
CPoint ReachableWindowPosition(CPoint stored, CSize size);

// Whether the window system tells a program where its windows are: Wayland
// never does, and a position read there means nothing.
bool WindowPositionsKnown();

}  // namespace zorvan
