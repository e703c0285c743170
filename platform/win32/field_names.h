#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/dialog_template.h"

namespace zorvan {

// What a label says of the field it names, to accessibility: its text as
// shown, without the mnemonic marks ("&&" shows one '&'), and its mnemonic
// as the keyboard shortcut, in the system's own form ("Alt+c"); empty when
// the label has none.
struct LabelName {
    std::wstring name;
    std::wstring shortcut;
};
LabelName NameOfLabel(std::wstring_view text);

// The system's accessibility names an edit after the label just before it
// in the Z order; the templates put the labels after their fields, as the
// tab order asks. So each control that a label of `items` names (its buddy,
// of whatever class) is given the label's name and shortcut by annotation,
// for MSAA and UI Automation alike, while the dialog `window` lives.
void NameFieldsByTheirLabels(HWND window, std::span<const DialogItemTemplate> items);
// Before the dialog goes.
void ForgetFieldNames(HWND window, std::span<const DialogItemTemplate> items);

}  // namespace zorvan
