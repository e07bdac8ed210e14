#include "cli/plan_text.h"

#include <cctype>
#include <cstring>

#include "engine/pass_report.h"

namespace {
// Whether a shell takes the byte as it is in a word: letters, digits, the few punctuation marks
// that mean nothing to it, and the bytes of other characters.
bool IsPlainForShell(unsigned char byte)
{
    return std::isalnum(byte) != 0 || byte >= 0x80 || std::strchr("%+,-./:=@_", byte) != nullptr;
}

// Appends a name as a plan line shows it on a terminal; see QuotedName.
void AppendQuotedName(std::string& strOut, const std::string& strName)
{
    const std::string strShown = ShownText(strName, true);
    bool bPlain = !strShown.empty();
    bool bQuote = false;
    bool bSpecialInDoubleQuotes = false;
    for (const char c : strShown)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        bPlain = bPlain && IsPlainForShell(byte);
        bQuote = bQuote || c == '\'';
        bSpecialInDoubleQuotes = bSpecialInDoubleQuotes || std::strchr("$`\\\"!", byte) != nullptr;
    }
    if (bPlain)
    {
        strOut += strShown;
    }
    else if (bQuote && !bSpecialInDoubleQuotes)
    {
        strOut += '"' + strShown + '"';
    }
    else
    {
        strOut += '\'';
        for (const char c : strShown)
        {
            strOut += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        strOut += '\'';
    }
}

// A name of a plan line: quoted for a terminal, as it is for anything else.
void AppendPlanName(std::string& strOut, const std::string& strName, bool bForTerminal)
{
    if (bForTerminal)
    {
        AppendQuotedName(strOut, strName);
    }
    else
    {
        strOut += strName;
    }
}
}  // namespace

std::string QuotedName(const std::string& strName)
{
    std::string strQuoted;
    AppendQuotedName(strQuoted, strName);
    return strQuoted;
}

