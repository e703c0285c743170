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
//
// A release writes only through a block this heap handed out and that is
// still held: each block carries a mark in its last word, made of its address
// and a secret, and the wipe clears the mark with the rest. Anything else
// goes to the C library untouched, for its own checks: a block released twice
// (the first release wiped its mark; the key the C library then wrote into
// it, by which it knows a second release, stays for it to find), or a
// pointer into the middle of a block with a size made up in front of it
// (whose mark is not where that size says). Without the mark the wipe would trust the size in front of any
// pointer, and write through it before the C library has looked.

#include <malloc.h>
#include <string.h>
#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The C library's allocator under its own names.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* block);
}

namespace {

constexpr std::size_t WordSize = sizeof(std::size_t);

// How the C library lays out a block: the word in front of it holds the size
// of the whole, that word included, a multiple of two words with three flags
// in its low bits, one of which says the block is mapped on its own. A block
// in the heap may use the first word of the block after it; a mapped one
// holds its size less two words of header.
constexpr std::size_t Flags = 7;
constexpr std::size_t MappedFlag = 2;
constexpr std::size_t Alignment = 2 * WordSize;
constexpr std::size_t LeastSize = 4 * WordSize;

std::uintptr_t AddressOf(const void* block) { return reinterpret_cast<std::uintptr_t>(block); }

// The bytes the block holds as the word in front of it tells them, or 0 when
// that word could not be a block's the C library would release.
std::size_t HeldBytes(const void* block) {
    if (AddressOf(block) % Alignment != 0) {
        return 0;
    }
    std::size_t header;
    std::memcpy(&header, static_cast<const char*>(block) - WordSize, WordSize);
    const std::size_t size = header & ~Flags;
    if (size < LeastSize || size % Alignment != 0 || AddressOf(block) - 2 * WordSize > UINTPTR_MAX - size) {
        return 0;
    }
    return (header & MappedFlag) != 0 ? size - 2 * WordSize : size - WordSize;
}

// Drawn once, before any block is marked; a system without the random
// source still marks its blocks, by their addresses alone.
std::uintptr_t MarkSecret() {
    static const std::uintptr_t secret = [] {
        std::uintptr_t value = 0;
        if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
            value = 0;
        }
        return value;
    }();
    return secret;
}

std::uintptr_t MarkOf(const void* block) { return AddressOf(block) ^ MarkSecret(); }

char* MarkPlace(void* block, std::size_t held) { return static_cast<char*>(block) + held - WordSize; }

// A block just had from the C library, with its mark in its last word; the
// room for it was asked for with the caller's size.
void* Marked(void* block) {
    if (block != nullptr) {
        const std::uintptr_t mark = MarkOf(block);
        std::memcpy(MarkPlace(block, HeldBytes(block)), &mark, WordSize);
    }
    return block;
}

// The bytes of a block this heap handed out and that is still held, mark
// included, or 0 for any other pointer.
std::size_t MarkedBytes(void* block) {
    const std::size_t held = HeldBytes(block);
    if (held == 0) {
        return 0;
    }
    std::uintptr_t mark;
    std::memcpy(&mark, MarkPlace(block, held), WordSize);
    return mark == MarkOf(block) ? held : 0;
}

// What to ask the C library for: the caller's bytes and the mark after them.
// A size that leaves no room for the mark becomes one the C library refuses.
std::size_t WithMark(std::size_t size) {
    std::size_t total;
    return __builtin_add_overflow(size, WordSize, &total) ? SIZE_MAX : total;
}

// Every release passes here, Qt's many small ones at start-up too: the C
// library's explicit_bzero clears a word at a time, and, like SecureWipe, is
// never optimised away.
void WipeAndFree(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    if (const std::size_t held = MarkedBytes(block)) {
        explicit_bzero(block, held);
    }
    __libc_free(block);
}

bool IsPowerOfTwo(std::size_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Blocks of 128 KiB and more are mapped each on its own, and handed back to
// the system as they are released. Left to itself the C library raises that
// bound to the largest mapped block released (up to 32 MiB) and serves later
// large blocks from its heap, which keeps what they took: every activation
// that reads megabytes from the clipboard would leave the calculator larger.
constexpr int LeastMappedBlock = 128 * 1024;

[[gnu::constructor]] void KeepLargeBlocksMapped() { mallopt(M_MMAP_THRESHOLD, LeastMappedBlock); }

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return Marked(__libc_malloc(WithMark(size))); }

// A product that overflows goes to the C library as it is, to be refused.
void* calloc(std::size_t count, std::size_t size) {
    std::size_t total;
    if (__builtin_mul_overflow(count, size, &total)) {
        return __libc_calloc(count, size);
    }
    return Marked(__libc_calloc(1, WithMark(total)));
}

void free(void* block) { WipeAndFree(block); }

// A block that must grow moves to a new one, and the old one is wiped; one
// that is large enough already stays as it is. A pointer this heap did not
// hand out goes to the C library's own realloc, which checks it.
void* realloc(void* block, std::size_t size) {
    if (block == nullptr) {
        return malloc(size);
    }
    if (size == 0) {
        WipeAndFree(block);
        return nullptr;
    }
    const std::size_t held = MarkedBytes(block);
    if (held == 0) {
        return __libc_realloc(block, size);
    }
    if (size <= held - WordSize) {
        return block;
    }
    void* grown = malloc(size);
    if (grown == nullptr) {
        return nullptr;
    }
    std::memcpy(grown, block, held - WordSize);
    WipeAndFree(block);
    return grown;
}

// The bytes the caller may use: all the block holds but its mark.
std::size_t malloc_usable_size(void* block) {
    const std::size_t held = block != nullptr ? MarkedBytes(block) : 0;
    return held == 0 ? 0 : held - WordSize;
}

void* memalign(std::size_t alignment, std::size_t size) { return Marked(__libc_memalign(alignment, WithMark(size))); }

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    if (!IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    void* block = memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

void* valloc(std::size_t size) { return Marked(__libc_valloc(WithMark(size))); }

void* pvalloc(std::size_t size) { return Marked(__libc_pvalloc(WithMark(size))); }

}  // extern "C"
