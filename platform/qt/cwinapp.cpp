#include "platform/cwinapp.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

#include <climits>
#include <optional>

#include "platform/clipboard_text.h"
#include "platform/qt_text.h"
#include "profile/module_path.h"

namespace {

CWinApp* theApplication = nullptr;

// The executable's title with ".ini", as the framework names the profile.
std::string ExecutableProfileName() {
    // Room for any path Linux runs a program from: a path cut short would
    // name the profile file after a fragment of it.
    char modulePath[PATH_MAX] = {};
    GetModuleFileNameA(modulePath, sizeof modulePath);
    return zorvan::ProfileFileName(modulePath);
}

}  // namespace

CWinApp::CWinApp() : m_settings(ExecutableProfileName()) { theApplication = this; }

CWinApp::~CWinApp() {
    if (theApplication == this) {
        theApplication = nullptr;
    }
}

CWinApp* AfxGetApp() { return theApplication; }

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::SetProfileName(std::string fileName) { m_settings = zorvan::SettingsStore(std::move(fileName)); }

// Icon resources are PNG images, which Qt reads itself. Told so and no more,
// it reads the image at once; left to guess the format, or to look for a
// plugin that reads it, it reads the MIME database and loads every image
// plugin first.
HICON CWinApp::LoadIcon(UINT id) const {
    QImageReader reader(QStringLiteral(":/icons/%1").arg(id), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

BOOL zorvan::ReadClipboardText(CString& text) {
    const std::optional<QString> clipboardText =
        zorvan::ClipboardTextUpTo(QClipboard::Clipboard, zorvan::LongestClipboardText);
    if (!clipboardText) {
        return FALSE;
    }
    text = zorvan::FromQString(*clipboardText);
    return TRUE;
}
