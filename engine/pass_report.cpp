/*
 * Turns the outcome of a renaming or an undo into text for a person. FormatPassReport hands one
 * CReportWriter to WriteInterrupted and then to the functions for a pass that was refused, undone
 * or done; each adds its paragraphs in reading order, while the system's error texts are gathered
 * and come last, in Finish. The words for a reason come from WordingOf by way of Plain, with marks
 * such as %F that are filled in later. Where things went well or nothing was found, FormatRenamed
 * and FormatNothingFound give the text instead, and PassReportIsTrouble tells whether the outcome
 * needs attention.
 */
#include "engine/pass_report.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/message_catalogue.h"
#include "engine/naming.h"
#include "engine/platform.h"

namespace {
// The plain words for a person of each of the engine's reasons: %F stands for the folder, %W for
// the work folder, %N, %K and %T for the names a refusal is about, %1 and %2 for the least and
// the greatest digit width. A reason whose system text only repeats what the words say drops
// that text.
struct Wording
{
    // An empty text means that the reason has no words of its own; Plain then falls back on the
    // phrase the report carries.
    const char* pszText;
    bool bKeepSystemReason;
};

// The plain words for each reason, and whether the system's text goes with them: for a
// refusal a whole paragraph, for a listed entry the words said after its name.
Wording WordingOf(PassReason eReason)
{
    // There is no default label, so the compiler can warn about a code that was added without
    // words. None leaves the switch and gets the empty text at the end.
    switch (eReason)
    {
    case PassReason::None:
        break;
    case PassReason::NoFileChosen:
        return {Translate("No file was chosen. Choose one file of the run you want to renumber."),
                false};
    case PassReason::NotEnoughMemory:
        return {Translate(
                    "There was not enough memory to start the renaming. Close other programs, then "
                    "try again."),
                false};
    case PassReason::WidthOutOfRange:
        // WriteRefusal fills in %1 and %2 from kMinDigitWidth and kMaxDigitWidth, so the words
        // stay right when the limits change.
        return {Translate("The digit width must be a number from %1 to %2."), false};
    case PassReason::BaseHoldsSeparator:
        return {Translate(
                    "The text before the number holds a path separator, so no file name can begin "
                    "with it."),
                false};
    case PassReason::ChosenPathTooLong:
        return {Translate("The path of the chosen file is too long."), false};
    case PassReason::FolderPathTooLong:
        return {
            Translate(
                "The folder's path is too long for the folder %W, where the files wait while they "
                "are renamed. Move the files to a folder with a shorter path, "
                "then try again."),
            false};
    case PassReason::NewNamesTooLongForFileSystem:
        return {Translate(
                    "The new names would be too long for this file system. Choose a smaller digit "
                    "width, then try again."),
                false};
    case PassReason::NewNamesTooLongForFields:
        return {
            Translate(
                "The new names would be too long. Choose a smaller digit width, then try again."),
            false};
    case PassReason::FolderCannotBeOpened:
        return {
            Translate("The folder could not be opened. Check that it still exists and that you may "
                      "read it, then try again."),
            true};
    case PassReason::AnotherRenamingRuns:
        return {Translate("Another renaming is running in this folder, perhaps in another window. "
                          "Wait until it has finished, then try again."),
                false};
    case PassReason::FolderCannotBeLocked:
        return {
            Translate(
                "The folder could not be locked for the renaming. Check that you may change the "
                "folder, then try again."),
            true};
    case PassReason::WorkFolderIsAFile:
        return {
            Translate(
                "The files wait in the folder %W while they are renamed, but a file of that name "
                "is in the way. Rename or move that file, then try again."),
            false};
    case PassReason::WorkFolderIsALink:
        return {
            Translate(
                "%W, where the files wait while they are renamed, is a symbolic link, and no file "
                "is moved through a link. Remove or rename the link, then "
                "try again."),
            false};
    case PassReason::WorkFolderCannotBeExamined:
        return {
            Translate(
                "The folder %W could not be checked, where the files wait while they are renamed. "
                "Check that you may read it, then try again."),
            true};
    case PassReason::WorkFolderOfAnotherUser:
        return {Translate("The folder %W, where the files wait while they are renamed, belongs "
                          "to another user, so your files are not put there. Ask its owner to "
                          "remove it, then try again."),
                false};
    case PassReason::WorkFolderWritableByOthers:
        return {
            Translate("Other users may write to the folder %W, where the files wait while they are "
                      "renamed, so your files are not put there. Remove it, or take "
                      "away the others' permission to write to it, then try again."),
            false};
    case PassReason::WorkFolderNameInAnotherSpelling:
        return {
            Translate(
                "The folder holds %T, and this file system does not tell capital letters from "
                "small ones, so to it %T is the name of the folder %W, where the files wait while "
                "they are renamed. Your files are put only into a folder of your own. Rename or "
                "move %T, then try again."),
            false};
    case PassReason::NewNameReservedBySystem:
        return {
            Translate(
                "%K would be a new name of the run, but Windows keeps that name for a device, "
                "as it keeps CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 with any "
                "extension, so no file can have it. Choose a digit width of 2 or more, or rename "
                "the files to another base, then try again."),
            false};
    // %C stands directly after %K, without a space, because WriteRefusal puts there either nothing
    // or a clause that begins with a comma.
    case PassReason::NewNameTakenOutsideTheRun:
        return {
            Translate(
                "%T is in the folder but is not one of the files being renumbered, and it holds "
                "the name %K that a file of the run is to take%C. Rename or move %T, then try "
                "again."),
            false};
    case PassReason::EntryPathTooLong:
        return {
            Translate(
                "The path of %K, or of a new name, would be too long for the folder %W, where the "
                "files wait while they are renamed. Move the files to a folder "
                "with a shorter path, then try again."),
            false};
    case PassReason::FolderCannotBeChanged:
        return {Translate(
                    "You may not change the folder %F, so no file in it can be renamed. Check that "
                    "the disk is not write-protected and that you may change the folder, then try "
                    "again."),
                true};
    case PassReason::ForeignFileOfTheRecordsName:
        return {Translate(
                    "The folder %W, where the files wait while they are renamed, holds a "
                    "file named rename.tmp that no renaming wrote. Move that file out of %W, then "
                    "try again."),
                false};
    case PassReason::WorkFolderCannotBeOpened:
        return {
            Translate(
                "The folder %W could not be opened, where the files wait while they are renamed. "
                "Check that you may read and change it, then try again."),
            true};
    case PassReason::WorkFolderCannotBeCreated:
        return {
            Translate(
                "The folder %W could not be created, where the files wait while they are renamed. "
                "Check that you may change the folder %F and that the disk is not "
                "full, then try again."),
            true};
    case PassReason::WorkFolderCannotBeRead:
        return {Translate(
                    "The folder %W could not be read, where the files wait while they are renamed. "
                    "Check that you may read it, then try again."),
                true};
    case PassReason::FolderCannotBeSearched:
        return {
            Translate("The list of files in the folder could not be read. Check that you may read "
                      "it, then try again."),
            true};
    case PassReason::TooManyEntries:
        return {Translate("The folder holds too many files of the run to number them."), false};
    case PassReason::InterruptedNotCompleted:
        return {Translate("An earlier renaming in this folder was interrupted, and it could not be "
                          "finished."),
                false};
    // The words for a listed entry begin with a small letter and have no full stop, since they are
    // put after the entry's name and a colon.
    case PassReason::ParkNameTaken:
        return {Translate("a file of that name is already there"), false};
    case PassReason::ParkEntryGone:
        return {Translate("it is gone; another program moved or removed it"), false};
    case PassReason::ParkNameTooLong:
        return {Translate("its name is too long to be moved there"), false};
    case PassReason::ParkFolderNotMovable:
        return {Translate(
                    "the file system cannot move this folder (an overlay cannot rename a folder of "
                    "its lower layer)"),
                false};
    case PassReason::ParkFileSystemCannotMove:
        return {Translate(
                    "this file system cannot rename it without the risk of replacing another file"),
                false};
    case PassReason::ParkFailed:
        return {Translate("it could not be moved"), true};
    case PassReason::NewNameTaken:
        return {Translate("that name is taken"), false};
    case PassReason::InterruptedNameTaken:
        return {Translate("that name is taken"), false};
    // This reason and the two after it keep the system's text, which ShortReason then shows in
    // place of these words: the cause says more than that the move failed.
    case PassReason::NamingFailed:
        return {Translate("it could not be moved back"), true};
    case PassReason::UndoFailed:
        return {Translate("it could not be moved back"), true};
    case PassReason::CompletingFailed:
        return {Translate("it could not be moved back"), true};
    case PassReason::WorkFolderNotRemoved:
        return {Translate("The folder %W, where the files waited, could not be removed. It is "
                          "empty; you can delete it."),
                true};
    case PassReason::WorkFolderReplaced:
        return {
            Translate(
                "Another program put something else in place of the folder %W during the renaming; "
                "it was left as it is."),
            false};
    case PassReason::WorkFolderGotEntries:
        return {
            Translate(
                "Another program put files into the folder %W during the renaming, so it stays. "
                "Look at them, move them where they belong, then delete %W."),
            false};
    // The two empty texts are for reasons that WriteLeftovers expresses through its lists of
    // parked and foreign files, or through a sentence of its own when both lists are empty.
    case PassReason::WorkFolderHoldsParked:
        return {"", false};
    case PassReason::WorkFolderHoldsForeign:
        return {"", false};
    case PassReason::UnfinishedEntryNameTaken:
        // The refusal that carries a name: an interrupted renaming would move a file back onto
        // a name that is taken again.
        return {Translate("An earlier renaming in this folder was interrupted and left %N in the "
                          "folder %W, and another file named %N is in the folder now. Move one of "
                          "the two out of the way, then try again: the next renaming finishes the "
                          "interrupted one first."),
                false};
    // Begins with a small letter because WriteUndone puts it after "Nothing was renamed in %F: "
    // or the like for an undo.
    case PassReason::RecordNotWritten:
        return {Translate(
                    "the new numbering could not be written down in %W. Make sure the disk is not "
                    "full, then try again."),
                true};
    case PassReason::NothingToUndo:
        return {
            Translate(
                "The journal of renamings holds no renaming of %F that has not been undone "
                "already. kovix keeps the last 50 renamings; a renaming done by hand, or before "
                "kovix kept a journal, is not in it."),
            false};
    case PassReason::JournalCannotBeRead:
        return {Translate("kovix could not read its journal of renamings, so it does not know what "
                          "to undo. A "
                          "journal that belongs to another user, or that other users may change, "
                          "is not read."),
                true};
    case PassReason::FolderIdentityUnknown:
        return {Translate(
                    "The file system of %F does not tell which file is which, so kovix cannot make "
                    "sure the files are those it renamed."),
                true};
    case PassReason::UndoAfterInterrupted:
        return {
            Translate(
                "A renaming of this folder was interrupted and its files wait in %W. Complete it "
                "first (kovix-renumber --recover), then undo."),
            false};
    case PassReason::UndoEntriesChanged:
        return {Translate(
                    "The files listed below changed since the renaming, and kovix undoes all of a "
                    "renaming or nothing."),
                false};
    case PassReason::UndoEntryGone:
        return {Translate("it is gone (moved away, renamed or deleted since)"), false};
    case PassReason::UndoEntryReplaced:
        return {Translate("it is another file than the one kovix renamed (it was replaced since)"),
                false};
    case PassReason::UndoOldNameTaken:
        return {Translate("its old name is taken by a file that was no part of the renaming"),
                false};
    case PassReason::UndoEntryCannotBeExamined:
        return {Translate("kovix could not examine it"), true};
    case PassReason::JournalNotWritten:
        return {
            Translate(
                "This renaming cannot be undone later: kovix could not write it into its journal "
                "of renamings. The renaming itself is done."),
            true};
    case PassReason::JournalNotMarked:
        return {
            Translate(
                "kovix could not note in its journal of renamings that this renaming was undone."),
            true};
    }
    // Reached for None, and for a value outside the enumeration; Plain turns the empty text into
    // the engine's phrase.
    return {"", true};
}

// A reason taken apart: its plain words and the system's text that goes with them.
struct PlainReason
{
    std::string strText;
    std::string strSystem;
};

// Whether strReason is pszPhrase, alone or followed by ": " and the system's text.
bool SplitReason(const std::string& strReason, const char* pszPhrase, std::string& strSystem)
{
    const std::size_t nLength = std::strlen(pszPhrase);
    // For a reason shorter than the phrase compare looks at what there is and finds a difference,
    // so no length check is needed first.
    if (strReason.compare(0, nLength, pszPhrase) != 0)
    {
        return false;
    }
    if (strReason.size() == nLength)
    {
        strSystem.clear();
        return true;
    }
    // With a phrase of 10 characters the separator is at 10 and 11, and the system's text begins
    // at 12.
    if (strReason.compare(nLength, 2, ": ") == 0)
    {
        strSystem = strReason.substr(nLength + 2);
        return true;
    }
    // The reason begins like the phrase but goes on in another way, as a longer phrase would; that
    // is no match.
    return false;
}

// An engine phrase as a sentence of its own, for a reason no wording knows.
std::string AsSentence(std::string strPhrase)
{
    if (strPhrase.empty())
    {
        return Translate("There are no words for what stopped it.");
    }
    // Plain ASCII letters alone are raised, by arithmetic and not by the locale, so a phrase that
    // begins with any other byte is left as it is.
    if (strPhrase[0] >= 'a' && strPhrase[0] <= 'z')
    {
        strPhrase[0] = static_cast<char>(strPhrase[0] - 'a' + 'A');
    }
    if (strPhrase.back() != '.')
    {
        strPhrase += '.';
    }
    return strPhrase;
}

// The plain words of a reason and the system's text that came with it (strReason is the
// reason's phrase, alone or followed by ": " and that text). A reason without words of its own
// is said as its phrase.
PlainReason Plain(PassReason eReason, const std::string& strReason)
{
    PlainReason plain;
    const Wording wording = WordingOf(eReason);
    std::string strSystem;
    // This test comes before the system's text is split off, so a reason without words keeps that
    // text inside its sentence and strSystem stays empty.
    if (eReason == PassReason::None || *wording.pszText == '\0')
    {
        plain.strText = AsSentence(strReason);
        return plain;
    }
    plain.strText = wording.pszText;
    // When the report's text does not begin with the code's phrase, SplitReason fails and the
    // plain words stand alone; the odd text is dropped and not shown half taken apart.
    if (wording.bKeepSystemReason && SplitReason(strReason, PassReasonPhrase(eReason), strSystem))
    {
        plain.strSystem = strSystem;
    }
    return plain;
}

// A reason said after a listed name: the plain words, with the system's text in their place
// when the words only say that the move failed.
std::string ShortReason(PassReason eReason, const std::string& strReason)
{
    const PlainReason plain = Plain(eReason, strReason);
    // strSystem is filled only for a wording that keeps the system's text. An entry whose move
    // failed for lack of space is thus listed with the system's message on that, and one whose
    // name is taken with the plain words.
    return plain.strSystem.empty() ? plain.strText : plain.strSystem;
}

// pszMark must not be empty: find would then succeed at each position and the loop would not end.
void ReplaceAll(std::string& strText, const char* pszMark, const std::string& strBy)
{
    const std::size_t nMark = std::strlen(pszMark);
    // The search goes on behind the inserted text, so a mark inside strBy is not replaced again.
    // With "%N" replaced by "a%N" the loop ends after one step, where a search from the start
    // would go on for ever.
    for (std::size_t nAt = strText.find(pszMark); nAt != std::string::npos;
         nAt = strText.find(pszMark, nAt + strBy.size()))
    {
        strText.replace(nAt, nMark, strBy);
    }
}

// A fixed set of ASCII bytes, whatever the locale says, so that no byte of a multibyte character
// is taken for a space.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void TrimSpace(std::string& strText)
{
    while (!strText.empty() && IsSpace(strText.back()))
    {
        strText.pop_back();
    }
}

// Composes the message: paragraphs, lists, and the system's reasons for the last line.
class CReportWriter
{
public:
    // The limit is raised to at least 1, so a list with entries shows at least one name and never
    // consists of "... and 5 more" alone.
    CReportWriter(std::string strFolder, std::string strWorkFolder, std::size_t nNameLimit)
        : m_strFolder(std::move(strFolder))
        , m_strWorkFolder(std::move(strWorkFolder))
        , m_nNameLimit(std::max<std::size_t>(nNameLimit, 1))
    {}

