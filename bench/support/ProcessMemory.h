#pragma once
// This process's resident memory, read from /proc/self/status.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// A field of the status in KiB ("VmRSS:" now, "VmHWM:" its peak); -1 when missing.
inline long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// From here on the peak is measured from the memory in use now, which it returns.
inline long ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKiB("VmRSS:");
}
