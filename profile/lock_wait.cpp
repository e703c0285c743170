/*
 * Polls a lock through the caller's callback, sleeping between tries, until it is taken, fails or
 * the shared deadline ends the wait.
 */
#include "profile/lock_wait.h"

#include <algorithm>
#include <thread>

namespace zorvan {
namespace {

constexpr auto FirstPause = std::chrono::milliseconds(1);
constexpr auto LongestPause = std::chrono::milliseconds(16);

}  // namespace

bool TakeLock(LockWait& wait, const std::function<LockTry()>& tryLock) {
    for (auto pause = FirstPause;; pause = std::min(pause * 2, LongestPause)) {
        const LockTry tried = tryLock();
        if (tried != LockTry::HeldElsewhere) {
            return tried == LockTry::Locked;
        }
        const LockWait::Clock::time_point now = LockWait::Clock::now();
        if (wait.RanOut() || now >= wait.Deadline()) {
            wait.MarkRanOut();
            return false;
        }
        // The sleep never passes the deadline: with 5 ms left, a 16 ms pause sleeps 5, and one
        // last try follows.
        std::this_thread::sleep_for(std::min<LockWait::Clock::duration>(pause, wait.Deadline() - now));
    }
}

}  // namespace zorvan