    // A paragraph, with %F and %W standing for the folder and the work folder.
    void Paragraph(std::string strText)
    {
        // Callers may pass an empty text when there is nothing to say, as WriteLeftovers does when
        // its lists have said it already; no blank line is left behind.
        if (strText.empty())
        {
            return;
        }
        ReplaceAll(strText, "%F", m_strFolder);
        ReplaceAll(strText, "%W", m_strWorkFolder);
        // Comes before the text is appended: the previous paragraph or list ended with one line
        // break, and this adds the second that makes the blank line.
        Separate();
        m_strText += strText;
        m_strText += '\n';
    }

    // A paragraph that ends in ':', followed by the listed lines.
    template <typename Entry, typename Describe>
    void List(const std::string& strHeading, const std::vector<Entry>& vecEntries,
              Describe describe)
    {
        // The heading must not be empty, or the lines would follow the previous paragraph without
        // a break.
        Paragraph(strHeading);
        const std::size_t nShown = std::min(vecEntries.size(), m_nNameLimit);
        for (std::size_t i = 0; i < nShown; ++i)
        {
            // The lines go straight into the text and not through Paragraph, so a file name that
            // happens to hold %F or %W is not changed here.
            m_strText += "    " + describe(vecEntries[i]) + "\n";
        }
        // With 25 entries and a limit of 10, ten names are listed and the last line says "... and
        // 15 more". The count is of the entries left out, not of all.
        if (vecEntries.size() > nShown)
        {
            m_strText +=
                "    " +
                FillIn(Translate("... and %1 more"), {FormatCount(vecEntries.size() - nShown)}) +
                "\n";
        }
    }

