#include "platform/cwinapp.h"

#include <climits>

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
