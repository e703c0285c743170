#pragma once

// The Windows names the windows are written with are Windows' own here:
// every file that sees the window layer sees <windows.h> first, so that its
// A/W macros (MessageBox, SetWindowText, GetWindowText, LoadIcon,
// DefWindowProc) rename the layer's members alike everywhere.

#include <windows.h>

// The id a resource script gives controls nobody names; windows.h leaves it
// to the resource headers.
inline constexpr UINT IDC_STATIC = 0xFFFF;
