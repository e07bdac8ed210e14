/*
 * Holds the steps shared by the commands around a pass: its exit status, the end of the JSON
 * document, the question before it and the notes after it. A report goes to StatusOf for its
 * status, and CJsonDocument::Finish has the last word on that status, since an interrupt can still
 * arrive after the pass. Messages and questions go to standard error, which leaves standard output
 * to the plan and the document.
 */
#include "cli/pass_steps.h"

#include "engine/message_catalogue.h"

#include <cstdio>

#include "cli/command_line.h"
#include "cli/renumber.h"

namespace {
// How the journal's place is told on this platform: the separator of its path, and what the
// user can do when the environment names no place or the place cannot be written.
#ifdef _WIN32
constexpr char kJournalSeparator = '\\';
#else
constexpr char kJournalSeparator = '/';
#endif

const char* NoJournalPlace()
{
#ifdef _WIN32
    return Translate("kovix keeps its journal in %LOCALAPPDATA%\\kovix, and LOCALAPPDATA is not "
                     "set.");
#else
    return Translate("kovix keeps its journal in $XDG_STATE_HOME/kovix or ~/.local/state/kovix, "
                     "and neither XDG_STATE_HOME nor HOME names a folder (an absolute path) "
                     "here. Set XDG_STATE_HOME to a folder of yours to keep one.");
#endif
}

const char* JournalPlaceSentence()
{
#ifdef _WIN32
    return Translate("kovix keeps its journal in %1.");
#else
    // JournalPlaceNote puts the path in place of %1, so a translation has to keep it.
    return Translate("kovix keeps its journal in %1. Set XDG_STATE_HOME to keep it elsewhere.");
#endif
}
}  // namespace

int StatusOf(const SequenceReport& report)
{
    // Comes first, so that a cancelled pass gets the interrupted status whether or not it had
    // started.
    if (report.bCancelled)
    {
        return InterruptedExitStatus();
    }
    if (!report.bStarted)
    {
        return kExitRefused;
    }
    return report.IsClean() ? kExitDone : kExitNotDone;
}

int CJsonDocument::Finish(int nStatus)
{
    // Must precede the printing, so that exit_status in the document and the returned status
    // agree.
    if (CInterruptCatcher::IsRequested())
    {
        nStatus = InterruptedExitStatus();
    }
    if (m_bWanted)
    {
        m_json["exit_status"] = nStatus;
        // dump() throws on a string that is not valid UTF-8, so byte strings have to enter the
        // document through JsonText.
        std::cout << m_json.dump(2) << std::endl;
    }
    return nStatus;
}

const JournalPlace& GetProgramJournal()
{
    // Looked up at the first call and kept until the program ends, so the returned reference stays
    // valid and later changes to the environment have no effect.
    static const JournalPlace place = GetUserJournalPlace();
    return place;
}

std::string JournalPlaceNote(const SequenceReport& report)
{
    if (report.eJournal == PassReason::None)
    {
        return std::string();
    }
    const JournalPlace& place = GetProgramJournal();
    if (place.strRoot.empty())
    {
        return NoJournalPlace();
    }
    std::string strPath = place.strRoot;
    for (const std::string& strFolder : place.vecFolders)
    {
        // Adds a separator only where the path lacks one: the root "/" with the folder "a" gives
        // "/a", not "//a".
        if (strPath.empty() || strPath.back() != kJournalSeparator)
        {
            strPath += kJournalSeparator;
        }
        strPath += strFolder;
    }
    return FillIn(JournalPlaceSentence(), {strPath});
}

void SetRefusalOfTheRun(CJsonDocument& document, const SequenceReport& report,
                        const std::string& strMessage)
{
    if (!report.bStarted && report.eRefusal != PassReason::None)
    {
        // Set runs the lambda before it returns, so capturing by reference is enough.
        document.Set("error", [&] {
            return ErrorToJson("refused", PassReasonIdentifier(report.eRefusal), strMessage,
                               report.ecRefusal);
        });
    }
}

bool AskOnTerminal(const std::string& strQuestion, bool& bNoTerminal)
{
    // Set on every call, so that the caller can tell a question that could not be asked from one
    // answered with no.
    bNoTerminal = !IsTerminal(StandardStream::Input);
    if (bNoTerminal)
    {
        return false;
    }
    // The plan goes to standard output and the question to standard error; without the flush the
    // question could appear before the plan's last lines.
    std::cout.flush();
    const std::string strLine = std::string(kProgramName) + ": " + strQuestion;
    WriteToStream(StandardStream::Error, ShownText(strLine, IsTerminal(StandardStream::Error)));
    std::string strAnswer;
    if (!std::getline(std::cin, strAnswer))
    {
        // The input ended (Ctrl+D): no answer is no.
        std::fputs("\n", stderr);
        return false;
    }
    return IsYes(strAnswer);
}

void WarnOfLockReach(LockReach eReach, std::size_t nMoves)
{
    if (eReach == LockReach::ThisComputerOnly && nMoves > 0)
    {
        PrintMessage(Translate("other computers are not kept out of this folder during the "
                               "renaming: make sure no one else renames files in it "
                               "meanwhile."));
    }
}

std::string MoveMethodNote(MoveMethod eMethod)
{
    switch (eMethod)
    {
    // The usual way needs no note, so it falls to the empty text at the end. The other notes begin
    // with a space, ready to be appended to a sentence.
    case MoveMethod::NoReplaceRename:
        break;
    case MoveMethod::LinkAndUnlink:
        return Translate(" (this file system cannot refuse to replace a name in a rename, so each "
                         "file got its new name as a second name before the old one was removed)");
    case MoveMethod::CheckThenRename:
        return Translate(" (this file system can neither refuse to replace a name in a rename nor "
                         "give a file two names, so each new name was looked up just before the "
                         "rename, to be sure it was free)");
    }
    return std::string();
}
