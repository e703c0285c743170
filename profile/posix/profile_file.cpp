#include "profile/profile_file.h"

#include "profile/posix/file_contents.h"
#include "profile/posix/file_lock.h"
#include "profile/posix/profile_file_place.h"

namespace zorvan {

const std::string_view ProfileLineEnd = "\n";

std::optional<std::string> ReadProfileFile(const std::string& fileName) {
    // The file is found as a write finds it, so that root reading with a
    // user's HOME follows no link the write would refuse.
    const std::optional<FilePlace> named = ProfileFilePlace(fileName, false);
    const std::optional<FilePlace> file = named ? FindFilePlace(named->directory.Get(), named->name) : std::nullopt;
    return file ? ReadFileContents(*file) : std::nullopt;
}

bool RewriteProfileFile(const std::string& fileName, LockWait& wait, const ProfileEdit& edit) {
    // The way to the file is walked once: to its directory first, where
    // the lock lies beside its name, and then on from the name, which may
    // be a link into another directory. All else is done in the
    // directories found, so that no link put on the way meanwhile can lead
    // root's write elsewhere.
    const std::optional<FilePlace> named = ProfileFilePlace(fileName, true);
    if (!named) {
        return false;
    }
    const ScopedFileLock lock(named->directory.Get(), named->name + ".lock", wait);
    if (!lock.Held()) {
        return false;
    }
    const std::optional<FilePlace> file = FindFilePlace(named->directory.Get(), named->name);
    if (!file) {
        return false;
    }
    RemoveLeftoverTemporaries(*file);
    const std::optional<std::string> old = ReadFileContents(*file);
    const std::optional<std::string> bytes = old ? edit(*old) : std::nullopt;
    return bytes && ReplaceFileContents(*file, *bytes);
}

}  // namespace zorvan
