/*
 * Makes a uniquely named directory on construction and deletes its tree on destruction, so tests
 * that each hold one share no files.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace zorvan::testing {

// A fresh directory for one test, removed with everything in it afterwards.
class TempDirectory {
public:
    TempDirectory() {
        const char* base = std::getenv("TMPDIR");
        // An unset, empty or relative TMPDIR falls back to /tmp.
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/zorvan-test-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so pattern holds the real name
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary directory");
        }
        m_path = pattern;
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    ~TempDirectory() {
        std::error_code ignored;
        // A test may have made parts of the tree read-only.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
            // The iterator enters a directory only when it advances, by which time the chmod has
            // made it readable.
            if (entry.is_directory(ignored)) {
                ::chmod(entry.path().c_str(), 0700);
            }
        }
        ::chmod(m_path.c_str(), 0700);
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace zorvan::testing
