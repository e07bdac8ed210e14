// Starts the framework around the test's own application object, on Qt's offscreen platform,
// and runs the tests. The dialogs are real windows; Open dialogs and message boxes are scripted
// by each test.
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/sequence_app.h"

namespace {

// The tests' application object, in place of the program's own.
CSequenceApp g_app;

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The Japanese texts of the resources must survive their conversion into the code page.
    std::setlocale(LC_ALL, "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    if (!AfxWinInit(argc, argv))
    {
        return 1;
    }
    return RUN_ALL_TESTS();
}
