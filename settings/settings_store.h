#pragma once

#include <cstdint>
#include <string>

#include "settings/settings_keys.h"

namespace zorvan {

// The profile operations of the application object: each call reads or writes
// one key of section "Defaults" at once, by its entry in the table of keys,
// so that a key is always read with its own default; nothing is cached.
class SettingsStore {
public:
    // `fileName` is the bare profile file name; `directory`, when given,
    // replaces the profile directory (for tests).
    explicit SettingsStore(std::string fileName, std::string directory = {});

    // The key's value, or its default when the file, the section or the key
    // is missing; a text at most 259 bytes long.
    std::int32_t Read(const settings::IntegerKey& key) const;
    std::string Read(const settings::TextKey& key) const;
    // Whether the key now holds `value`; an integer is written as "%d"
    // writes it.
    bool Write(const settings::IntegerKey& key, std::int32_t value) const;
    bool Write(const settings::TextKey& key, const char* value) const;

    // The profile file's full path, for telling the user where it is; the
    // bare file name when no profile directory is known.
    std::string FilePath() const;

private:
    bool WriteText(const char* name, const char* value) const;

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

}  // namespace zorvan
