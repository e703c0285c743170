#pragma once

// The Qt implementation's Windows names: the handful of names and values
// the windows and the layer's shared headers are written with, as
// look-alikes of the real ones (the Windows build takes windows.h's). Only
// what the dialogs and their templates use is here. Shared headers include
// this file as "platform/win_types.h" (platform/CMakeLists.txt says how).

#include <cstdint>

class QWidget;

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;

// A window, or a control of one: its Qt widget.
using HWND = QWidget*;

// An icon of the application's resources, named by its id; its image is
// read where a window takes it (platform/qt/qt_icon.h).
struct HICON {
    UINT resourceId = 0;
};

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

// Command ids of the standard buttons, and the id of controls nobody names.
inline constexpr UINT IDOK = 1;
inline constexpr UINT IDCANCEL = 2;
inline constexpr UINT IDC_STATIC = 0xFFFF;

// Messages a message map can route.
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;

// Activation states passed to OnActivate.
inline constexpr UINT WA_INACTIVE = 0;
inline constexpr UINT WA_ACTIVE = 1;

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;  // on a window; WS_GROUP on a control
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD DS_SETFONT = 0x00000040;
inline constexpr DWORD DS_MODALFRAME = 0x00000080;

// Edit, button and static control styles.
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD SS_LEFT = 0x0000;

// Message box styles and answers.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;

// Window menu commands, and how DeleteMenu names an item.
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT MF_BYCOMMAND = 0x0000;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOZORDER = 0x0004;

// The standard cursor LoadCursor can give.
inline constexpr UINT IDC_WAIT = 32514;

// The standard cursors, and the application-wide cursor (SetCursor returns
// the one it replaces).
struct HCURSOR {
    bool wait = false;
};
HCURSOR LoadCursor(const void* instance, UINT cursorId);
HCURSOR SetCursor(HCURSOR cursor);
