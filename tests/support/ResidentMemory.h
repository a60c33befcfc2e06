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

} // namespace support
