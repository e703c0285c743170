#include "base/process_hardening.h"

#include <windows.h>

namespace zorvan {
namespace {

// A crash ends the process at once, before the system's default handler
// would hand it to Windows Error Reporting, which can write the process's
// memory, the pass phrase among it, to a dump file and offer to send it.
LONG WINAPI EndWithoutReport(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

template <typename Policy>
void Mitigate(PROCESS_MITIGATION_POLICY which, Policy policy) {
    SetProcessMitigationPolicy(which, &policy, sizeof policy);
}

}  // namespace

// Each step is the best the system gives: one that an older Windows, or
// wine, does not know fails and leaves the rest in place.
void HardenProcess() noexcept {
    // No error boxes and no report for a crash, where a box would hold the
    // process and its memory for as long as nobody answers it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndWithoutReport);

    // A DLL loaded later comes from System32, never from the current
    // directory or the PATH, where anyone could plant one.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");

    // DEP is always on for a 64-bit process, and the program is linked for
    // ASLR (--nxcompat, --dynamicbase, --high-entropy-va); these extend ASLR
    // to whatever is loaded later, keep the legacy ways of injecting DLLs
    // (AppInit DLLs, window hooks of other programs) out, and take no image
    // from a network share or of low integrity.
    PROCESS_MITIGATION_ASLR_POLICY aslr{};
    aslr.EnableBottomUpRandomization = 1;
    aslr.EnableForceRelocateImages = 1;
    aslr.EnableHighEntropy = 1;
    aslr.DisallowStrippedImages = 1;
    Mitigate(ProcessASLRPolicy, aslr);
    PROCESS_MITIGATION_EXTENSION_POINT_DISABLE_POLICY extensionPoints{};
    extensionPoints.DisableExtensionPoints = 1;
    Mitigate(ProcessExtensionPointDisablePolicy, extensionPoints);
    PROCESS_MITIGATION_IMAGE_LOAD_POLICY imageLoad{};
    imageLoad.NoRemoteImages = 1;
    imageLoad.NoLowMandatoryLabelImages = 1;
    imageLoad.PreferSystem32Images = 1;
    Mitigate(ProcessImageLoadPolicy, imageLoad);
}

}  // namespace zorvan
