// The layer's main: what the framework does around InitInstance.

#include "base/process_hardening.h"
#include "platform/cwinapp.h"

#include <objbase.h>

// Zorvan reads no command line.
int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
    zorvan::HardenProcess();
    // The window thread's apartment, for the whole run: accessibility's
    // services are COM objects (the names the fields take from their labels).
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // The application runs its window inside InitInstance and returns FALSE
    // when it closes: the run is over either way.
    AfxGetApp()->InitInstance();
    return 0;
}
