// The start-up without a display: the program says so on one line and fails, before Qt can end
// it with its own fatal error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

TEST(StartUpWithoutDisplay, SaysSoOnOneLineAndFails)
{
    struct Case
    {
        const char* pszEnvironment;
        const char* pszReason;
        bool bNeedsX11Probe;
    } cases[] = {
        {"-u DISPLAY", "DISPLAY is not set", false},
        // No X server answers on a display number this high.
        {"DISPLAY=:65533", "cannot connect to display :65533", true},
    };
    for (const Case& c : cases)
    {
        if (c.bNeedsX11Probe && !X11_PROBE_BUILT)
        {
            GTEST_SKIP() << "built without xcb: Qt itself reports an X server that does not answer";
        }
        std::string strErr = ::testing::TempDir() + "no_display_probe.err";
        std::string strCommand = std::string("env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") +
                                 c.pszEnvironment + " " NO_DISPLAY_PROBE " 2>" + strErr;
        int nStatus = std::system(strCommand.c_str());
        ASSERT_TRUE(WIFEXITED(nStatus)) << c.pszEnvironment;
        EXPECT_NE(WEXITSTATUS(nStatus), 0) << c.pszEnvironment;
        std::ifstream in(strErr);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(
            ss.str(),
            std::string(
                "framework_no_display_probe: cannot open a window: no display is available (") +
                c.pszReason + ").\n");
        std::remove(strErr.c_str());
    }
}
