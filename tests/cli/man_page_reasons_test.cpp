// The man page lists every identifier a script may meet in the JSON document: each of the
// engine's reasons with its phrase, each usage error and each refusal of the program's own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cli/command_line.h"
#include "cli/renumber.h"
#include "engine/pass_reason.h"

namespace {
std::string ReadManPage()
{
    std::ifstream file(KOVIX_MAN_PAGE);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A term of the page's lists: ".B identifier" on a line of its own after ".TP".
bool ListsTerm(const std::string& strPage, const std::string& strIdentifier)
{
    return strPage.find(".TP\n.B " + strIdentifier + "\n") != std::string::npos;
}

TEST(ManPage, ListsEveryReasonWithItsPhrase)
{
    const std::string strPage = ReadManPage();
    ASSERT_FALSE(strPage.empty()) << KOVIX_MAN_PAGE;
    // The codes are numbered from None on; past the last one the identifier is empty.
    for (int i = 1; *PassReasonIdentifier(static_cast<PassReason>(i)) != '\0'; ++i)
    {
        const PassReason eReason = static_cast<PassReason>(i);
        EXPECT_NE(strPage.find(std::string(".TP\n.B ") + PassReasonIdentifier(eReason) + "\n" +
                               PassReasonPhrase(eReason) + "\n"),
                  std::string::npos)
            << PassReasonIdentifier(eReason);
    }
    for (int i = 1; *UsageErrorIdentifier(static_cast<UsageError>(i)) != '\0'; ++i)
    {
        EXPECT_TRUE(ListsTerm(strPage, UsageErrorIdentifier(static_cast<UsageError>(i))))
            << UsageErrorIdentifier(static_cast<UsageError>(i));
    }
    for (int i = 0; i <= static_cast<int>(RenumberRefusal::JournalChangedSincePlan); ++i)
    {
        const char* pszCode = RenumberRefusalIdentifier(static_cast<RenumberRefusal>(i));
        EXPECT_TRUE(ListsTerm(strPage, pszCode)) << pszCode;
    }
}
}  // namespace
