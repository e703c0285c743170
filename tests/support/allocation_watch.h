#pragma once

namespace zorvan::testing {

// This test program replaces the global allocation functions. While an
// AllocationWatch lives, they count the allocations, can make one of them
// fail, and check that every block released was cleared to zero first.
// One watch at a time.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // The allocation `index` allocations from now (0: the next one) fails:
    // a throwing form throws std::bad_alloc, a nothrow form returns null.
    void FailAllocation(int index);

    int Allocations() const;
    bool ReleasedOnlyClearedBlocks() const;
};

}  // namespace zorvan::testing
