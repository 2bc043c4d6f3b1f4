#ifndef TESTS_HARNESS_USERLOCALE_H
#define TESTS_HARNESS_USERLOCALE_H

#include <cstdlib>
#include <cstring>

// The second run of a suite sets LC_ALL=ru_RU.UTF-8, whose decimal point is ','.
inline bool RussianLocaleRequested()
{
    const char* all = std::getenv("LC_ALL");
    return all != nullptr && std::strncmp(all, "ru_RU", 5) == 0;
}

#endif
