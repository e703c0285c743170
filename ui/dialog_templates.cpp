#include "ui/dialog_templates.h"

#include "ui/resource.h"

namespace zorvan {

// The templates are tables, one control a line, as a resource script lays
// them out.
// clang-format off
namespace {

constexpr DWORD Control = WS_CHILD | WS_VISIBLE;

constexpr DialogItemTemplate CalculatorItems[] = {
    {IDC_CHALLENGE, ControlClass::Edit, "", 44, 6, 106, 12, Control | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {IDC_PASSWORD, ControlClass::Edit, "", 44, 23, 106, 12,
     Control | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD},
    {IDC_RESPONSE, ControlClass::Edit, "", 44, 40, 106, 12,
     Control | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY | ES_LOWERCASE},
    {IDOK, ControlClass::Button, "&Compute", 8, 60, 42, 14, Control | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDC_OPTIONS, ControlClass::Button, "&Options", 57, 60, 42, 14, Control | BS_PUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, ControlClass::Button, "E&xit", 106, 60, 42, 14, Control | BS_PUSHBUTTON | WS_TABSTOP},
    {IDC_STATIC, ControlClass::Static, "Challenge", 6, 8, 34, 8, Control | SS_LEFT | WS_GROUP, IDC_CHALLENGE},
    {IDC_STATIC, ControlClass::Static, "Password", 6, 25, 34, 8, Control | SS_LEFT | WS_GROUP, IDC_PASSWORD},
    {IDC_STATIC, ControlClass::Static, "Response", 6, 42, 34, 8, Control | SS_LEFT | WS_GROUP, IDC_RESPONSE},
};

constexpr DialogItemTemplate OptionsItems[] = {
    {IDC_MD4, ControlClass::Button, "MD&4 (S/Key)", 14, 20, 56, 10, Control | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {IDC_MD5, ControlClass::Button, "MD&5 (OPIE)", 80, 20, 56, 10, Control | BS_AUTORADIOBUTTON | WS_TABSTOP},
    {IDC_AUTO_PASTE, ControlClass::Button, "Auto &Paste Challenge", 18, 54, 100, 11,
     Control | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {IDC_AUTO_COPY, ControlClass::Button, "Auto &Copy Response", 18, 68, 100, 10, Control | BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDC_AUTO_DECREMENT, ControlClass::Button, "Auto &Decrement Sequence", 18, 82, 100, 10,
     Control | BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDC_AUTO_CLEAR, ControlClass::Button, "Auto C&lear Password", 18, 96, 100, 10, Control | BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDC_SAVE, ControlClass::Button, "&Save", 5, 122, 32, 14, Control | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDOK, ControlClass::Button, "&Apply", 41, 122, 32, 14, Control | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {IDCANCEL, ControlClass::Button, "Cancel", 77, 122, 32, 14, Control | BS_PUSHBUTTON | WS_TABSTOP},
    {IDC_ABOUT, ControlClass::Button, "A&bout", 113, 122, 32, 14, Control | BS_PUSHBUTTON | WS_TABSTOP},
    {IDC_STATIC, ControlClass::Button, "Algorithm", 6, 6, 136, 28, Control | BS_GROUPBOX},
    {IDC_STATIC, ControlClass::Button, "Preferences", 6, 40, 136, 72, Control | BS_GROUPBOX},
};

}  // namespace

const DialogTemplate CalculatorTemplate = {
    IDD_CALCULATOR, "Zorvan", WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT,
    "MS Sans Serif", 8, 20, 20, 156, 80, CalculatorItems,
};

const DialogTemplate OptionsTemplate = {
    IDD_OPTIONS, "Zorvan Options", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    "MS Sans Serif", 8, 10, 10, 150, 142, OptionsItems,
};
// clang-format on

}  // namespace zorvan
