#include "platform/cwinapp.h"

#include <QString>

#include <optional>

#include "platform/qt/clipboard_text.h"
#include "platform/qt/qt_text.h"

// The image is read where a window shows the icon (qt_icon.h).
HICON CWinApp::LoadIcon(UINT id) const { return HICON{id}; }

BOOL zorvan::ReadClipboardText(CString& text) {
    const std::optional<QString> clipboardText =
        zorvan::ClipboardTextUpTo(QClipboard::Clipboard, zorvan::LongestClipboardText);
    if (!clipboardText) {
        return FALSE;
    }
    text = zorvan::FromQString(*clipboardText);
    return TRUE;
}