void AppendShownText(std::string& strOut, const std::string& strText, bool bForTerminal)
{
    const std::size_t nStart = strOut.size();
    strOut += strText;
    if (!bForTerminal)
    {
        return;
    }
    for (std::size_t i = nStart; i < strOut.size(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(strOut[i]);
        if (byte < 0x20 || byte == 0x7F)
        {
            strOut[i] = '?';
        }
    }
}

std::string ShownText(const std::string& strText, bool bForTerminal)
{
    std::string strShown;
    AppendShownText(strShown, strText, bForTerminal);
    return strShown;
}

std::string FolderText(const std::string& strFolder)
{
    return strFolder.empty() ? std::string("the current folder") : strFolder;
}

std::size_t CountPlanLines(const SequencePlan& plan)
{
    return (plan.interrupted.bFound ? plan.interrupted.vecMoves.size() : 0) +
           plan.vecRenames.size();
}

void FormatPlanLine(const SequencePlan& plan, std::size_t nLine, bool bForTerminal,
                    std::string& strLine)
{
    strLine.clear();
    const std::size_t nInterrupted = plan.interrupted.bFound ? plan.interrupted.vecMoves.size() : 0;
    if (nLine < nInterrupted)
    {
        const PlannedRename& move = plan.interrupted.vecMoves[nLine];
        strLine += kWorkFolderName;
        strLine += '/';
        AppendPlanName(strLine, move.strOldName, bForTerminal);
        strLine += " -> ";
        AppendPlanName(strLine, move.strNewName, bForTerminal);
        return;
    }
    FormatRenameLine(plan.vecRenames[nLine - nInterrupted], bForTerminal, strLine);
}

void FormatRenameLine(const PlannedRename& rename, bool bForTerminal, std::string& strLine)
{
    strLine.clear();
    AppendPlanName(strLine, rename.strOldName, bForTerminal);
    if (rename.strOldName == rename.strNewName)
    {
        strLine += " (unchanged)";
    }
    else
    {
        strLine += " -> ";
        AppendPlanName(strLine, rename.strNewName, bForTerminal);
    }
}

bool ShowsEveryLine(std::size_t nLines, bool bAll)
{
    // Cutting out fewer lines than the count line and a little more would save nothing.
    return bAll || nLines <= 2 * kShownEnds + 3;
}

std::string PlanSummary(const SequencePlan& plan, const std::string& strBase,
                        const std::string& strExtension)
{
    const std::string strFolder = FolderText(plan.strFolder);
    std::string strText;
    if (plan.interrupted.bFound)
    {
        const std::size_t nMoves = plan.interrupted.vecMoves.size();
        strText = "an interrupted renaming left " + CountOf(nMoves, "file", "files") + " in " +
                  plan.interrupted.strWorkFolder + "; " +
                  (nMoves == 1
                       ? (plan.interrupted.bNumbered ? "it first takes the name it was to take"
                                                     : "it first goes back under its old name")
                       : (plan.interrupted.bNumbered ? "they first take the names they were to take"
                                                     : "they first go back under their old names"));
        if (!plan.interrupted.vecForeign.empty())
        {
            strText += " (" +
                       CountOf(plan.interrupted.vecForeign.size(), "other entry there is",
                               "other entries there are") +
                       " no part of it and " +
                       (plan.interrupted.vecForeign.size() == 1 ? "stays" : "stay") + ")";
        }
        strText += ".\n";
    }
    const std::size_t nMoves = plan.CountMoves();
    const std::size_t nUnchanged = plan.vecRenames.size() - nMoves;
    if (plan.bInterruptedIsThisRenaming)
    {
        strText += "it was this same renaming, so once it is complete there is nothing more to do.";
    }
    else if (plan.vecRenames.empty())
    {
        strText += "no file in " + strFolder + " has a name that begins with \"" + strBase +
                   "\" and ends with \"" + strExtension + "\"; there is nothing to renumber.";
    }
    else if (nMoves == 0 && plan.interrupted.bFound)
    {
        strText += "after that, " + CountOf(nUnchanged, "file", "files") + " in " + strFolder +
                   (nUnchanged == 1 ? " has its new name." : " have their new names.");
    }
    else if (nMoves == 0)
    {
        strText += nUnchanged == 1
                       ? "nothing to do: the 1 file in " + strFolder + " already has its new name."
                       : "nothing to do: the " + FormatCount(nUnchanged) + " files in " +
                             strFolder + " already have their new names.";
    }
    else if (nUnchanged == 0)
    {
        strText += CountOf(nMoves, "file", "files") + " in " + strFolder +
                   (nMoves == 1 ? " takes" : " take") + " a new name.";
    }
    else
    {
        strText += FormatCount(nMoves) + " of " +
                   CountOf(plan.vecRenames.size(), "file", "files") + " in " + strFolder +
                   (nMoves == 1 ? " takes" : " take") + " a new name; " +
                   CountOf(nUnchanged, "already has its new name", "already have theirs") + ".";
    }
    return strText;
}

std::string ConfirmQuestion(const SequencePlan& plan)
{
    const std::size_t nMoves = plan.CountMoves();
    if (nMoves == 0)
    {
        return "Complete the interrupted renaming in " + FolderText(plan.strFolder) + "? [y/N] ";
    }
    return "Rename " + CountOf(nMoves, "file", "files") + " in " + FolderText(plan.strFolder) +
           "? [y/N] ";
}

bool IsYes(const std::string& strAnswer)
{
    std::size_t nBegin = 0;
    std::size_t nEnd = strAnswer.size();
    while (nBegin < nEnd && std::isspace(static_cast<unsigned char>(strAnswer[nBegin])))
    {
        ++nBegin;
    }
    while (nEnd > nBegin && std::isspace(static_cast<unsigned char>(strAnswer[nEnd - 1])))
    {
        --nEnd;
    }
    std::string strWord;
    for (std::size_t i = nBegin; i < nEnd; ++i)
    {
        const char c = strAnswer[i];
        strWord += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return strWord == "y" || strWord == "yes";
}
