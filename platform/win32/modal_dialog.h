#pragma once

#include "platform/dialog_template.h"

namespace zorvan {

// The side of a modal dialog that takes its messages: the window layer's
// CDialog.
class DialogHost {
public:
    // The window and its controls exist; nothing is shown yet. TRUE lets the
    // dialog manager give the first tab stop the focus.
    virtual BOOL InitDialog(HWND window) = 0;
    // A message for the dialog window; false leaves it to the dialog's own
    // processing, which DefaultProcessing reaches from inside a handler.
    virtual bool RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

protected:
    ~DialogHost() = default;
};

// Builds the dialog from `dialog`, owned by `owner` (or none, a window of
// its own), and runs it until EndDialog ends it: the dialog manager's own
// modal loop, its keyboard (tab order, groups, the default push button,
// Enter, Escape as IDCANCEL) and its close box (IDCANCEL too). The owner
// takes no input meanwhile. Returns the end code; -1 when the window
// cannot be made.
INT_PTR RunModalDialog(const DialogTemplate& dialog, HWND owner, DialogHost& host);

// The dialog's own processing of the message being routed to its host.
LRESULT DefaultProcessing(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace zorvan
