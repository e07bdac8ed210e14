#include "cli/undo_text.h"

#include <ctime>

#include "cli/command_line.h"
#include "cli/plan_text.h"
#include "engine/pass_report.h"

namespace {
std::string FormatTime(std::int64_t nTime, bool bUtc, const char* pszFormat)
{
    const std::time_t time = static_cast<std::time_t>(nTime);
    // One thread prints, so the C library's shared result is safe here.
    const std::tm* pTime = bUtc ? std::gmtime(&time) : std::localtime(&time);
    char szText[64];
    if (pTime == nullptr || std::strftime(szText, sizeof szText, pszFormat, pTime) == 0)
    {
        return std::string();
    }
    return szText;
}
}  // namespace

std::string FormatJournalTime(std::int64_t nTime)
{
    const std::string strText = FormatTime(nTime, false, "%Y-%m-%d %H:%M:%S");
    return strText.empty() ? std::string("an unknown time") : strText;
}

std::string FormatJournalTimeUtc(std::int64_t nTime)
{
    return FormatTime(nTime, true, "%Y-%m-%dT%H:%M:%SZ");
}

std::string RenamingRequestText(const JournalRenaming& renaming)
{
    return renaming.strBase + "*" + renaming.strExtension + ", width " +
           std::to_string(renaming.nWidth) + ", " +
           (renaming.bDescending ? "descending" : "ascending");
}

std::string UndoPlanSummary(const UndoPlan& plan)
{
    const std::size_t nMoves = plan.vecRenames.size();
    return "the last renaming of " + FolderText(plan.strFolder) + " that is not undone (" +
           FormatJournalTime(plan.renaming.nTime) + ", " + RenamingRequestText(plan.renaming) +
           ") renamed " + CountOf(nMoves, "file", "files") + "; undoing it gives " +
           (nMoves == 1 ? "it back its old name." : "them back their old names.");
}

std::string UndoQuestion(const UndoPlan& plan)
{
    return "Undo the renaming of " + CountOf(plan.vecRenames.size(), "file", "files") + " in " +
           FolderText(plan.strFolder) + "? [y/N] ";
}

std::string FormatHistoryLine(const JournalRenaming& renaming)
{
    return FormatJournalTime(renaming.nTime) + "  " + CountOf(renaming.nMoves, "file", "files") +
           "  " + RenamingRequestText(renaming) + (renaming.bUndone ? "  (undone)" : "");
}

const JournalRenaming* NextToUndo(const std::vector<JournalRenaming>& vecHistory)
{
    for (auto it = vecHistory.rbegin(); it != vecHistory.rend(); ++it)
    {
        if (!it->bUndone)
        {
            return &*it;
        }
    }
    return nullptr;
}

std::string HistorySummary(const std::vector<JournalRenaming>& vecHistory,
                           const std::string& strFolderText, const std::string& strFolderArgument)
{
    if (vecHistory.empty())
    {
        return "the journal holds no renaming of " + strFolderText +
               " (kovix keeps the last 50 renamings of all folders).";
    }
    std::string strText = "the journal holds " +
                          CountOf(vecHistory.size(), "renaming", "renamings") + " of " +
                          strFolderText + "; ";
    const JournalRenaming* pNext = NextToUndo(vecHistory);
    if (pNext == nullptr)
    {
        return strText + (vecHistory.size() == 1 ? "it is undone." : "every one is undone.");
    }
    return strText + "'" + kProgramName + " --undo " + QuotedName(strFolderArgument) +
           "' takes back the one of " + FormatJournalTime(pNext->nTime) + ".";
}
