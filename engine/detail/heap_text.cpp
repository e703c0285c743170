#include "engine/detail/heap_text.h"

#include <new>

namespace zorvan {
namespace {

// Runs `change`, which may take memory from the heap; false when it cannot.
template <typename Change>
bool ChangeText(const Change& change) noexcept {
    try {
        change();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

bool CopyText(std::string& target, std::string_view text) noexcept {
    return ChangeText([&] { target.assign(text); });
}

bool ReserveText(std::string& target, std::size_t capacity) noexcept {
    return ChangeText([&] { target.reserve(capacity); });
}

}  // namespace zorvan
