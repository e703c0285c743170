#include "platform/cdialog.h"

#include "platform/win32/dialog_run.h"
#include "platform/win32/field_names.h"
#include "platform/win32/window_icon.h"
#include "platform/win32/window_text.h"

// The Win32 side of CDialog: the dialog manager builds the window from the
// template and runs the modal loop; the dialog's messages reach its map
// through zorvan::DialogRun.

namespace zorvan {

BOOL DialogRun::InitDialog(HWND window) {
    dialog.Attach(window);
    // The controls, in template order: the dialog manager creates them in
    // that order, and each new one goes to the end of the Z order.
    for (HWND control = GetWindow(window, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        dialog.m_items.push_back(control);
    }
    SetApplicationIcon(window);
    // An edit field takes as much as the user gives it, not the system's
    // 30000 characters.
    for (std::size_t index = 0; index < dialog.m_items.size(); ++index) {
        if (dialog.m_resource.items[index].controlClass == ControlClass::Edit) {
            SendMessageW(dialog.m_items[index], EM_SETLIMITTEXT, 0, 0);
        }
    }
    NameFieldsByTheirLabels(window, dialog.m_resource.items);
    return dialog.OnInitDialog();
}

bool DialogRun::RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_DESTROY) {  // the controls are still there
        ForgetFieldNames(dialog.GetSafeHwnd(), dialog.m_resource.items);
    }
    const MSG outer = current;
    current = {dialog.GetSafeHwnd(), message, wParam, lParam, 0, {}};
    bool routed = false;
    if (message == WM_COMMAND) {
        // A click, a menu command or an accelerator; a control's other
        // notifications (an edit field's EN_CHANGE) are no commands.
        routed = HIWORD(wParam) <= 1 && dialog.RouteCommand(LOWORD(wParam));
    } else if (message == WM_ACTIVATE || message == WM_ERASEBKGND || message == WM_PAINT || message == WM_DESTROY) {
        const std::optional<BOOL> answer = dialog.RouteMessage(message, LOWORD(wParam));
        routed = answer.has_value();
        result = answer.value_or(0);  // WM_ERASEBKGND's: non-zero when erased
    }
    // A paint handler that drew without the default processing leaves the
    // window painted too, so that the system does not ask again at once;
    // the controls paint themselves.
    if (routed && message == WM_PAINT) {
        RedrawWindow(dialog.GetSafeHwnd(), nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
    }
    current = outer;
    return routed;
}

}  // namespace zorvan

int CDialog::DoModal() {
    zorvan::DialogRun run(*this);
    m_pRun = &run;
    const INT_PTR result =
        zorvan::RunModalDialog(m_resource, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr, run);
    m_pRun = nullptr;
    DetachWindow();
    return static_cast<int>(result);
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::Default() {
    const MSG& message = m_pRun->current;
    return static_cast<BOOL>(zorvan::DefaultProcessing(m_hWnd, message.message, message.wParam, message.lParam));
}

void CDialog::WidenWindow(int numerator, int denominator) {
    if (numerator <= denominator) {
        return;
    }
    for (const HWND control : m_items) {
        RECT bounds{};
        ::GetWindowRect(control, &bounds);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&bounds), 2);
        ::SetWindowPos(control, nullptr, MulDiv(bounds.left, numerator, denominator), bounds.top,
                       MulDiv(bounds.right - bounds.left, numerator, denominator), bounds.bottom - bounds.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT frame{};
    RECT client{};
    ::GetWindowRect(m_hWnd, &frame);
    ::GetClientRect(m_hWnd, &client);
    const int widening = MulDiv(client.right, numerator, denominator) - client.right;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left + widening, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}

int CDialog::GetCheckedRadioButton(int firstId, int lastId) {
    for (int id = firstId; id <= lastId; ++id) {
        if (IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) {
            return id;
        }
    }
    return 0;
}

void DDX_Text(CDataExchange* pDX, UINT id, CString& value) {
    const HWND field = pDX->m_pDlgWnd->GetDlgItem(id);
    if (pDX->m_bSaveAndValidate) {
        value = zorvan::WindowText(field);
    } else {
        zorvan::SetWindowTextUtf8(field, value);
    }
}

void DDX_Check(CDataExchange* pDX, UINT id, int& value) {
    const HWND box = pDX->m_pDlgWnd->GetDlgItem(id);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(SendMessageW(box, BM_GETCHECK, 0, 0));
        return;
    }
    if (value < 0 || value > 2) {
        value = 0;
    }
    // Windows shows 2 on a two-state box as the third, indeterminate state,
    // and the user's next click leaves it for good (wine shows it checked).
    SendMessageW(box, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}
