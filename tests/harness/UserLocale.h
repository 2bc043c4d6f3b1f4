#ifndef TESTS_HARNESS_USERLOCALE_H
#define TESTS_HARNESS_USERLOCALE_H

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

// The second run of a suite sets LC_ALL=ru_RU.UTF-8, whose decimal point is ','.
inline bool RussianLocaleRequested()
{
    const char* all = std::getenv("LC_ALL");
    return all != nullptr && std::strncmp(all, "ru_RU", 5) == 0;
}

// The Turkish locale in force for the C library while it lives, where
// toupper('i') is 'i' (glibc: its capital is U+0130, no single byte) or
// 0xDD (Windows-1254). A system that lacks tr_TR.UTF-8 may have it in the
// folder the test build generates it into (QW_LOCALE_DIR).
class TTurkishLocale {
public:
    TTurkishLocale() : saved_(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"tr_TR.UTF-8", "Turkish_Turkey.1254"})
            if (!inForce_)
                inForce_ = std::setlocale(LC_ALL, name) != nullptr;
#ifdef QW_LOCALE_DIR
        if (!inForce_ && setenv("LOCPATH", QW_LOCALE_DIR, 1) == 0) {
            inForce_ = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
            unsetenv("LOCPATH");
        }
#endif
    }
    ~TTurkishLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    TTurkishLocale(const TTurkishLocale&) = delete;
    TTurkishLocale& operator=(const TTurkishLocale&) = delete;

    bool InForce() const { return inForce_; }

private:
    std::string saved_;
    bool inForce_ = false;
};

#endif
