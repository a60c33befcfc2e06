#pragma once

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace support {

/// This process's resident memory, once the allocator has given back what is free.
inline double residentMebibytes()
{
    malloc_trim(0);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages >> pages;
    return double(pages) * getpagesize() / (1 << 20);
}

/// What the process has allocated and not freed, in all of malloc's arenas, in MiB. Unlike the resident size,
/// it leaves out what the allocator keeps after it has been freed.
inline double heapInUseMebibytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1 << 20);
}

} // namespace support
