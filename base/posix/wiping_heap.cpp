// The C library's heap, with every block wiped as it is released.
//
// The libraries under the calculator's window pass a pasted pass phrase
// through buffers of their own before the password field has it: the X
// connection's reply, the clipboard's bytes, the text Qt makes of them. They
// release those buffers unwiped, where no code of ours can reach them. Linked
// into the program, these definitions stand in for the C library's for the
// whole process, as the C library allows: each forwards to the C library's
// own allocator, and what is released is overwritten first, by whichever
// library releases it.

#include <malloc.h>
#include <string.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

// The C library's allocator under its own names.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* block);
}

namespace {

// Every release passes here, Qt's many small ones at start-up too: the C
// library's explicit_bzero clears a word at a time, and, like SecureWipe, is
// never optimised away.
void WipeAndFree(void* block) noexcept {
    if (block == nullptr)
        return;
    explicit_bzero(block, malloc_usable_size(block));
    __libc_free(block);
}

bool IsPowerOfTwo(std::size_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Blocks of 128 KiB and more are mapped each on its own, and handed back to
// the system as they are released. Left to itself the C library raises that
// bound to the largest mapped block released (up to 32 MiB) and serves later
// large blocks from its heap, which keeps what they took: every activation
// that reads megabytes from the clipboard would leave the calculator larger.
constexpr int kLeastMappedBlock = 128 * 1024;

[[gnu::constructor]] void KeepLargeBlocksMapped() { mallopt(M_MMAP_THRESHOLD, kLeastMappedBlock); }

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) { return __libc_calloc(count, size); }

void free(void* block) { WipeAndFree(block); }

// A block that must grow moves to a new one, and the old one is wiped; one
// that is large enough already stays as it is.
void* realloc(void* block, std::size_t size) {
    if (block == nullptr)
        return __libc_malloc(size);
    if (size == 0) {
        WipeAndFree(block);
        return nullptr;
    }
    const std::size_t held = malloc_usable_size(block);
    if (size <= held)
        return block;
    void* grown = __libc_malloc(size);
    if (grown == nullptr)
        return nullptr;
    std::memcpy(grown, block, held);
    WipeAndFree(block);
    return grown;
}

void* memalign(std::size_t alignment, std::size_t size) { return __libc_memalign(alignment, size); }

void* aligned_alloc(std::size_t alignment, std::size_t size) { return __libc_memalign(alignment, size); }

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    if (!IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0)
        return EINVAL;
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(std::size_t size) { return __libc_valloc(size); }

void* pvalloc(std::size_t size) { return __libc_pvalloc(size); }

}  // extern "C"
