#include "profile/profile_file.h"

#include <optional>

#include "profile/profile_location.h"
#include "profile/windows/file_contents.h"
#include "profile/windows/file_lock.h"
#include "profile/windows/legacy_places.h"
#include "profile/windows/trusted_walk.h"
#include "profile/windows/wide_text.h"

namespace zorvan {
namespace {

struct SplitPath {
    std::wstring directory;
    std::wstring name;
};

std::optional<SplitPath> Split(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator + 1 == path.size()) {
        return std::nullopt;
    }
    return SplitPath{path.substr(0, separator), path.substr(separator + 1)};
}

// The bytes of the file at the end of a walk; for a bare name whose file
// is not there yet, those of the first legacy copy there is. A legacy
// place that cannot be walked holds no copy: its folder is missing, as the
// VirtualStore folder is where Windows never virtualised a write, or a
// link on the way may not be followed, and what lies there is not read.
std::optional<std::string> ReadWalked(const WalkEnd& file, const std::string& fileName) {
    if (file.exists) {
        return ReadFileContents(file.path);
    }
    for (const std::wstring& legacy : LegacyProfilePaths(fileName)) {
        const std::optional<WalkEnd> copy = WalkTrusted(legacy);
        if (copy && copy->exists) {
            return ReadFileContents(copy->path);
        }
    }
    return std::string();
}

}  // namespace

const std::string_view ProfileLineEnd = "\r\n";

std::optional<std::string> ReadProfileFile(const std::string& fileName) {
    const std::optional<std::wstring> path = WideFromUtf8(ProfilePath(fileName));
    const std::optional<WalkEnd> file = path && !path->empty() ? WalkTrusted(*path) : std::nullopt;
    return file ? ReadWalked(*file, fileName) : std::nullopt;
}

bool RewriteProfileFile(const std::string& fileName, LockWait& wait, const ProfileEdit& edit) {
    // The folder first, where the lock lies beside the file's name, then
    // the file from there, which may be a link into another folder.
    const std::optional<std::wstring> path = WideFromUtf8(ProfilePath(fileName));
    const std::optional<SplitPath> named = path ? Split(*path) : std::nullopt;
    const std::optional<WalkEnd> directory = named ? WalkTrusted(named->directory) : std::nullopt;
    if (!directory || !directory->exists) {
        return false;
    }
    const ScopedFileLock lock(directory->path + L"\\" + named->name + L".lock", wait);
    if (!lock.Held()) {
        return false;
    }
    const std::optional<WalkEnd> file = WalkTrusted(directory->path + L"\\" + named->name);
    const std::optional<SplitPath> place = file ? Split(file->path) : std::nullopt;
    if (!place) {
        return false;
    }
    RemoveLeftoverTemporaries(place->directory, place->name);
    const std::optional<std::string> old = ReadWalked(*file, fileName);
    const std::optional<std::string> bytes = old ? edit(*old) : std::nullopt;
    return bytes && ReplaceFileContents(place->directory, place->name, *bytes);
}

}  // namespace zorvan
