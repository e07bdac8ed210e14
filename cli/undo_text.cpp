/*
 * Turns journal records and undo plans into the sentences, question and history lines a person
 * reads. Nothing here prints or changes a record: each function returns its text and leaves the
 * output to its caller. Texts with values are picked by Translate or TranslateCount and then
 * completed by FillIn, whose list must keep the order of %1, %2 and %3. FormatTime serves both
 * time formats, and NextToUndo decides which renaming HistorySummary names.
 */
#include "cli/undo_text.h"

#include <ctime>

#include "cli/command_line.h"
#include "cli/plan_text.h"
#include "engine/message_catalogue.h"
#include "engine/pass_report.h"

namespace {
std::string FormatTime(std::int64_t nTime, bool bUtc, const char* pszFormat)
{
    const std::time_t time = static_cast<std::time_t>(nTime);
    // One thread prints, so the C library's shared result is safe here.
    const std::tm* pTime = bUtc ? std::gmtime(&time) : std::localtime(&time);
    char szText[64];
    // The null test must come first, since strftime reads through pTime. When strftime returns 0
    // the buffer's content is unspecified, so an empty string stands for both failures and szText
    // is not read.
    if (pTime == nullptr || std::strftime(szText, sizeof szText, pszFormat, pTime) == 0)
    {
        return std::string();
    }
    return szText;
}
}  // namespace

std::string FormatJournalTime(std::int64_t nTime)
{
    // Emptiness is FormatTime's only sign of failure; here it becomes words, while
    // FormatJournalTimeUtc hands it on.
    const std::string strText = FormatTime(nTime, false, "%Y-%m-%d %H:%M:%S");
    return strText.empty() ? std::string(Translate("an unknown time")) : strText;
}

std::string FormatJournalTimeUtc(std::int64_t nTime)
{
    // The Z is literal text in the format, true only because bUtc is set.
    return FormatTime(nTime, true, "%Y-%m-%dT%H:%M:%SZ");
}

std::string RenamingRequestText(const JournalRenaming& renaming)
{
    return FillIn(renaming.bDescending ? Translate("%1*%2, width %3, descending")
                                       : Translate("%1*%2, width %3, ascending"),
                  {renaming.strBase, renaming.strExtension, std::to_string(renaming.nWidth)});
}

std::string UndoPlanSummary(const UndoPlan& plan)
{
    return FillIn(TranslateCount(plan.vecRenames.size(),
                                 "the last renaming of %1 that is not undone (%2, %3) renamed %n "
                                 "file; undoing it gives it back its old name.",
                                 "the last renaming of %1 that is not undone (%2, %3) renamed %n "
                                 "files; undoing it gives them back their old names.")
                      .c_str(),
                  {FolderText(plan.strFolder), FormatJournalTime(plan.renaming.nTime),
                   RenamingRequestText(plan.renaming)});
}

std::string UndoQuestion(const UndoPlan& plan)
{
    return FillIn(TranslateCount(plan.vecRenames.size(),
                                 "Undo the renaming of %n file in %1? [y/N] ",
                                 "Undo the renaming of %n files in %1? [y/N] ")
                      .c_str(),
                  {FolderText(plan.strFolder)});
}

std::string FormatHistoryLine(const JournalRenaming& renaming)
{
    return FormatJournalTime(renaming.nTime) + "  " +
           TranslateCount(renaming.nMoves, "%n file", "%n files") + "  " +
           RenamingRequestText(renaming) + (renaming.bUndone ? Translate("  (undone)") : "");
}

const JournalRenaming* NextToUndo(const std::vector<JournalRenaming>& vecHistory)
{
    // Walks from the newest back, as the history is oldest first. With renamings A, B, C of which
    // C is undone, the result is B. The pointer leads into vecHistory itself, so it holds only
    // while that vector lives unchanged.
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
    // An empty history must be caught before NextToUndo, which returns null for it too and would
    // lead to the sentence that every renaming is undone.
    if (vecHistory.empty())
    {
        return FillIn(Translate("the journal holds no renaming of %1 (kovix keeps the last 50 "
                                "renamings of all folders)."),
                      {strFolderText});
    }
    const JournalRenaming* pNext = NextToUndo(vecHistory);
    if (pNext == nullptr)
    {
        return FillIn(TranslateCount(vecHistory.size(),
                                     "the journal holds %n renaming of %1; it is undone.",
                                     "the journal holds %n renamings of %1; every one is undone.")
                          .c_str(),
                      {strFolderText});
    }
    // The count takes in undone renamings as well, while the time is that of pNext: of three with
    // the newest undone, the text says 3 and gives the second one's time.
    return FillIn(TranslateCount(vecHistory.size(),
                                 "the journal holds %n renaming of %1; '%2' takes back the one of "
                                 "%3.",
                                 "the journal holds %n renamings of %1; '%2' takes back the one "
                                 "of %3.")
                      .c_str(),
                  {strFolderText,
                   std::string(kProgramName) + " --undo " + QuotedName(strFolderArgument),
                   FormatJournalTime(pNext->nTime)});
}
