#include "platform/win32/modal_dialog.h"

#include <commctrl.h>

#include <vector>

#include "platform/win32/dialog_resource.h"
#include "platform/win32/password_field.h"

namespace zorvan {

namespace {

// Every message of the dialog window goes to its host first, from the
// first message after WM_INITDIALOG to the last: the window is subclassed,
// so that a handler that asks for the default processing gets the dialog
// window's own (DefSubclassProc), as a message map over DefDlgProc does.
LRESULT CALLBACK RoutingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR subclassId,
                                  DWORD_PTR hostData) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, RoutingProcedure, subclassId);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (reinterpret_cast<DialogHost*>(hostData)->RouteMessage(message, wParam, lParam, result)) {
        return result;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    auto* host = reinterpret_cast<DialogHost*>(lParam);
    SetWindowSubclass(window, RoutingProcedure, 0, reinterpret_cast<DWORD_PTR>(host));
    return host->InitDialog(window);
}

}  // namespace

INT_PTR RunModalDialog(const DialogTemplate& dialog, HWND owner, DialogHost& host) {
    RegisterPasswordField();  // the class of the templates' password edits
    const std::vector<WORD> resource = DialogResource(dialog);
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(resource.data()),
                                   owner, DialogProcedure, reinterpret_cast<LPARAM>(&host));
}

LRESULT DefaultProcessing(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace zorvan
