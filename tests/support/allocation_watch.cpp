#include "tests/support/allocation_watch.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

// Every block carries its size in a header, so that a release can check the
// whole block. The header keeps the block aligned as operator new must.
namespace {

constexpr std::size_t HeaderSize = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

bool g_watching = false;
int g_allocations = 0;
int g_allocationsUntilFailure = -1;  // -1: none fails
bool g_releasedUnclearedBlock = false;

void* Allocate(std::size_t size) {
    if (g_watching) {
        ++g_allocations;
        if (g_allocationsUntilFailure == 0) {
            g_allocationsUntilFailure = -1;
            return nullptr;
        }
        if (g_allocationsUntilFailure > 0) {
            --g_allocationsUntilFailure;
        }
    }
    auto* block = static_cast<unsigned char*>(std::malloc(HeaderSize + size));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    return block + HeaderSize;
}

void* AllocateOrThrow(std::size_t size) {
    if (void* data = Allocate(size)) {
        return data;
    }
    throw std::bad_alloc();
}

void Release(void* data) {
    if (data == nullptr) {
        return;
    }
    auto* block = static_cast<unsigned char*>(data) - HeaderSize;
    if (g_watching) {
        std::size_t size;
        std::memcpy(&size, block, sizeof size);
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            g_releasedUnclearedBlock = g_releasedUnclearedBlock || bytes[i] != 0;
        }
    }
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* data) noexcept { Release(data); }
void operator delete[](void* data) noexcept { Release(data); }
void operator delete(void* data, std::size_t) noexcept { Release(data); }
void operator delete[](void* data, std::size_t) noexcept { Release(data); }
void operator delete(void* data, const std::nothrow_t&) noexcept { Release(data); }
void operator delete[](void* data, const std::nothrow_t&) noexcept { Release(data); }

namespace zorvan::testing {

AllocationWatch::AllocationWatch() {
    g_allocations = 0;
    g_allocationsUntilFailure = -1;
    g_releasedUnclearedBlock = false;
    g_watching = true;
}

AllocationWatch::~AllocationWatch() {
    g_watching = false;
    g_allocationsUntilFailure = -1;
}

void AllocationWatch::FailAllocation(int index) { g_allocationsUntilFailure = index; }

int AllocationWatch::Allocations() const { return g_allocations; }

bool AllocationWatch::ReleasedOnlyClearedBlocks() const { return !g_releasedUnclearedBlock; }

}  // namespace zorvan::testing
