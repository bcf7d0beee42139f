#pragma once

// AddressSanitizer keeps freed memory in quarantine and adds shadow memory,
// so figures of a process's memory mean nothing under it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool MemoryFiguresMeaningful = false;
#else
inline constexpr bool MemoryFiguresMeaningful = true;
#endif
