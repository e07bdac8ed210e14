// Starts the framework around the test's own application object, on the window system of the
// build (Qt's offscreen platform on Linux), and runs the tests. The dialogs are real windows;
// Open dialogs and message boxes are scripted by each test.
#include <gtest/gtest.h>

#include "app/sequence_app.h"
#include "native_probe.h"

namespace {

// The tests' application object, in place of the program's own.
CSequenceApp g_app;

}  // namespace

int main(int argc, char** argv)
{
    PrepareTestWindowSystem();
    // No test writes into the user's own journal of renamings; those that need one give theirs.
    g_app.m_journalPlace = JournalPlace();
    ::testing::InitGoogleTest(&argc, argv);
    if (!AfxWinInit(argc, argv))
    {
        return 1;
    }
    return RUN_ALL_TESTS();
}
