#pragma once

#include "platform/cdialog.h"
#include "platform/win32/modal_dialog.h"

namespace zorvan {

// A dialog while DoModal runs it: the host of its window, which hands the
// messages its map takes to the dialog and keeps the one being routed for
// CDialog::Default.
struct DialogRun final : DialogHost {
    explicit DialogRun(CDialog& runDialog) : dialog(runDialog) {}

    BOOL InitDialog(HWND window) override;
    bool RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    CDialog& dialog;
    MSG current{};
};

}  // namespace zorvan
