#include "platform/win32/window_icon.h"

namespace zorvan {

namespace {

// Resources are listed by name first, then by id from the lowest.
BOOL CALLBACK TakeFirstId(HMODULE /*module*/, LPCWSTR /*type*/, LPWSTR name, LONG_PTR found) {
    if (!IS_INTRESOURCE(name)) {
        return TRUE;
    }
    *reinterpret_cast<LPWSTR*>(found) = name;
    return FALSE;
}

void SetIcon(HWND window, LPCWSTR icon, WPARAM which, int widthMetric, int heightMetric) {
    const HANDLE image = LoadImageW(GetModuleHandleW(nullptr), icon, IMAGE_ICON, GetSystemMetrics(widthMetric),
                                    GetSystemMetrics(heightMetric), LR_SHARED);
    if (image) {
        SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(image));
    }
}

}  // namespace

void SetApplicationIcon(HWND window) {
    LPWSTR icon = nullptr;
    EnumResourceNamesW(nullptr, RT_GROUP_ICON, TakeFirstId, reinterpret_cast<LONG_PTR>(&icon));
    if (icon) {
        SetIcon(window, icon, ICON_BIG, SM_CXICON, SM_CYICON);
        SetIcon(window, icon, ICON_SMALL, SM_CXSMICON, SM_CYSMICON);
    }
}

}  // namespace zorvan
