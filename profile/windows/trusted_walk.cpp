#include "profile/windows/trusted_walk.h"

#include <cstddef>
#include <memory>
#include <string_view>

#include <windows.h>

#include <aclapi.h>

namespace zorvan {
namespace {

// The path in the system's own namespace ("\\?\C:\...", "\\?\UNC\server\share\..."),
// where no name is changed on the way, and where its root ends.
struct RootedPath {
    std::wstring path;
    std::size_t rootLength = 0;
};

std::optional<RootedPath> FullPath(const std::wstring& path) {
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return std::nullopt;
    }
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) {
        return std::nullopt;
    }
    full.resize(written);
    constexpr std::wstring_view Namespace = L"\\\\?\\";
    constexpr std::wstring_view Share = L"\\\\?\\UNC\\";
    if (!full.starts_with(Namespace)) {
        if (full.starts_with(L"\\\\")) {
            full = std::wstring(Share) + full.substr(2);
        } else {
            full.insert(0, Namespace);
        }
    }
    if (full.size() >= Namespace.size() + 3 && full[Namespace.size() + 1] == L':' &&
        full[Namespace.size() + 2] == L'\\') {
        return RootedPath{full, Namespace.size() + 3};
    }
    // \\?\UNC\server\share\ is the root of a path on a share.
    const std::size_t share = full.starts_with(Share) ? full.find(L'\\', Share.size()) : std::wstring::npos;
    const std::size_t end = share == std::wstring::npos ? share : full.find(L'\\', share + 1);
    if (end == std::wstring::npos) {
        return std::nullopt;  // a device, or a share without a folder: no profile file lies there
    }
    return RootedPath{full, end + 1};
}

// Opened to be looked at only. What is held is shared for all but
// deletion, so that it cannot be renamed or removed meanwhile, and files
// can still be made and renamed in a folder held; a folder that holds a
// file cannot become a junction where it stands.
constexpr DWORD LookAccess = READ_CONTROL | FILE_READ_ATTRIBUTES;

UniqueHandle Look(const std::wstring& path, bool followLink) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return UniqueHandle(::CreateFileW(path.c_str(), LookAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, flags, nullptr));
}

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

struct Owner {
    PSID sid = nullptr;
    std::unique_ptr<void, decltype(&::LocalFree)> descriptor{nullptr, ::LocalFree};
};

std::optional<Owner> OwnerOf(HANDLE handle) {
    Owner owner;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner.sid, nullptr, nullptr, nullptr,
                          &descriptor) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    owner.descriptor.reset(descriptor);
    return owner;
}

// The owner rule: a link is followed where its owner could have written
// its target anyway.
bool MayFollow(HANDLE link, HANDLE target) {
    const std::optional<Owner> linkOwner = OwnerOf(link);
    const std::optional<Owner> targetOwner = OwnerOf(target);
    if (!linkOwner || !targetOwner) {
        return false;
    }
    return ::EqualSid(linkOwner->sid, targetOwner->sid) || ::IsWellKnownSid(linkOwner->sid, WinLocalSystemSid) ||
           ::IsWellKnownSid(linkOwner->sid, WinBuiltinAdministratorsSid);
}

std::optional<FILE_ATTRIBUTE_TAG_INFO> AttributesOf(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) {
        return std::nullopt;
    }
    return info;
}

// A reparse point that stands for another name: a symbolic link or a
// junction. Other kinds (a file kept in the cloud, say) are the file
// itself.
bool IsLink(const FILE_ATTRIBUTE_TAG_INFO& info) {
    return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(info.ReparseTag);
}

std::optional<std::wstring> RealPathOf(HANDLE handle) {
    const DWORD length = ::GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) {
        return std::nullopt;
    }
    std::wstring path(length, L'\0');
    const DWORD written =
        ::GetFinalPathNameByHandleW(handle, path.data(), length, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (written == 0 || written >= length) {
        return std::nullopt;
    }
    path.resize(written);
    return path;
}

// Keeps a folder on the way held. A file may only end the way, and is let
// go: a write replaces it, which Windows refuses while it is open.
bool Hold(WalkEnd& end, UniqueHandle object, DWORD attributes, bool last) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        end.held.push_back(std::move(object));
        return true;
    }
    return last;
}

// Where the last part of the way is missing, or a link to nowhere (which
// names itself), the way ends there, at a file that does not exist yet;
// anywhere else a part that cannot be opened ends the walk with nothing.
std::optional<WalkEnd> EndAtNothing(WalkEnd& end, const std::wstring& candidate, bool last) {
    if (last && IsMissing(::GetLastError())) {
        end.path = candidate;
        return std::move(end);
    }
    return std::nullopt;
}

}  // namespace

std::optional<WalkEnd> WalkTrusted(const std::wstring& path) {
    const std::optional<RootedPath> full = FullPath(path);
    if (!full) {
        return std::nullopt;
    }
    WalkEnd end;
    end.path = full->path.substr(0, full->rootLength);
    const std::wstring_view rest = std::wstring_view(full->path).substr(full->rootLength);
    for (std::size_t start = 0; start < rest.size();) {
        const std::size_t stop = std::min(rest.find(L'\\', start), rest.size());
        const bool last = stop >= rest.size() || rest.find_first_not_of(L'\\', stop) == std::wstring_view::npos;
        const std::wstring_view part = rest.substr(start, stop - start);
        start = stop + 1;
        if (part.empty()) {
            continue;
        }
        if (!end.path.ends_with(L'\\')) {
            end.path += L'\\';
        }
        const std::wstring candidate = end.path + std::wstring(part);
        UniqueHandle object = Look(candidate, false);
        if (!object.Valid()) {
            return EndAtNothing(end, candidate, last);
        }
        const std::optional<FILE_ATTRIBUTE_TAG_INFO> info = AttributesOf(object.Get());
        if (!info) {
            return std::nullopt;
        }
        if (IsLink(*info)) {
            UniqueHandle target = Look(candidate, true);
            if (!target.Valid()) {
                return EndAtNothing(end, candidate, last);
            }
            std::optional<std::wstring> real =
                MayFollow(object.Get(), target.Get()) ? RealPathOf(target.Get()) : std::nullopt;
            const std::optional<FILE_ATTRIBUTE_TAG_INFO> targetInfo = AttributesOf(target.Get());
            if (!real || !targetInfo) {
                return std::nullopt;
            }
            end.path = std::move(*real);
            end.held.push_back(std::move(object));
            if (!Hold(end, std::move(target), targetInfo->FileAttributes, last)) {
                return std::nullopt;
            }
        } else {
            end.path = candidate;
            if (!Hold(end, std::move(object), info->FileAttributes, last)) {
                return std::nullopt;
            }
        }
        if (last) {
            end.exists = true;
            return end;
        }
    }
    end.exists = true;  // the root
    return end;
}

}  // namespace zorvan
