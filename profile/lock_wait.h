#pragma once

#include <chrono>
#include <functional>

namespace zorvan {

// The wait for the profile file's lock that the writes of one user action
// share: a Save's five keys, the window's X and Y at its end, a compute's
// Challenge. Another copy's write holds the lock for milliseconds; a lock
// held for longer is held by something else, and the window must not
// freeze behind it once per key.
//
// Every platform's lock honours it the same way:
// - it tries the lock at once, and takes it when it is free;
// - else, unless a wait on this LockWait ran out before, it tries again,
//   without a thread or descriptor of its own that could outlive the write,
//   until the lock is free or the deadline has passed;
// - a wait that reaches the deadline marks the LockWait as run out, so that
//   every later write sharing it fails at once where the lock is still held.
// A write made alone has a LockWait of its own.
class LockWait {
public:
    using Clock = std::chrono::steady_clock;

    // The longest that the writes sharing a wait wait for the lock, in all.
    static constexpr std::chrono::milliseconds Longest{2000};

    // Made as the action begins, just before its writes: the deadline is
    // Longest from now.
    LockWait() = default;

    Clock::time_point Deadline() const { return m_deadline; }
    bool RanOut() const { return m_ranOut; }
    void MarkRanOut() { m_ranOut = true; }

private:
    Clock::time_point m_deadline = Clock::now() + Longest;
    bool m_ranOut = false;
};

// What one try for the lock, made without waiting, found.
enum class LockTry { Locked, HeldElsewhere, Failed };

// Takes the lock as above, on the calling thread: `tryLock` tries once
// without waiting, and is tried again after pauses growing from 1 ms to
// 16 ms (short at first, since another copy's write is over in
// milliseconds, and never so long that the wait runs much past the lock's
// release) until the deadline. What that costs: a waiter is in no queue of
// the system's, so a copy that writes back to back may take the lock again
// and again between two tries; each of its writes lets go for a moment,
// and a wait of 2 s tries more than a hundred times.
bool TakeLock(LockWait& wait, const std::function<LockTry()>& tryLock);

}  // namespace zorvan
