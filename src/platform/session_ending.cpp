/*
 * Keeps the session's end as two lock-free atomic flags: ending stays raised until
 * ClearSessionEnding, while interrupting can be lowered alone by ResumeWaits, so waits block again
 * while the end still stands.
 */
#include "platform/session_ending.h"

#include <atomic>

namespace {
std::atomic<bool> ending{false};
std::atomic<bool> interrupting{false};
// A store is async-signal-safe only when the atomic needs no lock.
static_assert(std::atomic<bool>::is_always_lock_free, "raised from a signal handler");
} // namespace

void RaiseSessionEnding() noexcept
{
    ending.store(true, std::memory_order_relaxed);
    interrupting.store(true, std::memory_order_relaxed);
}

bool SessionEnding() noexcept
{
    return ending.load(std::memory_order_relaxed);
}

bool InterruptWaits() noexcept
{
    return interrupting.load(std::memory_order_relaxed);
}

void ResumeWaits() noexcept
{
    interrupting.store(false, std::memory_order_relaxed);
}

void ClearSessionEnding() noexcept
{
    ending.store(false, std::memory_order_relaxed);
    interrupting.store(false, std::memory_order_relaxed);
}
