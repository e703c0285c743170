#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvan {

// The engine's texts on the heap, with memory that cannot be had told by the
// result instead of std::bad_alloc.

// Makes `target` a copy of `text`; false, and `target` unchanged, when
// memory for it cannot be had.
bool CopyText(std::string& target, std::string_view text) noexcept;

// Gives `target` room for `capacity` bytes, so that what is then written
// within it allocates nothing; false when memory for it cannot be had.
bool ReserveText(std::string& target, std::size_t capacity) noexcept;

}  // namespace zorvan
