// SIGTERM and SIGHUP while a watch exists are noted and do not end the program; the watch's end
// gives the signals back their earlier handling. Each test runs in a process of its own (the
// noted end stays noted).
#include <gtest/gtest.h>

#include "framework/core/session_end.h"

#include <signal.h>

namespace {

void (*HandlerOf(int nSignal))(int)
{
    struct sigaction current;
    sigaction(nSignal, nullptr, &current);
    return current.sa_handler;
}

TEST(SessionEndWatch, SigtermWhileWatchedIsNotedAndTheHandlingComesBackAfter)
{
    EXPECT_EQ(HandlerOf(SIGTERM), SIG_DFL);
    {
        CSessionEndWatch watch("renaming");
        EXPECT_FALSE(AfxIsSessionEnding());
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_TRUE(AfxIsSessionEnding());
    }
    EXPECT_EQ(HandlerOf(SIGTERM), SIG_DFL);
    EXPECT_TRUE(AfxIsSessionEnding());
}

TEST(SessionEndWatch, SighupIsNotedAndAnIgnoredSignalStaysIgnored)
{
    signal(SIGTERM, SIG_IGN);
    {
        CSessionEndWatch watch("renaming");
        EXPECT_EQ(HandlerOf(SIGTERM), SIG_IGN);
        ASSERT_EQ(raise(SIGHUP), 0);
        EXPECT_TRUE(AfxIsSessionEnding());
    }
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

TEST(SessionEndWatch, TheNotedSignalEndsTheProgramAsItsOwn)
{
    EXPECT_EXIT(
        {
            {
                CSessionEndWatch watch("renaming");
                raise(SIGTERM);
            }
            AfxEndForSessionEnd();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
