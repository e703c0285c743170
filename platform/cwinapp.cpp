#include "platform/cwinapp.h"

#include <string>

#include "profile/module_path.h"

namespace {

CWinApp* theApplication = nullptr;

// The executable's title with ".ini", as the framework names the profile.
std::string ExecutableProfileName() {
    // Room for any path a program runs from: a path cut short would name
    // the profile file after a fragment of it. Linux's are shorter than
    // PATH_MAX (4096) bytes, Windows' up to 32767 UTF-16 units, each at most
    // three bytes of UTF-8.
    std::string modulePath(3 * 32768, '\0');
    modulePath.resize(GetModuleFileNameA(modulePath.data(), static_cast<std::uint32_t>(modulePath.size())));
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
