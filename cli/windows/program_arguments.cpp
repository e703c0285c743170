#include "cli/program_arguments.h"

// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <shellapi.h>

namespace zorvan::cli {

// The command line split as the C runtime splits it for main, but in
// UTF-16, each argument then converted to UTF-8. A half of a character
// without its other half becomes U+FFFD, as it would on Linux's terminals.
ProgramArguments::ProgramArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide != nullptr && i < count; ++i) {
        const int length = lstrlenW(wide[i]);
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], length, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], length, text.data(), size, nullptr, nullptr);
        m_texts.push_back(std::move(text));
    }
    LocalFree(wide);
    for (const std::string& text : m_texts) {
        m_pointers.push_back(text.c_str());
    }
}

}  // namespace zorvan::cli
