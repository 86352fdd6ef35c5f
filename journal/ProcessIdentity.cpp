#include "journal/ProcessIdentity.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

CProcessIdentity CProcessIdentity::Current() { return Of(getpid()); }

CProcessIdentity CProcessIdentity::Of(int64_t pid)
{
    CProcessIdentity identity{pid, 0};
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return identity;
    // The name in parentheses may hold blanks and parentheses: fields count
    // from the last ')'; the start time is field 22, the 20th after it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return identity;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n)
        if (n == 3 && field == "Z")
            return identity; // ended, not yet reaped
        else if (n == 22)
            identity.startTicks = std::stoll(field);
    return identity;
}

bool CProcessIdentity::IsRunning() const { return pid > 0 && startTicks != 0 && Of(pid) == *this; }

std::string NewSessionId()
{
    std::random_device random;
    std::string id;
    char digits[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
        id += digits;
    }
    return id;
}