    // Many files often fail for the same cause, so a text already gathered is not added again. The
    // order is that of first mention, and an empty text is ignored, which spares the callers a
    // check.
    void SystemReason(const std::string& strSystem)
    {
        if (!strSystem.empty() &&
            std::find(m_vecSystem.begin(), m_vecSystem.end(), strSystem) == m_vecSystem.end())
        {
            m_vecSystem.push_back(strSystem);
        }
    }

    // To be called once, after everything else: it appends the gathered system texts as a last
    // paragraph, and a second call would append them again.
    std::string Finish()
    {
        if (!m_vecSystem.empty())
        {
            std::string strReasons;
            for (std::size_t i = 0; i < m_vecSystem.size(); ++i)
            {
                // Two texts A and B become "A; B", so that the whole fits one sentence.
                strReasons += (i == 0 ? "" : Translate("; ")) + m_vecSystem[i];
            }
            // A system message that ends its own sentence (Windows' do, in a period or in a
            // Japanese 。) takes no stop of the line's own.
            Paragraph(FillIn(EndsSentence(strReasons) ? Translate("The system reported: %1")
                                                      : Translate("The system reported: %1."),
                             {strReasons}));
        }
        // Paragraphs and list lines end in a line break; the finished text ends without one.
        while (!m_strText.empty() && m_strText.back() == '\n')
        {
            m_strText.pop_back();
        }
        return m_strText;
    }

