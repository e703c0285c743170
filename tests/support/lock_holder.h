#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace zorvan::testing {

// Another process that holds the lock on a profile file's lock file, as
// another copy of the program would, for `hold` or until the holder goes.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockPath, std::chrono::milliseconds hold = std::chrono::hours(1));
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder();

    bool Held() const { return m_held; }

private:
    struct Process;
    std::unique_ptr<Process> m_process;
    bool m_held = false;
};

}  // namespace zorvan::testing
