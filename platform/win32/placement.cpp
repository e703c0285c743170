#include "platform/placement.h"

#include <vector>

#include "platform/win_types.h"

namespace zorvan {

namespace {

struct Monitors {
    std::vector<CRect> workAreas;
    CRect primary;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC /*dc*/, LPRECT /*bounds*/, LPARAM found) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        auto& monitors = *reinterpret_cast<Monitors*>(found);
        const RECT& work = info.rcWork;
        monitors.workAreas.push_back({work.left, work.top, work.right, work.bottom});
        if (info.dwFlags & MONITORINFOF_PRIMARY) {
            const RECT& whole = info.rcMonitor;
            monitors.primary = {whole.left, whole.top, whole.right, whole.bottom};
        }
    }
    return TRUE;
}

}  // namespace

// The work areas leave out the task bar and the docked desk bands.
CPoint ReachableWindowPosition(CPoint stored, CSize size) {
    Monitors monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return ReachableWindowPosition(stored, size, monitors.workAreas, monitors.primary);
}

bool WindowPositionsKnown() { return true; }

}  // namespace zorvan
