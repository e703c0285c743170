#pragma once

#include <cstdint>
#include <string>

// The profile operations of the application object: each call reads or writes
// one key of the profile file at once; nothing is cached.
class SettingsStore {
public:
    // `fileName` is the bare profile file name; `directory`, when given,
    // replaces the profile directory (for tests).
    explicit SettingsStore(std::string fileName, std::string directory = {});

    std::int32_t GetProfileInt(const char* section, const char* key, std::int32_t defaultValue) const;
    std::string GetProfileString(const char* section, const char* key, const char* defaultValue = "") const;
    bool WriteProfileInt(const char* section, const char* key, std::int32_t value) const;
    bool WriteProfileString(const char* section, const char* key, const char* value) const;

    // The profile file's full path, for telling the user where it is; the
    // bare file name when no profile directory is known.
    std::string FilePath() const;

private:
    std::string m_fileName;  // with the directory prepended when one was given
};

// One user action's writes (a Save, the calculator window's end, a compute),
// from when the object is made until it goes: where another copy holds the
// profile file's lock, they wait for it once between them, 2 s at most in
// all, and once that wait has run out the rest fail at once. An action
// opened while another is open on the thread joins that one. The writes
// of the calling thread alone are part of it; a write outside any action
// waits on its own.
class UserAction {
public:
    UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;
    ~UserAction();
};
