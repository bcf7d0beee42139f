/*
 * Counts the calling thread's heap use by replacing malloc and its relatives with wrappers that
 * forward to glibc's allocator, adding or subtracting each block's usable size while a HeapPeak is
 * counting. Counters are per thread, so a block freed on another thread leaves this thread's count
 * unchanged. Without glibc, or under a sanitizer, HeapPeak reports zero and says it is
 * unavailable.
 */
#include "heap_peak.h"

#include "fakes/sanitizers.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>

#include <cerrno>
#include <cstring>

// glibc's own allocator under the names the program calls; this file takes
// the names, counts, and passes on.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {
// Per thread, so other threads' allocations never touch these counters.
thread_local bool counting = false;
thread_local long long held = 0;
thread_local long long peak = 0;

void Took(void* p)
{
    if (counting && p) {
        // Counts the real block size, which can be larger than the size asked for.
        held += static_cast<long long>(malloc_usable_size(p));
        if (held > peak)
            peak = held;
    }
}
// Must run before the block is released, while its size can still be read.
void Giving(void* p)
{
    if (counting && p)
        held -= static_cast<long long>(malloc_usable_size(p));
}
} // namespace

extern "C" {
void* malloc(size_t size)
{
    void* p = __libc_malloc(size);
    Took(p);
    return p;
}
void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    Took(p);
    return p;
}
void* realloc(void* old, size_t size)
{
    // The old size is taken off first, because realloc may move or free the block.
    Giving(old);
    void* p = __libc_realloc(old, size);
    // A failed realloc with nonzero size leaves the old block held, so it is counted back; a zero
    // size with a null result means the old block is gone.
    Took(p ? p : (size ? old : nullptr));
    return p;
}
void free(void* p)
{
    Giving(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size)
{
    void* p = __libc_memalign(alignment, size);
    Took(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t size)
{
    // Goes through memalign, so each block is counted once.
    return memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}

HeapPeak::HeapPeak()
{
    // Resetting makes both figures relative to construction; a second HeapPeak on the same thread
    // restarts them.
    held = 0;
    peak = 0;
    counting = true;
}
HeapPeak::~HeapPeak()
{
    counting = false;
}
long long HeapPeak::peakBytes() const
{
    return peak;
}
long long HeapPeak::heldBytes() const
{
    return held;
}
bool HeapPeak::available()
{
    return true;
}
#else
HeapPeak::HeapPeak() = default;
HeapPeak::~HeapPeak() = default;
long long HeapPeak::peakBytes() const
{
    return 0;
}
long long HeapPeak::heldBytes() const
{
    return 0;
}
bool HeapPeak::available()
{
    return false;
}
#endif
