// The layer's main: what the framework does around InitInstance.

#include "base/process_hardening.h"
#include "platform/cwinapp.h"

// Zorvan reads no command line.
int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
    zorvan::HardenProcess();
    // The application runs its window inside InitInstance and returns FALSE
    // when it closes: the run is over either way.
    AfxGetApp()->InitInstance();
    return 0;
}
