#include "engine/pass_report.h"

#include <algorithm>

namespace
{
std::string Sentence(const std::string& strPhrase)
{
    if (strPhrase.empty())
    {
        return "no reason was given.";
    }
    if (strPhrase.back() == '.')
    {
        return strPhrase;
    }
    return strPhrase + ".";
}

std::string CountOf(std::size_t n, const char* pszOne, const char* pszMany)
{
    return std::to_string(n) + " " + (n == 1 ? pszOne : pszMany);
}

// The name part of a path, as the pass composed it.
std::string NameOf(const std::string& strPath)
{
    const PathComponents parts = SplitPathComponents(strPath);
    return parts.strFileName + parts.strExtension;
}

template <typename Entry, typename Describe>
void AppendList(std::string& strText, const std::vector<Entry>& vecEntries, Describe describe)
{
    const std::size_t nShown = std::min(vecEntries.size(), kReportedNameLimit);
    for (std::size_t i = 0; i < nShown; ++i)
    {
        strText += "    " + describe(vecEntries[i]) + "\n";
    }
    if (vecEntries.size() > nShown)
    {
        strText += "    ... and " +
                   CountOf(vecEntries.size() - nShown, "more entry", "more entries") + ".\n";
    }
}

void AppendInterrupted(std::string& strText, const SequenceReport& report,
                       const std::string& strFolder)
{
    if (!report.bCompletedInterrupted)
    {
        return;
    }
    strText += std::string("An interrupted renaming in ") + strFolder + " was " +
               (report.bInterruptedNumbered ? "completed" : "undone") + " first: " +
               CountOf(report.nInterruptedMoved, "entry", "entries") +
               (report.bInterruptedNumbered ? " took the names they were to take.\n\n"
                                            : " went back to their old names.\n\n");
}

void AppendLeftovers(std::string& strText, const SequenceReport& report,
                     const std::string& strWorkFolder)
{
    if (!report.vecKept.empty())
    {
        strText += "\n" +
                   CountOf(report.vecKept.size(), "entry could not be moved into",
                           "entries could not be moved into") +
                   " the work folder:\n";
        AppendList(strText, report.vecKept, [](const KeptEntry& entry)
                   { return entry.strName + " (" + entry.strReason + ")"; });
    }
    if (!report.vecMissing.empty())
    {
        strText += "\n" +
                   CountOf(report.vecMissing.size(), "entry was", "entries were") +
                   " no longer there; another program moved or removed " +
                   (report.vecMissing.size() == 1 ? "it" : "them") + ":\n";
        AppendList(strText, report.vecMissing, [](const std::string& strName) { return strName; });
    }
    if (!report.vecParked.empty())
    {
        strText += "\n" + CountOf(report.vecParked.size(), "entry is", "entries are") +
                   " still in the work folder " + strWorkFolder + " under " +
                   (report.vecParked.size() == 1 ? "its" : "their") + " old name:\n";
        AppendList(strText, report.vecParked,
                   [&](const ParkedEntry& entry)
                   {
                       const std::string strTarget = NameOf(entry.strTarget);
                       if (strTarget == entry.strName)
                       {
                           return entry.strName + " (" + entry.strReason + ")";
                       }
                       return entry.strName + " (not renamed to " + strTarget + ": " +
                              entry.strReason + ")";
                   });
    }
    if (!report.vecForeign.empty())
    {
        strText += "\nThe work folder " + strWorkFolder + " also holds " +
                   CountOf(report.vecForeign.size(), "entry", "entries") +
                   " that belong to no renaming; they were left there:\n";
        AppendList(strText, report.vecForeign, [](const std::string& strName) { return strName; });
    }
    if (report.bWorkFolderLeft)
    {
        strText += "\nThe work folder " + strWorkFolder +
                   " was left in place: " + Sentence(report.strWorkFolderReason) + "\n";
    }
}
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void TrimSpace(std::string& strText)
{
    while (!strText.empty() && IsSpace(strText.back()))
    {
        strText.pop_back();
    }
}
} // namespace

std::string ErrorMessage(const std::error_code& ec)
{
    // No byte stripped here is a trail byte of any code page the program knows (trail bytes are
    // 0x31 and above), so a two-byte character at the end stays whole.
    std::string strMessage = ec.message();
    TrimSpace(strMessage);
    if (!strMessage.empty() && strMessage.back() == '.')
    {
        strMessage.pop_back();
        TrimSpace(strMessage);
    }
    return strMessage;
}

std::string FormatPassReport(const SequenceRequest& request, const SequenceReport& report)
{
    if (report.IsClean() && !report.bCompletedInterrupted && !report.bFolderChanged &&
        !report.bOutOfMemory)
    {
        return std::string();
    }

    std::string strFolder = report.strFolder;
    if (strFolder.empty())
    {
        strFolder = SplitChosenPath(request.strPath).strFolder;
    }
    std::string strWorkFolder = report.strWorkFolder;
    if (strWorkFolder.empty())
    {
        strWorkFolder = MakeWorkFolderPath(strFolder).value_or(strFolder + kWorkFolderName);
    }
    if (strFolder.empty())
    {
        strFolder = "the current folder";
    }

    std::string strText;
    AppendInterrupted(strText, report, strFolder);
    if (!report.bStarted)
    {
        strText += "The renaming in " + strFolder + " did not start: " +
                   Sentence(report.strRefusal) +
                   (report.bCompletedInterrupted ? "\n" : "\nNothing was moved.\n");
        AppendLeftovers(strText, report, strWorkFolder);
    }
    else if (report.bUndone)
    {
        std::string strWhy;
        if (report.bCancelled)
        {
            strWhy = "the renaming was cancelled.";
        }
        else if (!report.vecKept.empty() || !report.vecMissing.empty())
        {
            strWhy = "not every entry could be moved into the work folder.";
        }
        else if (report.bOutOfMemory)
        {
            strWhy = "there was not enough memory.";
        }
        else
        {
            strWhy = Sentence(report.strUndoReason);
        }
        strText += "Nothing was renamed in " + strFolder + ": " + strWhy +
                   " Every entry went back to its old name.\n";
        AppendLeftovers(strText, report, strWorkFolder);
    }
    else
    {
        const bool bAllRenamed = report.vecParked.empty() && report.vecMissing.empty();
        strText += std::string(bAllRenamed ? "The renaming is done: "
                                           : "Not everything could be renamed: ") +
                   CountOf(report.nRenamed, "entry", "entries") + " received the new name.\n";
        if (report.bFolderChanged)
        {
            strText += "The folder changed after the renaming was planned; the renaming followed "
                       "the folder as it was when it began.\n";
        }
        AppendLeftovers(strText, report, strWorkFolder);
        if (report.bOutOfMemory)
        {
            strText += "\nThere was not enough memory to describe everything.\n";
        }
    }
    while (!strText.empty() && strText.back() == '\n')
    {
        strText.pop_back();
    }
    return strText;
}