    const std::string& Folder() const { return m_strFolder; }

private:
    // Writes nothing before the first paragraph, so the message does not begin with an empty line.
    void Separate()
    {
        if (!m_strText.empty())
        {
            m_strText += '\n';
        }
    }

    std::string m_strText;
    std::string m_strFolder;
    std::string m_strWorkFolder;
    std::size_t m_nNameLimit;
    // Kept apart from m_strText until Finish, so the system's wording does not interrupt the plain
    // paragraphs.
    std::vector<std::string> m_vecSystem;
};

std::string DescribeParked(const ParkedEntry& entry)
{
    const std::string strTarget = FileNameOf(entry.strTarget);
    const std::string strReason = ShortReason(entry.eReason, entry.strReason);
    // The target is left out when none is known or when it equals the present name, since "a.jpg,
    // to become a.jpg" would only puzzle the reader.
    if (!strTarget.empty() && strTarget != entry.strName)
    {
        return FillIn(Translate("%1, to become %2: %3"), {entry.strName, strTarget, strReason});
    }
    return FillIn(Translate("%1: %2"), {entry.strName, strReason});
}

void WriteInterrupted(CReportWriter& writer, const SequenceReport& report)
{
    if (!report.bCompletedInterrupted)
    {
        return;
    }
    // Three outcomes are told apart: the record was followed and the files went on to their new
    // names; the record could not be used and the files went back; or no file had a new name yet
    // and the renaming was taken back. The damaged record is tested before the last case, whose
    // words would be wrong for it.
    if (report.bInterruptedNumbered)
    {
        // The opening and the count are translated apart and joined, so the opening ends in its
        // own space. The sentence about the same renaming begins with a space for the same reason.
        writer.Paragraph(Translate("An earlier renaming in %F that had been interrupted was "
                                   "finished: ") +
                         TranslateCount(report.nInterruptedMoved,
                                        "%n file took the name it was to take.",
                                        "%n files took the names they were to take.") +
                         (report.bInterruptedWasThisRenaming
                              ? Translate(" It was this same renaming, so every file now has its "
                                          "new name and there was nothing more to do.")
                              : ""));
    }
    else if (report.bInterruptedRecordDamaged)
    {
        writer.Paragraph(Translate("An earlier renaming in %F had been interrupted, but its "
                                   "record in %W was damaged or was not yours, so it was not "
                                   "followed: ") +
                         TranslateCount(report.nInterruptedMoved,
                                        "%n file is back under its old name.",
                                        "%n files are back under their old names.") +
                         Translate(" Files that had already taken their new names keep them."));
    }
    else
    {
        writer.Paragraph(Translate("An earlier renaming in %F that had been interrupted before "
                                   "any file got its new name was undone: ") +
                         TranslateCount(report.nInterruptedMoved,
                                        "%n file is back under its old name.",
                                        "%n files are back under their old names."));
    }
}

void WriteRefusal(CReportWriter& writer, const SequenceReport& report)
{
    // FillIn runs first, on the words alone, before any file name is put in: a name that holds
    // "%1" is not taken for the place of a digit width.
    PlainReason plain = Plain(report.eRefusal, report.strRefusal);
    // The digit widths a pass takes, for a width outside them.
    plain.strText = FillIn(plain.strText.c_str(),
                           {std::to_string(kMinDigitWidth), std::to_string(kMaxDigitWidth)});
    // The names a refusal is about; the spellings differ where the file system ignores case.
    ReplaceAll(plain.strText, "%C",
               report.strTakenBy == report.strTakenName
                   ? std::string()
                   : Translate(", since this file system does not tell capital letters from "
                               "small ones"));
    // %T is the file found in the way, and %K and %N are the name it blocks. With IMG_1.JPG in the
    // way of IMG_1.jpg the two differ, so the clause on capital letters has been put in for %C
    // above; with equal spellings %C has become empty.
    ReplaceAll(plain.strText, "%T", report.strTakenBy);
    ReplaceAll(plain.strText, "%K", report.strTakenName);
    ReplaceAll(plain.strText, "%N", report.strTakenName);
    // After an interrupted renaming was completed, "Nothing was renamed" would contradict the
    // paragraph that WriteInterrupted has just written, so the opening speaks of the new renaming
    // alone.
    writer.Paragraph(std::string(report.bCompletedInterrupted
                                     ? Translate("The new renaming did not start. ")
                                 : report.bUndo ? Translate("Nothing was undone in %F. ")
                                                : Translate("Nothing was renamed in %F. ")) +
                     plain.strText);
    writer.SystemReason(plain.strSystem);
}

// The lists of files that are not where they should be, the work folder's fate, and what the
// person can do about them.
void WriteLeftovers(CReportWriter& writer, const SequenceReport& report)
{
    if (!report.vecKept.empty())
    {
        // vecKept serves two cases: the entries that stop an undo before anything moves, and the
        // entries that could not be parked. The refusal code decides which heading and which
        // advice fit.
        writer.List(report.eRefusal == PassReason::UndoEntriesChanged
                        ? Translate("These files stop the undo:")
                        : Translate("These files could not be moved aside into %W:"),
                    report.vecKept, [](const KeptEntry& entry) {
                        return FillIn(Translate("%1: %2"),
                                      {entry.strName, ShortReason(entry.eReason, entry.strReason)});
                    });
        // The advice to copy the folder to another disk is given only if the file system is the
        // cause for all the kept entries. One file with another cause, such as a taken name,
        // brings back the general advice.
        const bool bFileSystemRefuses =
            std::all_of(report.vecKept.begin(), report.vecKept.end(), [](const KeptEntry& entry) {
                return entry.ecError == std::errc::cross_device_link ||
                       entry.ecError == FolderError::CannotMove;
            });
        writer.Paragraph(
            report.eRefusal == PassReason::UndoEntriesChanged
                ? Translate("What you can do: move away the files that hold an old name and bring "
                            "back the files that are gone under the names the renaming gave them, "
                            "then undo again; or keep the names as they are.")
            : bFileSystemRefuses
                ? Translate("What you can do: the file system itself refuses these moves, and no "
                            "program is in the way. Copy the folder to another disk, renumber the "
                            "files there, then copy them back.")
                : Translate("What you can do: close any program that uses these files, make sure "
                            "you may change them, move away what is in their way, then try "
                            "again."));
    }
    // No advice follows this list: the files are gone from the folder, and a further renaming
    // would not bring them back.
    if (!report.vecMissing.empty())
    {
        writer.List(Translate("These files disappeared during the renaming; another program "
                              "moved or removed them:"),
                    report.vecMissing, [](const std::string& strName) { return strName; });
    }
    if (!report.vecParked.empty())
    {
        // One taken name among the parked files is enough here, since clearing that name is a step
        // the person can take at once; the other advice asks to find the cause first.
        const bool bNameTaken = std::any_of(
            report.vecParked.begin(), report.vecParked.end(), [](const ParkedEntry& entry) {
                return entry.eReason == PassReason::NewNameTaken ||
                       entry.eReason == PassReason::InterruptedNameTaken;
            });
        writer.List(Translate("These files are still in %W under their old names:"),
                    report.vecParked, DescribeParked);
        writer.Paragraph(
            bNameTaken
                ? Translate("What you can do: move or rename the files in %F that have those "
                            "names, then rename the files of this folder again: the next "
                            "renaming first finishes what was left, before anything else.")
                : Translate("What you can do: find out what keeps them there, then rename "
                            "the files of this folder again: the next renaming first "
                            "finishes what was left, before anything else."));
    }
    // Foreign files are listed apart from the parked ones, because a further renaming finishes
    // what is parked but leaves these to the person.
    if (!report.vecForeign.empty())
    {
        writer.List(Translate("The folder %W, where the files wait while they are renamed, also "
                              "holds files that belong to no renaming; they were left there:"),
                    report.vecForeign, [](const std::string& strName) { return strName; });
        writer.Paragraph(Translate("Look at them, move them where they belong, then delete %W."));
    }
    if (report.bWorkFolderLeft)
    {
        // The reasons that the lists above say already have no words of their own here.
        PlainReason plain;
        // These two reasons say that the work folder stays because it still holds something, which
        // the lists of parked and foreign files show by name.
        const bool bSaidByTheLists = report.eWorkFolder == PassReason::WorkFolderHoldsParked ||
                                     report.eWorkFolder == PassReason::WorkFolderHoldsForeign;
        if (!bSaidByTheLists)
        {
            plain = Plain(report.eWorkFolder, report.strWorkFolderReason);
            // For None, Plain gives the engine's own phrase as a sentence. It may not mention the
            // folder at all, so the words that it stays are put in front.
            if (report.eWorkFolder == PassReason::None)
            {
                plain.strText =
                    Translate("The folder %W, where the files waited, stays. ") + plain.strText;
            }
        }
        else if (report.vecParked.empty() && report.vecForeign.empty())
        {
            plain.strText = Translate("The folder %W, where the files waited, stays: it still "
                                      "holds files. Look at them, move them where they belong, "
                                      "then delete %W.");
        }
        // When the lists have said it, both texts are still empty here and these two calls add
        // nothing.
        writer.Paragraph(plain.strText);
        writer.SystemReason(plain.strSystem);
    }
}

void WriteUndone(CReportWriter& writer, const SequenceReport& report)
{
    std::string strWhy;
    // Stays empty unless the last branch below fills it, so the SystemReason call at the end adds
    // nothing for the other causes.
    PlainReason record;
    // The order is one of precedence, as several of these can hold at once: a person who cancelled
    // is told that first, whatever else was found. The engine's own reason comes last, when none
    // of the more telling facts applies.
    if (report.bCancelled)
    {
        strWhy = report.bUndo ? Translate("you cancelled the undo.")
                              : Translate("you cancelled the renaming.");
    }
    else if (!report.vecKept.empty())
    {
        strWhy = Translate("the files are renamed all or none, and not every file could be moved "
                           "aside.");
    }
    else if (!report.vecMissing.empty())
    {
        strWhy = Translate("files disappeared during the renaming.");
    }
    else if (report.bOutOfMemory)
    {
        strWhy = Translate("there was not enough memory. Close other programs, then try again.");
    }
    else
    {
        // Here belongs, for example, a record that could not be written: its words follow the
        // colon, and the system's text goes to the last line.
        record = Plain(report.eUndo, report.strUndoReason);
        strWhy = record.strText;
    }
    // An empty vecParked is what allows the claim that every file is back. Otherwise the sentence
    // points to the list that WriteLeftovers writes below it.
    writer.Paragraph(std::string(report.bUndo ? Translate("Nothing was undone in %F: ")
                                              : Translate("Nothing was renamed in %F: ")) +
                     strWhy +
                     (report.vecParked.empty()
                          ? Translate(" Every file is back under its old name.")
                          : Translate(" Every file went back under its old name, except those "
                                      "listed below.")));
    writer.SystemReason(record.strSystem);
    WriteLeftovers(writer, report);
}

// An undo that gave every file its old name back, with %F for the folder.
std::string UndoDone(const SequenceReport& report)
{
    // %F is left in the text for the caller: Paragraph fills it in for WriteDone, and
    // FormatRenamed replaces it itself.
    return Translate("The undo in %F is done: ") +
           TranslateCount(report.nRenamed, "%n file has its old name back.",
                          "%n files have their old names back.");
}

void WriteDone(CReportWriter& writer, const SequenceReport& report)
{
    // Files under their old names in the work folder and files that disappeared count together as
    // not renamed. Files that had their new names from the start are in neither number.
    const std::size_t nNotRenamed = report.vecParked.size() + report.vecMissing.size();
    // A recovery, which completes an interrupted renaming and starts none of its own, has no
    // renaming of its own to tell of.
    const bool bOnlyCompleted =
        report.bCompletedInterrupted && report.nRenamed == 0 && report.nUnchanged == 0;
    // When no file matched, a statement that 0 files have their new names would mislead;
    // FormatNothingFound has the words for that case.
    if (!FoundNothing(report) && !bOnlyCompleted)
    {
        if (nNotRenamed == 0 && report.bUndo)
        {
            writer.Paragraph(UndoDone(report));
        }
        else if (nNotRenamed == 0)
        {
            writer.Paragraph(Translate("The renaming in %F is done: ") +
                             TranslateCount(report.nRenamed, "%n file has its new name.",
                                            "%n files have their new names."));
        }
        else
        {
            // With 7 files renamed, 1 parked and 1 missing this reads "7 files have their new
            // names, 2 have not." The two halves are counted apart because each needs its own
            // singular and plural.
            writer.Paragraph(Translate("Not every file could be renamed in %F: ") +
                             TranslateCount(report.nRenamed, "%n file has its new name, ",
                                            "%n files have their new names, ") +
                             TranslateCount(nNotRenamed, "%n has not.", "%n have not."));
        }
    }
    if (report.bFolderChanged)
    {
        writer.Paragraph(Translate("The folder changed after the renaming was planned; the files "
                                   "were renamed as they were found when it began."));
    }
    // Called for a complete renaming as well: the work folder may have stayed, or may hold foreign
    // files, though each file of the run has its new name.
    WriteLeftovers(writer, report);
    if (report.ecFlush)
    {
        writer.Paragraph(Translate("The system could not confirm that the new names are safely "
                                   "on the disk. Before you remove the disk, eject it as the "
                                   "system asks, so that everything is written."));
        // The report keeps this failure as an error code and not as a phrase with text, so it is
        // put into words here and not by Plain.
        writer.SystemReason(ErrorMessage(report.ecFlush));
    }
    // Told after the result, because a journal that could not be written does not change what was
    // renamed; it only takes away a later undo, or leaves one unmarked.
    if (report.eJournal != PassReason::None)
    {
        const PlainReason journal = Plain(report.eJournal, report.strJournalReason);
        writer.Paragraph(journal.strText);
        writer.SystemReason(journal.strSystem);
    }
    if (report.bOutOfMemory)
    {
        writer.Paragraph(Translate("There was not enough memory to tell everything."));
    }
}

}  // namespace

