#pragma once
// What scripts/bench hands the benchmark programs: the private server's login.

#include <cstdlib>
#include <stdexcept>
#include <string>

// The value of a variable scripts/bench sets; throws when it is not set.
inline std::string BenchEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        throw std::runtime_error(std::string(name) + " is not set: run through scripts/bench");
    return value;
}
