#include "settings/settings_store.h"

#include <charconv>
#include <optional>
#include <utility>

#include "profile/lock_wait.h"
#include "profile/profile.h"
#include "profile/profile_location.h"

namespace zorvan {

using settings::IntegerKey;
using settings::Section;
using settings::TextKey;

namespace {

// The buffer the profile string is read into: longer values come back cut
// to its size less the terminator.
constexpr std::uint32_t ProfileStringBufferSize = 260;

// The wait the writes of the user action open on this thread share, and
// how many UserAction objects stand for it.
thread_local std::optional<LockWait> tActionWait;
thread_local int tOpenActions = 0;

std::string JoinPath(std::string directory, const std::string& fileName) {
    if (directory.empty()) {
        return fileName;
    }
    if (directory.back() != '/') {
        directory.push_back('/');
    }
    return directory + fileName;
}

}  // namespace

SettingsStore::SettingsStore(std::string fileName, std::string directory)
    : m_fileName(JoinPath(std::move(directory), fileName)) {}

std::int32_t SettingsStore::Read(const IntegerKey& key) const {
    return GetPrivateProfileIntA(Section, key.name, key.defaultValue, m_fileName.c_str());
}

std::string SettingsStore::Read(const TextKey& key) const {
    char buffer[ProfileStringBufferSize];
    GetPrivateProfileStringA(Section, key.name, key.defaultValue, buffer, sizeof buffer, m_fileName.c_str());
    return buffer;
}

bool SettingsStore::Write(const IntegerKey& key, std::int32_t value) const {
    char text[12];  // "-2147483648" and its terminator
    char* const end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return WriteText(key.name, text);
}

bool SettingsStore::Write(const TextKey& key, const char* value) const { return WriteText(key.name, value); }

bool SettingsStore::WriteText(const char* name, const char* value) const {
    if (!tActionWait) {
        return WritePrivateProfileStringA(Section, name, value, m_fileName.c_str());
    }
    return WriteProfileString(Section, name, value, m_fileName.c_str(), *tActionWait);
}

std::string SettingsStore::FilePath() const {
    const std::string path = ProfilePath(m_fileName);
    return path.empty() ? m_fileName : path;
}

UserAction::UserAction() {
    if (tOpenActions++ == 0) {
        tActionWait.emplace();
    }
}

UserAction::~UserAction() {
    if (--tOpenActions == 0) {
        tActionWait.reset();
    }
}

}  // namespace zorvan
