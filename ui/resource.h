#pragma once

#include "platform/win_types.h"

// Resource ids: dialog templates, icons and controls.

inline constexpr UINT IDI_KEY = 2;  // the application's icon
inline constexpr UINT IDD_CALCULATOR = 101;
inline constexpr UINT IDI_LOCK = 106;  // in the resources; no window shows it
inline constexpr UINT IDD_OPTIONS = 107;

// Calculator window.
inline constexpr UINT IDC_CHALLENGE = 1000;
inline constexpr UINT IDC_PASSWORD = 1001;
inline constexpr UINT IDC_RESPONSE = 1002;
inline constexpr UINT IDC_OPTIONS = 1004;

// Options window.
inline constexpr UINT IDC_ABOUT = 1007;
inline constexpr UINT IDC_MD4 = 1008;
inline constexpr UINT IDC_MD5 = 1009;
inline constexpr UINT IDC_AUTO_PASTE = 1010;
inline constexpr UINT IDC_AUTO_COPY = 1011;
inline constexpr UINT IDC_AUTO_DECREMENT = 1012;
inline constexpr UINT IDC_SAVE = 1013;
inline constexpr UINT IDC_AUTO_CLEAR = 1014;
