/*
 * Turns a renaming plan into the text a person reads: its lines, its summary and the question
 * before the renaming, and then judges the typed answer. A caller takes the number of lines from
 * CountPlanLines and asks FormatPlanLine for each index, so no list of text builds up. For a
 * terminal, a name in a plan line first loses its control bytes in ShownText and then gets the
 * quotes it needs; for other output it passes through byte for byte. The functions keep no state
 * between calls and only read the plan, so the counting and the formatting agree as long as the
 * plan does not change in between.
 */
#include "cli/plan_text.h"

#include <cctype>
#include <cstring>

#include "engine/message_catalogue.h"
#include "engine/pass_report.h"

namespace {
// Whether a shell takes the byte as it is in a word: letters, digits, the few punctuation marks
// that mean nothing to it, and the bytes of other characters.
bool IsPlainForShell(unsigned char byte)
{
    // strchr also finds the zero that ends its list, so a zero byte would count as plain here. The
    // names tested have been through ShownText, which has already turned that byte into '?'.
    return std::isalnum(byte) != 0 || byte >= 0x80 || std::strchr("%+,-./:=@_", byte) != nullptr;
}

// Appends a name as a plan line shows it on a terminal; see QuotedName.
void AppendQuotedName(std::string& strOut, const std::string& strName)
{
    // Control bytes are replaced before the quotes are chosen, so the tests below judge exactly
    // the bytes that are printed.
    const std::string strShown = ShownText(strName, true);
    // An empty name is not plain: it comes out as '' and not as a gap in the line.
    bool bPlain = !strShown.empty();
    bool bQuote = false;
    bool bSpecialInDoubleQuotes = false;
    for (const char c : strShown)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        bPlain = bPlain && IsPlainForShell(byte);
        bQuote = bQuote || c == '\'';
        // These bytes keep a meaning inside double quotes in a shell, so one of them rules that
        // form out. The name it's $1.jpg therefore goes into single quotes, as 'it'\''s $1.jpg'.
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
            // Nothing can escape a ' inside single quotes, so the quoted part is closed, an
            // escaped ' follows, and a new quoted part opens.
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
    // Only the bytes added by this call are replaced; what strOut held before stays as it was,
    // line breaks included.
    const std::size_t nStart = strOut.size();
    strOut += strText;
    if (!bForTerminal)
    {
        return;
    }
    for (std::size_t i = nStart; i < strOut.size(); ++i)
    {
        // Where char is signed, a byte from 0x80 up would be negative and pass the test below
        // 0x20; the cast keeps the bytes of UTF-8 characters intact.
        const unsigned char byte = static_cast<unsigned char>(strOut[i]);
        if (byte < 0x20 || byte == 0x7F)
        {
            // One byte stands for one byte, so the length stays the same. A line break becomes '?'
            // too, which is why PrintMessage splits its text into lines before it calls ShownText.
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
    return strFolder.empty() ? std::string(Translate("the current folder")) : strFolder;
}

std::size_t CountPlanLines(const SequencePlan& plan)
{
    // The moves count only while bFound is set. FormatPlanLine applies the same rule; if the two
    // differed, its indexes would be shifted.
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
        strLine += Translate(" (unchanged)");
    }
    else
    {
        strLine += " -> ";
        AppendPlanName(strLine, rename.strNewName, bForTerminal);
    }
}

// With kShownEnds at 5 the limit is 13 lines. A plan of 14 is the first to be cut: 10 lines stay,
// and one counting line replaces the other 4.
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
        // bNumbered decides which way the left files go: on to their new names or back to the old
        // ones. The pointer from c_str() is used within this one expression, so a temporary string
        // behind it lives until FillIn returns.
        strText = FillIn(plan.interrupted.bNumbered
                             ? TranslateCount(nMoves,
                                              "an interrupted renaming left %n file in %1; it "
                                              "first takes the name it was to take",
                                              "an interrupted renaming left %n files in %1; they "
                                              "first take the names they were to take")
                                   .c_str()
                             : TranslateCount(nMoves,
                                              "an interrupted renaming left %n file in %1; it "
                                              "first goes back under its old name",
                                              "an interrupted renaming left %n files in %1; they "
                                              "first go back under their old names")
                                   .c_str(),
                         {plan.interrupted.strWorkFolder});
        if (!plan.interrupted.vecForeign.empty())
        {
            strText += TranslateCount(plan.interrupted.vecForeign.size(),
                                      " (%n other entry there is no part of it and stays)",
                                      " (%n other entries there are no part of it and stay)");
        }
        strText += Translate(".");
        // The line break makes PrintMessage write two messages, each with the program's name
        // before it.
        strText += "\n";
    }
    const std::size_t nMoves = plan.CountMoves();
    // The subtraction is unsigned and relies on CountMoves never exceeding the entries of
    // vecRenames. With 5 entries and 3 moves, the last branch below says that 3 of 5 files take a
    // new name and 2 already have theirs.
    const std::size_t nUnchanged = plan.vecRenames.size() - nMoves;
    // The order of the branches matters: this case comes before those that look at the run, and
    // the empty run comes before the tests for no moves, which it would also meet.
    if (plan.bInterruptedIsThisRenaming)
    {
        strText += Translate("it was this same renaming, so once it is complete there is nothing "
                             "more to do.");
    }
    else if (plan.vecRenames.empty())
    {
        strText += FillIn(Translate("no file in %1 has a name that begins with \"%2\" and ends "
                                    "with \"%3\"; there is nothing to renumber."),
                          {strFolder, strBase, strExtension});
    }
    else if (nMoves == 0 && plan.interrupted.bFound)
    {
        strText += FillIn(TranslateCount(nUnchanged, "after that, %n file in %1 has its new name.",
                                         "after that, %n files in %1 have their new names.")
                              .c_str(),
                          {strFolder});
    }
    else if (nMoves == 0)
    {
        strText += FillIn(TranslateCount(nUnchanged,
                                         "nothing to do: the %n file in %1 already has its new "
                                         "name.",
                                         "nothing to do: the %n files in %1 already have their new "
                                         "names.")
                              .c_str(),
                          {strFolder});
    }
    else if (nUnchanged == 0)
    {
        strText += FillIn(TranslateCount(nMoves, "%n file in %1 takes a new name.",
                                         "%n files in %1 take a new name.")
                              .c_str(),
                          {strFolder});
    }
    else
    {
        // The verb agrees with the files that move; the count of all files comes first.
        strText +=
            FillIn(TranslateCount(nMoves, "%n of %1 in %2 takes a new name; ",
                                  "%n of %1 in %2 take a new name; ")
                       .c_str(),
                   {TranslateCount(plan.vecRenames.size(), "%n file", "%n files"), strFolder}) +
            TranslateCount(nUnchanged, "%n already has its new name.", "%n already have theirs.");
    }
    return strText;
}

std::string ConfirmQuestion(const SequencePlan& plan)
{
    const std::size_t nMoves = plan.CountMoves();
    // RenumberFile asks only if there are moves or an interrupted renaming, so without moves the
    // completion is all that is left to confirm.
    if (nMoves == 0)
    {
        return FillIn(Translate("Complete the interrupted renaming in %1? [y/N] "),
                      {FolderText(plan.strFolder)});
    }
    return FillIn(
        TranslateCount(nMoves, "Rename %n file in %1? [y/N] ", "Rename %n files in %1? [y/N] ")
            .c_str(),
        {FolderText(plan.strFolder)});
}

bool IsYes(const std::string& strAnswer)
{
    std::size_t nBegin = 0;
    std::size_t nEnd = strAnswer.size();
    // isspace is undefined for negative values other than EOF, hence the cast.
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
        // Only A to Z are lowered, whatever the locale: " YES" with a line break after it becomes
        // "yes".
        strWord += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The whole word must match, so an empty or blank answer means no, as does "yes please".
    return strWord == "y" || strWord == "yes";
}
