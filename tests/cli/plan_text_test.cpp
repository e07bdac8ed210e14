// The plan's lines as kovix-renumber prints them, made one at a time: the interrupted
// renaming's moves come before the run's entries, and a long plan is cut to its ends.
#include "cli/plan_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> AllLines(const SequencePlan& plan, bool bForTerminal)
{
    std::vector<std::string> vecLines;
    std::string strLine = "left over from before";
    for (std::size_t i = 0; i < CountPlanLines(plan); ++i)
    {
        FormatPlanLine(plan, i, bForTerminal, strLine);
        vecLines.push_back(strLine);
    }
    return vecLines;
}

TEST(PlanText, InterruptedMovesComeFirstThenTheRunInItsOrder)
{
    SequencePlan plan;
    plan.interrupted.bFound = true;
    plan.interrupted.vecMoves = {{"img7.jpg", "img3.jpg"}};
    plan.vecRenames = {{"img1.jpg", "img1.jpg"}, {"img\x1b[2J.jpg", "img2.jpg"}};

    EXPECT_EQ(AllLines(plan, false),
              (std::vector<std::string>{"rename.tmp/img7.jpg -> img3.jpg", "img1.jpg (unchanged)",
                                        "img\x1b[2J.jpg -> img2.jpg"}));
    EXPECT_EQ(AllLines(plan, true)[2], "img?[2J.jpg -> img2.jpg");

    // Moves of a work folder that holds no interrupted renaming are no lines of the plan.
    plan.interrupted.bFound = false;
    EXPECT_EQ(AllLines(plan, false),
              (std::vector<std::string>{"img1.jpg (unchanged)", "img\x1b[2J.jpg -> img2.jpg"}));
}

TEST(PlanText, OnlyAPlanLongerThanItsEndsAndTheCountLineIsCut)
{
    EXPECT_TRUE(ShowsEveryLine(0, false));
    EXPECT_TRUE(ShowsEveryLine(2 * kShownEnds + 3, false));
    EXPECT_FALSE(ShowsEveryLine(2 * kShownEnds + 4, false));
    EXPECT_TRUE(ShowsEveryLine(1000000, true));
}
}  // namespace
