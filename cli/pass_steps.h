#ifndef CLI_PASS_STEPS_H
#define CLI_PASS_STEPS_H

// The steps that every command of kovix-renumber takes around a pass of the engine, whether it
// renames, recovers or undoes: the JSON document, the pass followed on standard error, the
// printed plan, the question, and the exit status of a report.

#include <cstddef>
#include <initializer_list>
#include <iostream>
#include <string>

#include "cli/json_output.h"
#include "cli/plan_text.h"
#include "cli/progress_display.h"
#include "cli/terminal.h"
#include "engine/journal.h"
#include "engine/message_catalogue.h"
#include "engine/pass_report.h"
#include "engine/sequence_pass.h"

// The exit status of a pass's report: 0 when everything was done, 1 when something was not,
// 2 when it refused to start, the interrupted status when it was cancelled.
int StatusOf(const SequenceReport& report);

// Collects the JSON document, when one was asked for, and prints it once at the end. Without
// --json nothing of it is built: a plan's part holds every entry's names again, several times
// the plan's own size.
class CJsonDocument
{
public:
    // The members, all present from the start so that their order is always the same; each
    // stays null until it is known.
    CJsonDocument(bool bWanted, std::initializer_list<const char*> members)
        : m_bWanted(bWanted)
    {
        if (m_bWanted)
        {
            for (const char* pszMember : members)
            {
                m_json[pszMember] = nullptr;
            }
        }
    }

    // Sets a member to the value that makeValue() gives; makeValue is called only when the
    // document is wanted, so that a member that is costly to build costs nothing otherwise.
    template <typename MakeValue>
    void Set(const char* pszKey, MakeValue makeValue)
    {
        if (m_bWanted)
        {
            m_json[pszKey] = makeValue();
        }
    }

    // Prints the document with the exit status, and gives the status back. After an interrupt
    // the program ends as interrupted, whatever the pass did.
    int Finish(int nStatus);

private:
    bool m_bWanted;
    Json m_json = Json::object();
};

// The journal of renamings that kovix-renumber keeps: the user's own (GetUserJournalPlace),
// read once.
const JournalPlace& GetProgramJournal();

// What a report's warning about the journal does not say itself: where the journal is kept,
// or that the environment names no place for it. Empty when the report has no such warning.
std::string JournalPlaceNote(const SequenceReport& report);

// A pass that starts now, followed on standard error; pJournal is the journal it adds its
// renaming to (null: none). The caller holds a CInterruptCatcher from before the pass until its
// report is printed, so that Ctrl+C, a hang-up or SIGTERM stops the pass, and a write into a
// pipe that is gone kills neither the pass nor its report.
template <typename RunPass>
SequenceReport RunFollowed(const JournalPlace* pJournal, RunPass runPass)
{
    std::cout.flush();
    CProgressDisplay display(IsTerminal(StandardStream::Error), GetTerminalColumns());
    SequenceOptions passOptions;
    passOptions.pObserver = &display;
    passOptions.pJournal = pJournal;
    return runPass(passOptions);
}

// A pass that refused to start when it ran (the folder changed since its plan) puts its refusal
// in the document's error too, where a script looks for it.
void SetRefusalOfTheRun(CJsonDocument& document, const SequenceReport& report,
                        const std::string& strMessage);

// Prints nLines lines of a plan on standard output, made one at a time by formatLine(nLine,
// bForTerminal, strLine), so that a long plan is never held as text: the lines go out in
// blocks of about kPlanBlockBytes. On a terminal a long plan shows its ends and counts the
// rest, unless bListAll.
inline constexpr std::size_t kPlanBlockBytes = 64 * 1024;
template <typename FormatLine>
void PrintPlanLines(std::size_t nLines, bool bListAll, FormatLine formatLine)
{
    const bool bTerminal = IsTerminal(StandardStream::Output);
    std::string strLine;
    std::string strBlock;
    const auto print = [&](std::size_t nBegin, std::size_t nEnd) {
        for (std::size_t nLine = nBegin; nLine < nEnd; ++nLine)
        {
            formatLine(nLine, bTerminal, strLine);
            strBlock += strLine;
            strBlock += '\n';
            if (strBlock.size() >= kPlanBlockBytes || nLine + 1 == nEnd)
            {
                std::cout.write(strBlock.data(), static_cast<std::streamsize>(strBlock.size()));
                strBlock.clear();
            }
        }
    };
    if (ShowsEveryLine(nLines, bListAll || !bTerminal))
    {
        print(0, nLines);
        return;
    }
    print(0, kShownEnds);
    std::cout << FillIn(Translate("... %1 more lines; --list shows them all ..."),
                        {FormatCount(nLines - 2 * kShownEnds)})
              << "\n";
    print(nLines - kShownEnds, nLines);
}

// Asks strQuestion (without the program's name) on standard error and reads the answer; false
// without a terminal to ask on (bNoTerminal then set), or when the input ends.
bool AskOnTerminal(const std::string& strQuestion, bool& bNoTerminal);

// Says on standard error, when the folder's lock keeps out only this computer's renamings and
// something is to move, that other computers are not kept out meanwhile.
void WarnOfLockReach(LockReach eReach, std::size_t nMoves);

// How the files were moved, where the file system allowed only a weaker way than one rename that
// refuses to replace; empty for that one rename.
std::string MoveMethodNote(MoveMethod eMethod);

#endif  // CLI_PASS_STEPS_H
