// The message that tells what a renaming pass left undone.
#include <gtest/gtest.h>

#include "engine/pass_report.h"

namespace
{

SequenceRequest Request()
{
    SequenceRequest request;
    request.strPath = "/photos/img3.jpg";
    request.strBase = "img";
    request.nWidth = 2;
    return request;
}

TEST(PassReport, CleanPassSaysNothing)
{
    SequenceReport report;
    report.bStarted = true;
    report.nRenamed = 12;
    EXPECT_EQ(FormatPassReport(Request(), report), "");
}

TEST(PassReport, RefusedPassSaysWhyAndThatNothingMoved)
{
    SequenceReport report;
    report.strRefusal = "the work folder /photos/rename.tmp cannot be created: Not a directory";
    EXPECT_EQ(FormatPassReport(Request(), report),
              "The renaming in /photos/ did not start: the work folder /photos/rename.tmp cannot be "
              "created: Not a directory.\nNothing was moved.");
}

TEST(PassReport, SaysWhatStayedWhere)
{
    SequenceReport report;
    report.bStarted = true;
    report.nRenamed = 1;
    report.vecKept = {{"img9.jpg", "could not be parked: Permission denied", 13}};
    report.vecParked = {{"img4.jpg", "/photos/img02.jpg", "File exists", 17},
                        {"img8.jpg", "/photos/img03.jpg", "File exists", 17}};
    report.bWorkFolderLeft = true;
    report.strWorkFolder = "/photos/rename.tmp";
    report.strWorkFolderReason = "it still holds entries";
    EXPECT_EQ(FormatPassReport(Request(), report),
              "Not everything could be renamed: 1 entry received the new name.\n"
              "\n"
              "1 entry could not be moved into the work folder:\n"
              "    img9.jpg (could not be parked: Permission denied)\n"
              "\n"
              "2 entries are still in the work folder /photos/rename.tmp under their old name:\n"
              "    img4.jpg (not renamed to img02.jpg: File exists)\n"
              "    img8.jpg (not renamed to img03.jpg: File exists)\n"
              "\n"
              "The work folder /photos/rename.tmp was left in place: it still holds entries.");
}

TEST(PassReport, AWorkFolderLeftAfterEveryEntryWasRenamedIsNoFailedRenaming)
{
    SequenceReport report;
    report.bStarted = true;
    report.nRenamed = 3;
    report.bWorkFolderLeft = true;
    report.strWorkFolder = "/photos/rename.tmp";
    report.strWorkFolderReason = "it also holds entries of an earlier pass: Directory not empty";
    EXPECT_EQ(FormatPassReport(Request(), report),
              "The renaming is done: 3 entries received the new name.\n"
              "\n"
              "The work folder /photos/rename.tmp was left in place: it also holds entries of an "
              "earlier pass: Directory not empty.");
}

TEST(PassReport, ListsTheFirstTwentyNamesOfEachListAndCountsTheRest)
{
    SequenceReport report;
    report.bStarted = true;
    for (int i = 1; i <= 25; ++i)
    {
        report.vecKept.push_back({"k" + std::to_string(i) + ".jpg", "busy", 16});
    }
    for (int i = 1; i <= 21; ++i)
    {
        report.vecParked.push_back({"p" + std::to_string(i) + ".jpg", "/photos/x.jpg", "busy", 16});
    }
    const std::string strText = FormatPassReport(Request(), report);
    EXPECT_NE(strText.find("    k20.jpg (busy)\n    ... and 5 more entries.\n"), std::string::npos)
        << strText;
    EXPECT_EQ(strText.find("k21.jpg"), std::string::npos);
    EXPECT_NE(strText.find("    p20.jpg (not renamed to x.jpg: busy)\n    ... and 1 more entry."),
              std::string::npos)
        << strText;
    EXPECT_EQ(strText.find("p21.jpg"), std::string::npos);
    // Without the work folder's path in the report, the message names it from the request.
    EXPECT_NE(strText.find("still in the work folder /photos/rename.tmp under"), std::string::npos)
        << strText;
}

}  // namespace
