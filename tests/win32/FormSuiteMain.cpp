// The application object up, as the program has it, before any test.
#include "vcl/forms/Forms.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests happens at build time, where there may be no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    Application->Initialize();
    return RUN_ALL_TESTS();
}
