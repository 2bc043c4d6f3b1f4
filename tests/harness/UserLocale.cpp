// Linked into suites that must not depend on the C library's locale. The
// toolkit puts the user's locale in force at start-up; the tests do the same,
// so a conversion that leans on it shows up when ru_RU.UTF-8 is set.
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/harness/UserLocale.h"

namespace {

class UserLocale : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::setlocale(LC_ALL, "");
        if (RussianLocaleRequested()) {
            ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the ru_RU.UTF-8 locale is not installed";
        }
    }
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new UserLocale);

}  // namespace
