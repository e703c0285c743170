#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace zorvan::testing {

// A fresh directory for one test, removed with everything in it afterwards:
// in $TMPDIR or /tmp, or the user's temporary folder on Windows.
class TempDirectory {
public:
    TempDirectory() {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const std::filesystem::path candidate = base / ("zorvan-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
                m_path = candidate.string();
            }
        }
        if (m_path.empty()) {
            throw std::runtime_error("cannot make a temporary directory");
        }
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    ~TempDirectory() {
        std::error_code ignored;
        // A test may have made parts of the tree read-only.
        const auto writable = [&](const std::filesystem::path& path) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                         ignored);
        };
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
            if (!entry.is_symlink(ignored)) {
                writable(entry.path());
            }
        }
        writable(m_path);
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace zorvan::testing
