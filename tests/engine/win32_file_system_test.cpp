// The Windows platform of the engine, run as a Windows program (under Wine in the tests).

#include "engine/naming.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The Windows tests run with the code page their environment names (932, Shift-JIS, under
// scripts/test-windows); a program that found another one would scan names by the wrong
// characters.
TEST(Win32Platform, ActiveCodePageIsTheAnsiCodePageOfTheEnvironment)
{
    const char* pszExpected = std::getenv("KOVIX_TEST_CODE_PAGE");
    if (pszExpected == nullptr)
    {
        GTEST_SKIP() << "the environment names no code page (KOVIX_TEST_CODE_PAGE)";
    }
    EXPECT_EQ(GetActiveCodePage(), std::atoi(pszExpected));
}
