#pragma once

#include <span>
#include <string>
#include <vector>

namespace zorvan::cli {

// The program's arguments after its name, in UTF-8 on every system. On
// Windows they come from the UTF-16 command line, not from main's argv,
// which holds them in the ANSI code page: a seed "ÄZ", Cyrillic or the euro
// sign would otherwise reach the engine as other bytes than on Linux, or as
// question marks.
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);

    std::span<const char* const> Texts() const { return m_pointers; }

private:
    std::vector<std::string> m_texts;
    std::vector<const char*> m_pointers;
};

}  // namespace zorvan::cli
