#include "platform/placement.h"

#include "settings/settings_keys.h"

namespace zorvan {

namespace {

// Whether the top row of a window of `size` at `topLeft` shares a pixel with
// `area`. The edges are reckoned in 64 bits: a stored point may be any int,
// and the window's far edge then lies beyond the int range.
bool TitleBarLiesOn(const CRect& area, CPoint topLeft, CSize size) {
    const long long left = topLeft.x, top = topLeft.y;
    return left < area.right && area.left < left + size.cx && area.top <= top && top < area.bottom;
}

}  // namespace

CPoint ReachableWindowPosition(CPoint stored, CSize size, std::span<const CRect> availableAreas, CRect primaryScreen) {
    for (const CRect& area : availableAreas) {
        if (TitleBarLiesOn(area, stored, size)) {
            return stored;
        }
    }
    return {primaryScreen.left + settings::X.defaultValue, primaryScreen.top + settings::Y.defaultValue};
}

}  // namespace zorvan
