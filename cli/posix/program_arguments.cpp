#include "cli/program_arguments.h"

namespace zorvan::cli {

// The bytes as given: UTF-8 in a UTF-8 locale, and passed on as they are in
// any other.
ProgramArguments::ProgramArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        m_texts.emplace_back(argv[i]);
    }
    for (const std::string& text : m_texts) {
        m_pointers.push_back(text.c_str());
    }
}

}  // namespace zorvan::cli
