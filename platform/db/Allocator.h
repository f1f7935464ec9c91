#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// A dataset keeps every fetched value: opening 100,000 patients allocates
// and, on the next open, frees about two million small blocks. glibc's
// fast bins make those frees consolidate again and again (a tenth of the
// open in profiles); without them the open costs what the fetch costs.
// Called once at the start of the program (and of the benchmarks).
inline void tuneAllocatorForDatasets()
{
#if defined(__GLIBC__)
    mallopt(M_MXFAST, 0);
#endif
}
