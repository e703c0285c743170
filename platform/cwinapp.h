#pragma once

#include <string>

#include "platform/clipboard_limit.h"
#include "platform/cstring.h"
#include "platform/cwnd.h"
#include "platform/win_types.h"
#include "settings/settings_store.h"

// The application object. Exactly one exists; the layer's main finds it and
// calls InitInstance, and the process ends when InitInstance returns.
class CWinApp {
public:
    CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    virtual BOOL InitInstance();

    // The bare profile file name the profile operations work on; until this
    // names another, the file is named after the running executable.
    void SetProfileName(std::string fileName);

    // What the windows remember, in the profile file so named.
    const zorvan::SettingsStore& Settings() const { return m_settings; }

    // An icon of the application's resources, by its id.
    HICON LoadIcon(UINT id) const;

private:
    zorvan::SettingsStore m_settings;
};

CWinApp* AfxGetApp();

namespace zorvan {

// The clipboard's text as 8-bit text, for auto paste; false when it holds
// none, or one of more than LongestClipboardText UTF-16 units, which is
// refused before it is converted, or when another program holding it does
// not hand it over within half a second.
BOOL ReadClipboardText(CString& text);

}  // namespace zorvan