std::string ErrorMessage(const std::error_code& ec)
{
    // No byte stripped here is a trail byte of any code page the program knows (trail bytes are
    // 0x31 and above), so a two-byte character at the end stays whole.
    std::string strMessage = GetPlatformErrorText(ec, GetMessageLanguage());
    // The platform may have no text for the code in the chosen language; the standard library's
    // message is used then, in whatever language it comes.
    if (strMessage.empty())
    {
        strMessage = ec.message();
    }
    TrimSpace(strMessage);
    // One full stop is taken off because the texts are joined by "; " or followed by a stop of the
    // sentence around them. "Access is denied." and a line break become "Access is denied". Spaces
    // that stood before the stop are trimmed too.
    if (!strMessage.empty() && strMessage.back() == '.')
    {
        strMessage.pop_back();
        TrimSpace(strMessage);
    }
    return strMessage;
}

bool EndsSentence(const std::string& strText, int nCodePage)
{
    if (!strText.empty() && strText.back() == '.')
    {
        // No code page the program knows has '.' as a trail byte.
        return true;
    }
    // Set in each case that leaves the switch by break; the others return at once, so it is not
    // null in the comparison below.
    const char* pszStop = nullptr;
    switch (nCodePage)
    {
    case kCodePageShiftJis:
        pszStop = "\x81\x42";
        break;
    case kCodePageGbk:
    case kCodePageKorean:
        pszStop = "\xA1\xA3";
        break;
    case kCodePageBig5:
        pszStop = "\xA1\x43";
        break;
    case kCodePageUtf8:
        // No lead byte of UTF-8 is a continuation byte: the suffix is the character.
        return strText.size() >= 3 && strText.compare(strText.size() - 3, 3, "\xE3\x80\x82") == 0;
    // In a code page not named above, the ASCII full stop tested first is the only one known.
    default:
        return false;
    }
    // The cheap look at the last two bytes comes first; the walk through the whole text is needed
    // only if they match.
    if (strText.size() < 2 || strText.compare(strText.size() - 2, 2, pszStop) != 0)
    {
        return false;
    }
    // The two bytes are one character only when the last character starts where they do.
    std::size_t nLast = 0;
    // The walk has to start at the beginning, as a byte at the end does not show whether it leads
    // a pair or trails one. In Shift-JIS the bytes 83 81 42 are the pair 83 81 and the letter B:
    // nLast ends as 2, not 1, so this is no stop although the last two bytes match.
    for (std::size_t i = 0; i < strText.size();)
    {
        nLast = i;
        // A lead byte at the very end has no partner and counts as one byte, so i does not step
        // past the end.
        const bool bPair =
            IsLeadByte(static_cast<unsigned char>(strText[i]), nCodePage) && i + 1 < strText.size();
        i += bPair ? 2 : 1;
    }
    return nLast == strText.size() - 2;
}

