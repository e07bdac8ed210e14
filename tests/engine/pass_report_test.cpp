// The message that tells what a renaming pass left undone.
#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "engine/pass_report.h"

namespace
{
std::error_code Error(std::errc eError)
{
    return std::make_error_code(eError);
}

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
    report.vecKept = {{"img9.jpg", "could not be parked: Permission denied",
                       Error(std::errc::permission_denied)}};
    report.vecParked = {
        {"img4.jpg", "/photos/img02.jpg", "File exists", Error(std::errc::file_exists)},
        {"img8.jpg", "/photos/img03.jpg", "File exists", Error(std::errc::file_exists)}};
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
        report.vecKept.push_back(
            {"k" + std::to_string(i) + ".jpg", "busy", Error(std::errc::device_or_resource_busy)});
    }
    for (int i = 1; i <= 21; ++i)
    {
        report.vecParked.push_back({"p" + std::to_string(i) + ".jpg", "/photos/x.jpg", "busy",
                                    Error(std::errc::device_or_resource_busy)});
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

// Messages as systems give them: Windows ends its sentences with a full stop and a line break,
// in the user's language and code page.
class CSampleCategory : public std::error_category
{
public:
    const char* name() const noexcept override { return "sample"; }
    std::string message(int nValue) const override
    {
        switch (nValue)
        {
        case 1:
            return "Access is denied.\r\n";
        case 2:
            return "No such file or directory";
        case 3:
            return "Version 1.2 of the file is missing. \r\n";
        case 4: // "Access is denied." in Japanese, in Shift-JIS
            return "\x83\x41\x83\x4e\x83\x5a\x83\x58\x82\xaa\x8b\x91\x94\xdb\x82\xb3\x82\xea"
                   "\x82\xdc\x82\xb5\x82\xbd\x81\x42\r\n";
        default:
            return "\r\n";
        }
    }
};

TEST(PassReport, ErrorMessageIsTheSystemsTextWithoutItsLineBreakAndFullStop)
{
    static const CSampleCategory category;
    struct Case
    {
        int nValue;
        std::string strMessage;
    };
    const Case cases[] = {
        {1, "Access is denied"},
        {2, "No such file or directory"},
        {3, "Version 1.2 of the file is missing"},
        // The ideographic full stop is the system's own text and stays.
        {4, "\x83\x41\x83\x4e\x83\x5a\x83\x58\x82\xaa\x8b\x91\x94\xdb\x82\xb3\x82\xea\x82\xdc"
            "\x82\xb5\x82\xbd\x81\x42"},
        {5, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ErrorMessage(std::error_code(c.nValue, category)), c.strMessage) << c.nValue;
    }

    // The platform's own messages: on Windows those of the system, which end in a line break.
    for (const std::error_code& ec :
         {std::error_code(5, std::system_category()), Error(std::errc::file_exists)})
    {
        const std::string strMessage = ErrorMessage(ec);
        ASSERT_FALSE(strMessage.empty()) << ec;
        EXPECT_EQ(strMessage.find_last_of("\r\n"), std::string::npos) << ec;
        EXPECT_NE(strMessage.back(), '.') << ec;
        EXPECT_NE(strMessage.back(), ' ') << ec;
    }
}

}  // namespace
