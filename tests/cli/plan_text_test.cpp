// The plan's lines as kovix-renumber prints them, made one at a time: the interrupted
// renaming's moves come before the run's entries, names are quoted for a shell on a terminal,
// and a long plan is cut to its ends. The progress line fits the terminal.
#include "cli/plan_text.h"
#include "cli/progress_display.h"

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
    EXPECT_EQ(AllLines(plan, true)[2], "'img?[2J.jpg' -> img2.jpg");

    // Moves of a work folder that holds no interrupted renaming are no lines of the plan.
    plan.interrupted.bFound = false;
    EXPECT_EQ(AllLines(plan, false),
              (std::vector<std::string>{"img1.jpg (unchanged)", "img\x1b[2J.jpg -> img2.jpg"}));
}

// What a shell reads back from the quoted name is the name, or for a control byte a pattern
// that finds it.
TEST(PlanText, NamesAreQuotedAsAShellReadsThem)
{
    const struct
    {
        const char* pszName;
        const char* pszShown;
    } cases[] = {
        {"img001.jpg", "img001.jpg"},
        {"a-b_c+d,e%f=g@h:i.jpg", "a-b_c+d,e%f=g@h:i.jpg"},
        {"caf\xC3\xA9 1.jpg", "'caf\xC3\xA9 1.jpg'"},
        {"my file 01.jpg", "'my file 01.jpg'"},
        {"it's 1.jpg", "\"it's 1.jpg\""},
        {"it's $1.jpg", "'it'\\''s $1.jpg'"},
        {"a*1.jpg", "'a*1.jpg'"},
        {"~1.jpg", "'~1.jpg'"},
        {"a\"1.jpg", "'a\"1.jpg'"},
        {"a\n1.jpg", "'a?1.jpg'"},
        {"", "''"},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(QuotedName(test.pszName), test.pszShown) << test.pszName;
    }
    // Without a terminal a line holds the names as they are.
    SequencePlan plan;
    plan.vecRenames = {{"my file 7.jpg", "my file 1.jpg"}};
    EXPECT_EQ(AllLines(plan, false)[0], "my file 7.jpg -> my file 1.jpg");
    EXPECT_EQ(AllLines(plan, true)[0], "'my file 7.jpg' -> 'my file 1.jpg'");
}

TEST(ProgressLine, FitsTheTerminalAndSaysWhatFitsOfTheRest)
{
    using Phase = CSequenceObserver::Phase;
    const struct
    {
        int nColumns;
        long nSecondsLeft;
        const char* pszLine;
    } cases[] = {
        {120, -1,
         "kovix-renumber: [###############.........................]  38%   76,000/200,000  step "
         "1 of 2: moving into rename.tmp"},
        {80, -1, "kovix-renumber: [######...........]  38%  step 1 of 2: moving into rename.tmp"},
        {80, 75, "kovix-renumber: [########...............]  38%  about 2 min left  step 1 of 2"},
        {60, 12, "kovix-renumber: [######...........]  38%  about 12 s left"},
        {60, -1, "kovix-renumber: [#######..............]  38%  step 1 of 2"},
        {40, -1, "kovix-renumber: [#####.........]  38%"},
    };
    for (const auto& test : cases)
    {
        const std::string strLine =
            FormatProgressLine(Phase::Parking, 76000, 200000, test.nColumns, test.nSecondsLeft);
        EXPECT_EQ(strLine, test.pszLine) << test.nColumns << " columns";
        EXPECT_LE(strLine.size(), static_cast<std::size_t>(test.nColumns - 3));
    }
    EXPECT_EQ(FormatTimeLeft(3725), "about 1 h 3 min left");
}

TEST(PlanText, OnlyAPlanLongerThanItsEndsAndTheCountLineIsCut)
{
    EXPECT_TRUE(ShowsEveryLine(0, false));
    EXPECT_TRUE(ShowsEveryLine(2 * kShownEnds + 3, false));
    EXPECT_FALSE(ShowsEveryLine(2 * kShownEnds + 4, false));
    EXPECT_TRUE(ShowsEveryLine(1000000, true));
}
}  // namespace