std::string FormatPassReport(const SequenceRequest& request, const SequenceReport& report)
{
    return FormatPassReport(request, report, kReportedNameLimit);
}

std::string FormatPassReport(const SequenceRequest& request, const SequenceReport& report,
                             std::size_t nNameLimit)
{
    // An empty result means that there is nothing to tell. A clean report still gets a text if an
    // interrupted renaming was completed, the folder changed, memory ran out or the journal
    // failed.
    if (report.IsClean() && !report.bCompletedInterrupted && !report.bFolderChanged &&
        !report.bOutOfMemory && report.eJournal == PassReason::None)
    {
        return std::string();
    }

    std::string strFolder = report.strFolder;
    if (strFolder.empty())
    {
        // The report may not know the folder, for instance when the pass was refused early; it is
        // then taken from the path the person chose.
        strFolder = SplitChosenPath(request.strPath).strFolder;
    }
    std::string strWorkFolder = report.strWorkFolder;
    if (strWorkFolder.empty())
    {
        // If no work folder path can be made, the name is simply joined to the folder, which is
        // enough for a message. An empty folder gives the bare name.
        strWorkFolder = MakeWorkFolderPath(strFolder).value_or(strFolder + kWorkFolderName);
    }
    // Must come after the work folder's path is made from strFolder: from here on strFolder may be
    // words for a reader and no longer a path.
    if (strFolder.empty())
    {
        strFolder = Translate("the current folder");
    }

    CReportWriter writer(strFolder, strWorkFolder, nNameLimit);
    // Comes first because it happened first, and because the opening of a refusal depends on the
    // reader knowing of it.
    WriteInterrupted(writer, report);
    // A pass that did not start is tested before bUndone. WriteUndone and WriteDone call
    // WriteLeftovers themselves, at their own place in the text; for a refusal it is called here.
    if (!report.bStarted)
    {
        WriteRefusal(writer, report);
        WriteLeftovers(writer, report);
    }
    else if (report.bUndone)
    {
        WriteUndone(writer, report);
    }
    else
    {
        WriteDone(writer, report);
    }
    return writer.Finish();
}

