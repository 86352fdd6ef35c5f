#pragma once
// The time limits the tests assert hold for a plain build. Under a sanitizer
// everything runs several times slower, and the limits stretch with it.

#if defined(__SANITIZE_THREAD__)
inline constexpr int kSanitizerSlowdown = 5;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr int kSanitizerSlowdown = 2;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

// The limit, in milliseconds, for this build.
constexpr int TimeLimitMs(int plainMs) { return plainMs * kSanitizerSlowdown; }
