#pragma once
// The heap a piece of work takes at its worst: every allocation the calling
// thread makes while a HeapPeak lives is counted (with what malloc really
// handed out), so the figure is the reader's own and not the stand-in
// portal's, which builds its answers on a thread of its own. Not available
// under the sanitizers, whose allocators take the place of malloc. Linked
// only into the tests that measure: it takes the name malloc for the whole
// executable.
#include <cstddef>

class HeapPeak {
public:
    HeapPeak();
    ~HeapPeak();
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    // The most the thread held beyond what it held at the start.
    long long peakBytes() const;
    // What it holds now beyond the start (negative when it freed more).
    long long heldBytes() const;

    static bool available();
};