bool FoundNothing(const SequenceReport& report)
{
    // A run whose files all had their new names already has nUnchanged above zero, so it does not
    // count as finding nothing. The same holds if completing the interrupted renaming did this
    // very renaming's work.
    return report.bStarted && !report.bUndone && !report.bInterruptedWasThisRenaming &&
           report.nRenamed == 0 && report.nUnchanged == 0 && report.vecKept.empty() &&
           report.vecParked.empty() && report.vecMissing.empty();
}

std::string FormatRenamed(const SequenceRequest& request, const SequenceReport& report)
{
    // Also empty when each file already had its new name: nothing was renamed then, whatever
    // nUnchanged says.
    if (report.nRenamed == 0)
    {
        return std::string();
    }
    const ChosenPathSplit split = SplitChosenPath(request.strPath);
    const std::string strFolder = report.strFolder.empty() ? split.strFolder : report.strFolder;
    // Has to be handled before the names are worked out: after an undo the files have their old
    // names, which base, width and number cannot give.
    if (report.bUndo)
    {
        std::string strText = UndoDone(report);
        ReplaceAll(strText, "%F", strFolder);
        return strText;
    }
    // The numbers run from 1 to this sum, as files that already had their new names hold places in
    // the run too.
    const std::size_t nRun = report.nRenamed + report.nUnchanged;
    const auto nameOf = [&](std::size_t nNumber) {
        // With the base "IMG_" and width 3, number 7 gives "IMG_007" and then the extension of the
        // chosen file.
        return request.strBase + ZeroFillNumber(static_cast<int>(nNumber), request.nWidth) +
               split.strExtension;
    };
    // nRenamed is not zero here, so a run of one means that this one file was renamed and none was
    // unchanged; a range from a name to itself is avoided.
    if (nRun == 1)
    {
        return FillIn(Translate("Renamed 1 file in %1: %2."), {strFolder, nameOf(1)});
    }
    if (report.nUnchanged == 0)
    {
        return FillIn(Translate("Renamed %1 files in %2: %3 to %4."),
                      {FormatCount(nRun), strFolder, nameOf(1), nameOf(nRun)});
    }
    // With 8 renamed and 2 unchanged: "Renamed 8 of 10 files", the names of numbers 1 and 10, and
    // "2 already had their new names". TranslateCount chooses the form by the unchanged files,
    // which %n stands for; FillIn then sets %1 to %5.
    return FillIn(
        TranslateCount(report.nUnchanged,
                       "Renamed %1 of %2 files in %3: %4 to %5; %n already had its new "
                       "name.",
                       "Renamed %1 of %2 files in %3: %4 to %5; %n already had their "
                       "new names.")
            .c_str(),
        {FormatCount(report.nRenamed), FormatCount(nRun), strFolder, nameOf(1), nameOf(nRun)});
}

std::string FormatNothingFound(const SequenceRequest& request, const SequenceReport& report)
{
    if (!FoundNothing(report))
    {
        return std::string();
    }
    const ChosenPathSplit split = SplitChosenPath(request.strPath);
    std::string strFolder = report.strFolder.empty() ? split.strFolder : report.strFolder;
    if (strFolder.empty())
    {
        strFolder = Translate("the current folder");
    }
    // The text for an empty base and an empty extension, where any file would have matched. The
    // tests below replace it by one that names what was looked for.
    const char* pszLookedFor = Translate("Nothing was renamed: %1 holds no file.");
    if (!request.strBase.empty() && !split.strExtension.empty())
    {
        pszLookedFor = Translate("Nothing was renamed: no file in %1 begins with \"%2\" and ends "
                                 "with \"%3\".");
    }
    else if (!request.strBase.empty())
    {
        pszLookedFor = Translate("Nothing was renamed: no file in %1 begins with \"%2\".");
    }
    else if (!split.strExtension.empty())
    {
        pszLookedFor = Translate("Nothing was renamed: no file in %1 ends with \"%3\".");
    }
    // All three values are passed whichever text was chosen, so %2 is the base and %3 the
    // extension in each of them, even where one is not mentioned.
    return FillIn(pszLookedFor, {strFolder, request.strBase, split.strExtension}) + "\n\n" +
           Translate("Check the name of the file you chose. The files renamed are those whose "
                     "names begin with the text before its number and end with its extension.");
}

bool PassReportIsTrouble(const SequenceReport& report)
{
    // A refusal is trouble whatever its reason; the other fields need not be looked at.
    if (!report.bStarted)
    {
        return true;
    }
    // A cancelled pass that put each file back did what the person asked, so it is not trouble by
    // itself. One kept, parked or missing file is enough to change that.
    const bool bEverythingBack = report.bUndone && report.bCancelled && report.vecKept.empty() &&
                                 report.vecParked.empty() && report.vecMissing.empty();
    if (report.bUndone && !bEverythingBack)
    {
        return true;
    }
    // Reached also after a clean cancel, which can still be trouble through a work folder that
    // stayed or foreign files in it. A failed flush and a failed journal entry are told in the
    // report but do not count here.
    return !report.vecKept.empty() || !report.vecParked.empty() || !report.vecMissing.empty() ||
           !report.vecForeign.empty() || report.bWorkFolderLeft || report.bOutOfMemory ||
           report.bInterruptedRecordDamaged;
}

std::string FormatCount(std::size_t n)
{
    const std::string strDigits = std::to_string(n);
    std::string strText;
    for (std::size_t i = 0; i < strDigits.size(); ++i)
    {
        // A comma goes before each digit that has a multiple of three digits from itself to the
        // end. In 1234567 that is at i = 1 (six left) and i = 4 (three left): "1,234,567". The
        // test for i > 0 keeps 123456 from beginning with a comma.
        if (i > 0 && (strDigits.size() - i) % 3 == 0)
        {
            strText += ',';
        }
        strText += strDigits[i];
    }
    return strText;
}
