// The messages that tell a person what a renaming pass did: one table row for each thing a pass
// can report, with the whole text it gives.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/pass_report.h"

namespace {

// Gives a code in the generic category, whose values are the POSIX ones on every platform, so the
// rows do not depend on the system's own numbers.
std::error_code Error(std::errc eError) { return std::make_error_code(eError); }

// The request shared by the tests. Its path supplies the folder /photos/ and the extension .jpg;
// base and width give new names such as img01.jpg.
SequenceRequest Request()
{
    SequenceRequest request;
    request.strPath = "/photos/img3.jpg";
    request.strBase = "img";
    request.nWidth = 2;
    return request;
}

// A pass that began and has nothing to tell yet: no counts, no lists. FoundNothing is true of it
// as it stands, so a test of any other outcome must add a count, list or flag.
SequenceReport Started()
{
    SequenceReport report;
    report.bStarted = true;
    report.strFolder = "/photos/";
    report.strWorkFolder = "/photos/rename.tmp";
    return report;
}

// The reason whose phrase the text begins with, as the pass composes its texts; None for a
// text of no reason.
PassReason ReasonOf(const std::string& strText)
{
    PassReason eFound = PassReason::None;
    std::size_t nFound = 0;
    // Stops at WorkFolderHoldsForeign, so the journal reasons, which come later in the
    // enumeration, are not recognised from a text.
    for (int n = 0; n <= static_cast<int>(PassReason::WorkFolderHoldsForeign); ++n)
    {
        const auto eReason = static_cast<PassReason>(n);
        const std::string strPhrase = PassReasonPhrase(eReason);
        // An empty phrase would match every text, so it is skipped. Asking for a longer match than
        // the one found lets the longest phrase win, whatever the order of the reasons, when one
        // phrase begins with another.
        if (!strPhrase.empty() && strPhrase.size() > nFound &&
            strText.compare(0, strPhrase.size(), strPhrase) == 0)
        {
            eFound = eReason;
            nFound = strPhrase.size();
        }
    }
    return eFound;
}

// The report with the codes of its reasons filled in from their texts, as the pass gives both.
SequenceReport WithCodes(SequenceReport report)
{
    // A refusal code set by the row is kept, which matters for texts that do not simply begin with
    // a phrase.
    if (report.eRefusal == PassReason::None)
    {
        report.eRefusal = ReasonOf(report.strRefusal);
    }
    // Unlike the refusal, this code and those below are replaced even if the row gave one, so
    // their texts must begin with a reason's phrase or the code becomes None.
    report.eUndo = ReasonOf(report.strUndoReason);
    report.eWorkFolder = ReasonOf(report.strWorkFolderReason);
    for (KeptEntry& entry : report.vecKept)
    {
        entry.eReason = ReasonOf(entry.strReason);
    }
    for (ParkedEntry& entry : report.vecParked)
    {
        entry.eReason = ReasonOf(entry.strReason);
    }
    return report;
}

// A pass refused before it started. It carries no folders, so the expected texts take them from
// the request; a row in which the pass got further sets them itself.
SequenceReport Refused(const std::string& strRefusal)
{
    SequenceReport report;
    report.strRefusal = strRefusal;
    return report;
}

struct ReportCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char* pszName;
    // A function rather than a ready report, so each report is built when its test runs and not
    // while the static table is initialised.
    std::function<SequenceReport()> makeReport;
    // The whole text, compared byte for byte, blank lines included.
    const char* pszExpected;
};

// Each row gives a name, the report of a pass and its full message. Reasons are written as the
// pass writes them, a phrase and often ": " with the system's message; the expected text shows
// which part of that reaches the person and which is reworded.
const ReportCase kCases[] = {
    {"CleanPass",
     [] {
         // A count alone produces no report. The sentence on how many files were renamed comes
         // from FormatRenamed instead.
         SequenceReport report = Started();
         report.nRenamed = 12;
         return report;
     },
     ""},
    {"AnotherRenamingRunsInTheFolder",
     [] { return Refused("another renaming is running in this folder"); },
     "Nothing was renamed in /photos/. Another renaming is running in this folder, perhaps in "
     "another window. Wait until it has finished, then try again."},
    // The system's "Not a directory" would only repeat the sentence.
    {"AFileHasTheWorkFolderName",
     [] {
         return Refused("the work folder's name is taken by an entry that is not a folder: Not a "
                        "directory");
     },
     "Nothing was renamed in /photos/. The files wait in the folder /photos/rename.tmp while they "
     "are renamed, but a file of that name is in the way. Rename or "
     "move that file, then try again."},
    {"TheFolderCannotBeOpened",
     [] { return Refused("the folder cannot be opened: Permission denied"); },
     "Nothing was renamed in /photos/. The folder could not be opened. Check that it still exists "
     "and that you may read it, then try again.\n"
     "\n"
     "The system reported: Permission denied."},
    {"AnInterruptedRenamingWouldMoveOntoATakenName",
     [] {
         SequenceReport report = Refused("an unfinished renaming left img2.jpg in the work "
                                         "folder, and its name is taken in the folder");
         // The refusal's text has a file name inside it, so the row states the code and WithCodes
         // leaves it alone.
         report.eRefusal = PassReason::UnfinishedEntryNameTaken;
         report.strTakenName = "img2.jpg";
         return report;
     },
     "Nothing was renamed in /photos/. An earlier renaming in this folder was interrupted and left "
     "img2.jpg in the folder /photos/rename.tmp, and another file named img2.jpg is in the folder "
     "now. Move one of the two out of the way, then try again: the next renaming finishes the "
     "interrupted one first."},
    {"AFileOfAnotherSpellingHoldsANewName",
     [] {
         SequenceReport report =
             Refused("a new name is taken by an entry that is not part of the run");
         // strTakenName is the name a file of the run wants, strTakenBy the entry that holds it.
         // They differ only in case here, which is what brings in the remark about capital
         // letters.
         report.strTakenName = "img1.jpg";
         report.strTakenBy = "IMG1.JPG";
         return report;
     },
     "Nothing was renamed in /photos/. IMG1.JPG is in the folder but is not one of the files "
     "being renumbered, and it holds the name img1.jpg that a file of the run is to take, since "
     "this file system does not tell capital letters from small ones. Rename or move IMG1.JPG, "
     "then try again."},
    {"TheUsersOwnFolderOfTheWorkFoldersName",
     [] {
         SequenceReport report =
             Refused("the work folder's name is taken by an entry of another spelling");
         // The same pair of fields, now about the work folder: the wanted name is rename.tmp and
         // the entry in its place is RENAME.TMP.
         report.strTakenName = "rename.tmp";
         report.strTakenBy = "RENAME.TMP";
         return report;
     },
     "Nothing was renamed in /photos/. The folder holds RENAME.TMP, and this file system does not "
     "tell capital letters from small ones, so to it RENAME.TMP is the name of the folder "
     "/photos/rename.tmp, where the files wait while they are renamed. Your files are put only "
     "into a folder of your own. Rename or move RENAME.TMP, then try again."},
    {"TheFileSystemRefusesTheMoves",
     [] {
         SequenceReport report = Started();
         // Selects the all-or-none wording and the promise that every file is back under its old
         // name.
         report.bUndone = true;
         // A kept entry is a name, a reason and a system code; the reason's own code is filled in
         // by WithCodes. This reason changes the advice too: closing programs would not help
         // against a file system that refuses the move, so the text suggests another disk.
         report.vecKept = {{"img5.jpg",
                            "the file system cannot move this folder into the work folder",
                            Error(std::errc::cross_device_link)}};
         return report;
     },
     "Nothing was renamed in /photos/: the files are renamed all or none, and not every file could "
     "be moved aside. Every file is back under its old name.\n"
     "\n"
     "These files could not be moved aside into /photos/rename.tmp:\n"
     "    img5.jpg: the file system cannot move this folder (an overlay cannot rename a folder of "
     "its lower layer)\n"
     "\n"
     "What you can do: the file system itself refuses these moves, and no program is in the way. "
     "Copy the folder to another disk, renumber the files there, then copy them back."},
    {"AnUnknownRefusalIsSaidAsItIs", [] { return Refused("the moon is in the way"); },
     "Nothing was renamed in /photos/. The moon is in the way."},
    {"AFileCouldNotBeMovedAside",
     [] {
         SequenceReport report = Started();
         report.bUndone = true;
         // Two reasons in one list, worded differently. The taken name gets a plain sentence and
         // its "File exists" is dropped, while for the other only the system's message after the
         // colon is shown.
         report.vecKept = {
             {"img4.jpg", "an entry of that name is already in the work folder: File exists",
              Error(std::errc::file_exists)},
             {"img9.jpg", "it could not be moved into the work folder: Permission denied",
              Error(std::errc::permission_denied)}};
         return report;
     },
     "Nothing was renamed in /photos/: the files are renamed all or none, and not every file could "
     "be moved aside. Every file is back under its old name.\n"
     "\n"
     "These files could not be moved aside into /photos/rename.tmp:\n"
     "    img4.jpg: a file of that name is already there\n"
     "    img9.jpg: Permission denied\n"
     "\n"
     "What you can do: close any program that uses these files, make sure you may change them, "
     "move away what is in their way, then try again."},
    {"Cancelled",
     [] {
         SequenceReport report = Started();
         report.bUndone = true;
         // Together with bUndone and no lists this is an ordinary cancel: the report ends after
         // two sentences, with neither a list nor advice.
         report.bCancelled = true;
         return report;
     },
     "Nothing was renamed in /photos/: you cancelled the renaming. Every file is back under its "
     "old "
     "name."},
    {"AnUndoStoppedByChangedFiles",
     [] {
         SequenceReport report = Refused("files of the renaming changed since");
         report.eRefusal = PassReason::UndoEntriesChanged;
         // Marks the pass as an undo, which turns "renamed" into "undone" and heads the list as
         // files that stop the undo. It is not bUndone, which says that the moves of a pass were
         // taken back.
         report.bUndo = true;
         // The empty braces stand for no system error: the pass found these changes itself, so the
         // text has no message of the system to quote.
         report.vecKept = {{"img2.jpg", "it is gone", {}, PassReason::UndoEntryGone},
                           {"img3.jpg",
                            "it is another file than the one renamed",
                            {},
                            PassReason::UndoEntryReplaced}};
         return report;
     },
     "Nothing was undone in /photos/. The files listed below changed since the renaming, and "
     "kovix undoes all of a renaming or nothing.\n"
     "\n"
     "These files stop the undo:\n"
     "    img2.jpg: it is gone (moved away, renamed or deleted since)\n"
     "    img3.jpg: it is another file than the one kovix renamed (it was replaced since)\n"
     "\n"
     "What you can do: move away the files that hold an old name and bring back the files that "
     "are gone under the names the renaming gave them, then undo again; or keep the names as "
     "they are."},
    {"AnUndoCancelled",
     [] {
         SequenceReport report = Started();
         report.bUndo = true;
         // Both flags are set here: the pass was an undo, and its own moves were taken back when
         // it was cancelled.
         report.bUndone = true;
         report.bCancelled = true;
         return report;
     },
     "Nothing was undone in /photos/: you cancelled the undo. Every file is back under its old "
     "name."},
    {"CancelledButAFileCouldNotGoBack",
     [] {
         SequenceReport report = Started();
         report.bUndone = true;
         report.bCancelled = true;
         // A parked entry is its name in the work folder, the path it should go to, a reason and a
         // system code. The path ends in the same name here, so the list does not say "to become".
         report.vecParked = {{"img7.jpg", "/photos/img7.jpg",
                              "it could not be moved back to its old name: Permission denied",
                              Error(std::errc::permission_denied)}};
         // The work folder stays because of the file just listed, so it gets no paragraph of its
         // own; the row TheWorkFolderCouldNotBeRemoved shows the case where it does.
         report.bWorkFolderLeft = true;
         report.strWorkFolderReason = "it still holds entries that could not be moved back";
         return report;
     },
     "Nothing was renamed in /photos/: you cancelled the renaming. Every file went back under its "
     "old name, except those listed below.\n"
     "\n"
     "These files are still in /photos/rename.tmp under their old names:\n"
     "    img7.jpg: Permission denied\n"
     "\n"
     "What you can do: find out what keeps them there, then rename the files of this folder again: "
     "the next renaming first finishes what was left, before anything else."},
    {"TheNumberingCouldNotBeWritten",
     [] {
         SequenceReport report = Started();
         report.bUndone = true;
         // The system's part after the colon is moved to a closing paragraph, and the phrase
         // before it becomes the opening sentence with its advice on the disk.
         report.strUndoReason =
             "the numbering could not be recorded in the work folder: No space left on device";
         return report;
     },
     "Nothing was renamed in /photos/: the new numbering could not be written down in "
     "/photos/rename.tmp. Make sure the disk is not full, then try again. Every file is back under "
     "its old name.\n"
     "\n"
     "The system reported: No space left on device."},
    {"ANewNameIsTaken",
     [] {
         SequenceReport report = Started();
         // 7 have their new names, and the 2 that have not are the two parked entries below.
         report.nRenamed = 7;
         // The last part of each path differs from the entry's name, so the list adds "to become
         // img02.jpg". One taken name is enough to make the advice speak of moving the files that
         // have those names.
         report.vecParked = {{"img4.jpg", "/photos/img02.jpg",
                              "the new name is already taken in the folder: File exists",
                              Error(std::errc::file_exists)},
                             {"img8.jpg", "/photos/img03.jpg",
                              "it could not be moved back to the folder: Permission denied",
                              Error(std::errc::permission_denied)}};
         report.bWorkFolderLeft = true;
         report.strWorkFolderReason = "it still holds entries that could not be moved back";
         return report;
     },
     "Not every file could be renamed in /photos/: 7 files have their new names, 2 have not.\n"
     "\n"
     "These files are still in /photos/rename.tmp under their old names:\n"
     "    img4.jpg, to become img02.jpg: that name is taken\n"
     "    img8.jpg, to become img03.jpg: Permission denied\n"
     "\n"
     "What you can do: move or rename the files in /photos/ that have those names, then rename the "
     "files of this folder again: the next renaming first finishes what was left, before anything "
     "else."},
    {"AFileDisappeared",
     [] {
         SequenceReport report = Started();
         report.nRenamed = 1;
         // A missing file counts among those without a new name, hence "1 has not". It is in
         // neither folder, so the report lists it and gives no advice.
         report.vecMissing = {"img6.jpg"};
         return report;
     },
     "Not every file could be renamed in /photos/: 1 file has its new name, 1 has not.\n"
     "\n"
     "These files disappeared during the renaming; another program moved or removed them:\n"
     "    img6.jpg"},
    {"TheWorkFolderHoldsFilesOfNoRenaming",
     [] {
         SequenceReport report = Started();
         report.nRenamed = 3;
         // Entries of no renaming do not count against the result: the heading still says that the
         // renaming is done, and the files are listed separately.
         report.vecForeign = {"notes.txt"};
         report.bWorkFolderLeft = true;
         report.strWorkFolderReason = "it also holds entries that are no part of the renaming";
         return report;
     },
     "The renaming in /photos/ is done: 3 files have their new names.\n"
     "\n"
     "The folder /photos/rename.tmp, where the files wait while they are renamed, also holds files "
     "that belong to no renaming; they were left there:\n"
     "    notes.txt\n"
     "\n"
     "Look at them, move them where they belong, then delete /photos/rename.tmp."},
    {"TheWorkFolderCouldNotBeRemoved",
     [] {
         SequenceReport report = Started();
         report.nRenamed = 1;
         report.bWorkFolderLeft = true;
         // No parked or foreign files are reported, so the text can call the folder empty and
         // leave its deletion to the person.
         report.strWorkFolderReason = "it could not be removed: Device or resource busy";
         return report;
     },
     "The renaming in /photos/ is done: 1 file has its new name.\n"
     "\n"
     "The folder /photos/rename.tmp, where the files waited, could not be removed. It is "
     "empty; you can delete it.\n"
     "\n"
     "The system reported: Device or resource busy."},
    {"AnInterruptedRenamingWasCompletedFirst",
     [] {
         SequenceReport report = Started();
         report.bCompletedInterrupted = true;
         // Decides how the earlier renaming ended: set, its files took their new names; unset,
         // they went back to their old ones, as in the last row.
         report.bInterruptedNumbered = true;
         report.nInterruptedMoved = 4;
         // Files already in order are not mentioned here. The count of 1 renamed, which gives no
         // text in CleanPass, is told because the report already speaks of the earlier renaming
         // and has to set the two apart.
         report.nUnchanged = 4;
         report.nRenamed = 1;
         return report;
     },
     "An earlier renaming in /photos/ that had been interrupted was finished: 4 "
     "files took the names they were to take.\n"
     "\n"
     "The renaming in /photos/ is done: 1 file has its new name."},
    // A recovery: nothing of a renaming of its own to tell.
    {"ARecoveryLeftAFileInTheWorkFolder",
     [] {
         SequenceReport report = Started();
         report.bCompletedInterrupted = true;
         report.bInterruptedNumbered = true;
         // The counts of this pass stay at zero, so there is no heading about a renaming of its
         // own; the text goes from the finished one straight to the file left behind.
         report.nInterruptedMoved = 2;
         report.vecParked = {{"img5.jpg", "/photos/img3.jpg",
                              "the name it was to take is already taken in the folder: File exists",
                              Error(std::errc::file_exists)}};
         report.bWorkFolderLeft = true;
         report.strWorkFolderReason = "it still holds entries that could not be moved back";
         return report;
     },
     "An earlier renaming in /photos/ that had been interrupted was finished: 2 "
     "files took the names they were to take.\n"
     "\n"
     "These files are still in /photos/rename.tmp under their old names:\n"
     "    img5.jpg, to become img3.jpg: that name is taken\n"
     "\n"
     "What you can do: move or rename the files in /photos/ that have those names, then rename the "
     "files of this folder again: the next renaming first finishes what was left, before anything "
     "else."},
    {"AnInterruptedRenamingWasUndoneButCouldNotBeCompleted",
     [] {
         SequenceReport report = Refused("an interrupted renaming in this folder could not be "
                                         "completed");
         // A refused report that still names its folders, since the work on the interrupted
         // renaming had begun by then.
         report.strFolder = "/photos/";
         report.strWorkFolder = "/photos/rename.tmp";
         // The bInterruptedNumbered flag stays unset, so the one file moved went back under its
         // old name. The parked file's path ends in its own name for the same reason.
         report.bCompletedInterrupted = true;
         report.nInterruptedMoved = 1;
         report.vecParked = {{"img5.jpg", "/photos/img5.jpg",
                              "the name it was to take is already taken in the folder: File exists",
                              Error(std::errc::file_exists)}};
         report.bWorkFolderLeft = true;
         report.strWorkFolderReason = "it still holds entries that could not be moved back";
         return report;
     },
     "An earlier renaming in /photos/ that had been interrupted before any file got its new name "
     "was undone: 1 file is back under its old name.\n"
     "\n"
     "The new renaming did not start. An earlier renaming in this folder was interrupted, and it "
     "could not be finished.\n"
     "\n"
     "These files are still in /photos/rename.tmp under their old names:\n"
     "    img5.jpg: that name is taken\n"
     "\n"
     "What you can do: move or rename the files in /photos/ that have those names, then rename the "
     "files of this folder again: the next renaming first finishes what was left, before anything "
     "else."},
};

// Adds nothing to the base class; it gives the parameterised test a name to which the table is
// bound.
class PassReportText : public ::testing::TestWithParam<ReportCase>
{};

TEST_P(PassReportText, SaysWhatHappenedWhatStayedWhereAndWhatToDo)
{
    // The codes are filled in here, once for all rows, so a row needs to write only the texts.
    EXPECT_EQ(FormatPassReport(Request(), WithCodes(GetParam().makeReport())),
              GetParam().pszExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PassReportText, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                             // Without this function the tests would be numbered, and a failure
                             // would not tell which row it came from.
                             return std::string(info.param.pszName);
                         });

TEST(PassReport, EachListNamesAtMostTheLimitAndCountsTheRest)
{
    SequenceReport report = Started();
    report.bUndone = true;
    // 25 entries against the default limit of 20 leave 5 to be counted instead of named.
    for (int i = 1; i <= 25; ++i)
    {
        report.vecKept.push_back({"k" + std::to_string(i) + ".jpg",
                                  "it could not be moved into the work folder: Device or resource "
                                  "busy",
                                  Error(std::errc::device_or_resource_busy)});
    }
    // The entries carry no reason codes here, as WithCodes is not called; the lines still show the
    // system's message.
    const std::string strDefault = FormatPassReport(Request(), report);
    // The line break after the count is part of the search, so the closing line must follow the
    // twentieth name directly.
    EXPECT_NE(strDefault.find("    k20.jpg: Device or resource busy\n    ... and 5 more\n"),
              std::string::npos)
        << strDefault;
    EXPECT_EQ(strDefault.find("k21.jpg"), std::string::npos);

    // The third argument replaces the limit: 3 names and 25 - 3 = 22 counted.
    const std::string strShort = FormatPassReport(Request(), report, 3);
    EXPECT_NE(strShort.find("    k3.jpg: Device or resource busy\n    ... and 22 more\n"),
              std::string::npos)
        << strShort;
    EXPECT_EQ(strShort.find("k4.jpg"), std::string::npos);
}

TEST(PassReport, WithoutTheFoldersInTheReportTheRequestNamesThem)
{
    // Refused leaves both folders empty, so /photos/ has to come from the request's path and
    // /photos/rename.tmp from that folder.
    SequenceReport report = Refused("the work folder is a symbolic link: Too many levels of "
                                    "symbolic links");
    EXPECT_EQ(FormatPassReport(Request(), WithCodes(report)),
              "Nothing was renamed in /photos/. /photos/rename.tmp, where the files wait while "
              "they are renamed, is a symbolic link, and no file is moved through a link. Remove "
              "or rename the link, then try again.");
}

TEST(PassReport, NothingFoundSaysWhereAndWhatWasLookedFor)
{
    struct Case
    {
        const char* pszPath;
        const char* pszBase;
        const char* pszExpected;
    };
    // A part that is empty is left out of the sentence: scan7 has no extension, so only the
    // beginning is named, and 7.png has no base, so only the ending is.
    const Case cases[] = {
        {"/photos/imgg3.jpg", "imgg",
         "Nothing was renamed: no file in /photos/ begins with \"imgg\" and ends with \".jpg\".\n"
         "\n"
         "Check the name of the file you chose. The files renamed are those whose names begin with "
         "the "
         "text before its number and end with its extension."},
        {"/photos/scan7", "scan", "Nothing was renamed: no file in /photos/ begins with \"scan\"."},
        {"/photos/7.png", "", "Nothing was renamed: no file in /photos/ ends with \".png\"."},
    };
    for (const Case& c : cases)
    {
        SequenceRequest request = Request();
        request.strPath = c.pszPath;
        request.strBase = c.pszBase;
        SequenceReport report = Started();
        const std::string strText = FormatNothingFound(request, report);
        // Compares only as far as the expected text reaches, which lets the later rows leave out
        // the advice that the first row spells out.
        EXPECT_EQ(strText.substr(0, std::string(c.pszExpected).size()), c.pszExpected) << c.pszPath;
        // The two texts do not overlap: when nothing was found, the report stays empty and the
        // other function does the telling.
        EXPECT_EQ(FormatPassReport(request, report), "") << c.pszPath;
    }
}

TEST(PassReport, OnlyAPassThatFoundNoFileAtAllFoundNothing)
{
    // Three files found, none in need of a new name: nothing was renamed, but something was found.
    SequenceReport inOrder = Started();
    inOrder.nUnchanged = 3;
    SequenceReport kept = Started();
    kept.bUndone = true;
    // A file that could not be moved was still found, so this pass does not count as finding
    // nothing.
    kept.vecKept = {{"img1.jpg", "its name is too long for the work folder",
                     Error(std::errc::filename_too_long)}};
    // The two files moved belong to the earlier renaming. The pass itself found none, so
    // FoundNothing is true although the report has something to tell.
    SequenceReport completedOnly = Started();
    completedOnly.bCompletedInterrupted = true;
    completedOnly.nInterruptedMoved = 2;

    EXPECT_TRUE(FoundNothing(Started()));
    EXPECT_TRUE(FoundNothing(completedOnly));
    EXPECT_FALSE(FoundNothing(inOrder));
    EXPECT_FALSE(FoundNothing(kept));
    // A refused pass never got to look for files, so its lack of counts must not be read as
    // finding none.
    EXPECT_FALSE(FoundNothing(Refused("the folder cannot be opened")));
    // The formatter makes the check itself and gives an empty text for a pass that did find files.
    EXPECT_EQ(FormatNothingFound(Request(), inOrder), "");
    // A completed interruption is told by the report; the nothing-found text follows it.
    EXPECT_EQ(FormatPassReport(Request(), completedOnly),
              "An earlier renaming in /photos/ that had been interrupted before any file got its "
              "new name was undone: 2 files are back under their old "
              "names.");
}

TEST(PassReport, ARenamingSaysHowManyFilesWhereAndTheirFirstAndLastNewNames)
{
    struct Case
    {
        std::size_t nRenamed;
        std::size_t nUnchanged;
        const char* pszExpected;
    };
    // The last name is the base with the sum of both counts: 1 + 1 gives img02.jpg and 299998 + 2
    // gives img300000.jpg. Counts get thousands separators, but numbers inside names do not. With
    // nothing renamed the text is empty, however many files were in order.
    const Case cases[] = {
        {0, 4, ""},
        {1, 0, "Renamed 1 file in /photos/: img01.jpg."},
        {150, 0, "Renamed 150 files in /photos/: img01.jpg to img150.jpg."},
        {1, 1,
         "Renamed 1 of 2 files in /photos/: img01.jpg to img02.jpg; 1 already had its new "
         "name."},
        {299998, 2,
         "Renamed 299,998 of 300,000 files in /photos/: img01.jpg to img300000.jpg; 2 "
         "already had their new names."},
    };
    for (const Case& c : cases)
    {
        SequenceReport report = Started();
        report.nRenamed = c.nRenamed;
        report.nUnchanged = c.nUnchanged;
        // Request supplies the width 2, a minimum that img150.jpg outgrows.
        EXPECT_EQ(FormatRenamed(Request(), report), c.pszExpected) << c.nRenamed;
    }
    SequenceReport undo = Started();
    // An undo gives old names back, so no first and last name can be worked out from base and
    // width, and the text has only the count.
    undo.bUndo = true;
    undo.nRenamed = 1200;
    EXPECT_EQ(FormatRenamed(Request(), undo),
              "The undo in /photos/ is done: 1,200 files have their old names back.");
}

TEST(PassReport, CompletingThisSameInterruptedRenamingIsNotFindingNothing)
{
    SequenceReport report = Started();
    report.bCompletedInterrupted = true;
    report.bInterruptedNumbered = true;
    // This flag separates the case from completedOnly in the test above: with it, the files moved
    // are the very ones asked for, and telling the person that none were found would be untrue.
    report.bInterruptedWasThisRenaming = true;
    report.nInterruptedMoved = 3;

    EXPECT_FALSE(FoundNothing(report));
    EXPECT_EQ(FormatNothingFound(Request(), report), "");
    // The report has text but asks for nothing to be done, so having text and being trouble are
    // separate questions.
    EXPECT_FALSE(PassReportIsTrouble(report));
    EXPECT_EQ(FormatPassReport(Request(), report),
              "An earlier renaming in /photos/ that had been interrupted was finished: 3 files "
              "took the names they were to take. It was this same renaming, so every file now "
              "has its new name and there was nothing more to do.");
}

TEST(PassReport, TroubleIsWhatThePersonHasToSeeTo)
{
    SequenceReport cancelled = Started();
    // Nothing was renamed, but the person asked for that, so it is no trouble.
    cancelled.bUndone = true;
    cancelled.bCancelled = true;
    // Copied after both flags are set, so the parked file added next is the only difference and
    // must be what turns the answer.
    SequenceReport cancelledWithLeftover = cancelled;
    cancelledWithLeftover.vecParked = {
        {"img1.jpg", "/photos/img1.jpg", "busy", Error(std::errc::device_or_resource_busy)}};
    SequenceReport undone = Started();
    // Moves taken back without a cancel: something stopped the pass, and the kept file says what.
    undone.bUndone = true;
    undone.vecKept = {{"img1.jpg", "busy", Error(std::errc::device_or_resource_busy)}};
    SequenceReport completed = Started();
    completed.bCompletedInterrupted = true;
    SequenceReport left = Started();
    // A work folder left behind is trouble by itself, with no list of files and no reason text.
    left.bWorkFolderLeft = true;

    EXPECT_FALSE(PassReportIsTrouble(Started()));
    EXPECT_FALSE(PassReportIsTrouble(cancelled));
    EXPECT_FALSE(PassReportIsTrouble(completed));
    EXPECT_TRUE(PassReportIsTrouble(cancelledWithLeftover));
    EXPECT_TRUE(PassReportIsTrouble(undone));
    EXPECT_TRUE(PassReportIsTrouble(left));
    EXPECT_TRUE(PassReportIsTrouble(Refused("another renaming is running in this folder")));
}

// Messages as systems give them: Windows ends its sentences with a full stop and a line break,
// in the user's language and code page.
class CSampleCategory : public std::error_category
{
public:
    const char* name() const noexcept override { return "sample"; }
    // Each value stands for one ending that ErrorMessage has to deal with; a value without its own
    // case gives a bare line break.
    std::string message(int nValue) const override
    {
        switch (nValue)
        {
        case 1:
            return "Access is denied.\r\n";
        case 2:
            return "No such file or directory";
        case 3:
            // Has a dot inside the sentence and a space between the full stop and the line break,
            // so trimming must handle the end in any mix and leave 1.2 alone.
            return "Version 1.2 of the file is missing. \r\n";
        case 4:  // "Access is denied." in Japanese, in Shift-JIS
            return "\x83\x41\x83\x4e\x83\x5a\x83\x58\x82\xaa\x8b\x91\x94\xdb\x82\xb3\x82\xea"
                   "\x82\xdc\x82\xb5\x82\xbd\x81\x42\r\n";
        default:
            return "\r\n";
        }
    }
};

TEST(PassReport, ErrorMessageIsTheSystemsTextWithoutItsLineBreakAndFullStop)
{
    // An error_code keeps only a pointer to its category, so the category has to outlive every
    // code made from it.
    static const CSampleCategory category;
    struct Case
    {
        int nValue;
        std::string strMessage;
    };
    // Row 3 loses line break, space and full stop in turn and ends at "missing". Row 5 reaches the
    // default message, of which nothing is left.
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
        // Stops the test here if the text is empty, because calling back() on an empty string
        // below is undefined.
        ASSERT_FALSE(strMessage.empty()) << ec;
        // Looks through the whole text, not just its end, so a line break in the middle fails as
        // well.
        EXPECT_EQ(strMessage.find_last_of("\r\n"), std::string::npos) << ec;
        EXPECT_NE(strMessage.back(), '.') << ec;
        EXPECT_NE(strMessage.back(), ' ') << ec;
    }
}

// A system's text that ends in its own sentence mark gets no "." after it; two bytes that look
// like the mark but end another character are no mark.
TEST(PassReport, ASystemsSentenceEndsOnce)
{
    struct Case
    {
        // Printed when a row fails, since many of the texts are not readable in the console's own
        // encoding.
        const char* pszName;
        std::string strText;
        int nCodePage;
        bool bEnds;
    };
    // The same mark has different bytes in each page: 81 42 in Shift-JIS, A1 A3 in GBK and Korean,
    // A1 43 in Big5 and E3 80 82 in UTF-8. So the page must be known to judge the end, and in
    // UTF-8 the last two bytes without E3 are not enough.
    const Case cases[] = {
        {"FullStop", "Access is denied.", kCodePageSingleByte, true},
        {"Bare", "Access is denied", kCodePageSingleByte, false},
        {"Empty", "", kCodePageShiftJis, false},
        {"ShiftJis", "\x8b\x91\x94\xdb\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x42",
         kCodePageShiftJis, true},
        // 8F 81 is one character and 42 ('B') another.
        {"ShiftJisTrailThenB", "\x8f\x81\x42", kCodePageShiftJis, false},
        {"ShiftJisBytesInAnotherCodePage", "\x82\xbd\x81\x42", kCodePageSingleByte, false},
        {"Gbk", "\xbe\xdc\xbe\xf8\xb7\xc3\xce\xca\xa1\xa3", kCodePageGbk, true},
        {"Korean", "\xa1\xa3", kCodePageKorean, true},
        {"Big5", "\xa9\xda\xb5\xb4\xa1\x43", kCodePageBig5, true},
        {"Utf8", "\xe6\x8b\x92\xe5\x90\xa6\xe3\x80\x82", kCodePageUtf8, true},
        {"Utf8CutMark", "\x80\x82", kCodePageUtf8, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EndsSentence(c.strText, c.nCodePage), c.bEnds) << c.pszName;
    }
}

// The report's last line, in the active code page: the system's "。" ends it.
TEST(PassReport, ASystemsIdeographicFullStopEndsTheReport)
{
    class CIdeographicCategory : public std::error_category
    {
    public:
        const char* name() const noexcept override { return "ideographic"; }
        // Ignores the value and answers in the active code page, as a system would, so the bytes
        // fit the page by which the report judges the sentence's end.
        std::string message(int) const override
        {
            return GetActiveCodePage() == kCodePageShiftJis
                       ? "\x8b\x91\x94\xdb\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x42\r\n"
                       : "\xe6\x8b\x92\xe5\x90\xa6\xe3\x80\x82\r\n";
        }
    };
    // The category has a text for these two pages only; under any other the bytes would not be
    // that page's full stop, and the test would fail without cause.
    if (GetActiveCodePage() != kCodePageShiftJis && GetActiveCodePage() != kCodePageUtf8)
    {
        GTEST_SKIP() << "the report's row needs code page 932 or UTF-8, not "
                     << GetActiveCodePage();
    }
    static const CIdeographicCategory category;
    SequenceReport report = Started();
    report.nRenamed = 3;
    // Three renamed files alone would give an empty report, as in CleanPass. The flush error makes
    // the pass worth reporting and puts the system's message last.
    report.ecFlush = std::error_code(1, category);
    const std::string strText = FormatPassReport(Request(), report);
    const std::string strMessage = ErrorMessage(report.ecFlush);
    EXPECT_NE(strText.find("The system reported: " + strMessage), std::string::npos) << strText;
    // Compares the tail of the report with the message itself, so a "." added after the
    // ideographic full stop would show.
    EXPECT_EQ(strText.substr(strText.size() - strMessage.size()), strMessage) << strText;
}

}  // namespace

namespace {
// Every reason has a phrase, an identifier of its own, and words in every report that can carry
// it: none is said as "no words", and no mark of the wording is left unfilled.
TEST(PassReport, EveryReasonHasItsOwnWords)
{
    std::set<std::string> identifiers;
    // Has to name the last reason of the enumeration; one added after it would not be visited.
    const int nLast = static_cast<int>(PassReason::JournalNotMarked);
    // Starts at 1 to leave out the value 0, since None has no phrase.
    for (int n = 1; n <= nLast; ++n)
    {
        const auto eReason = static_cast<PassReason>(n);
        const std::string strPhrase = PassReasonPhrase(eReason);
        // The checks below repeat for every reason, and the phrase tells in which round one
        // failed.
        SCOPED_TRACE(strPhrase);
        EXPECT_FALSE(strPhrase.empty());
        // The insertion reports false for an identifier already in the set, so two reasons that
        // share one fail here.
        EXPECT_TRUE(identifiers.insert(PassReasonIdentifier(eReason)).second);

        SequenceReport report;
        // Relies on the order of the enumeration: refusals first, then reasons of kept files, of
        // parked files and of the work folder, with the journal's at the end. A new reason must go
        // into the block of its kind, or it is put into a field that does not carry it.
        if (eReason <= PassReason::UndoEntriesChanged)
        {
            report = Refused(strPhrase);
            report.eRefusal = eReason;
            // Filled for every refusal, needed or not, so that a wording with a place for a name
            // does not keep an unfilled mark.
            report.strTakenName = "img1.jpg";
            report.strTakenBy = "IMG1.JPG";
        }
        else
        {
            report = Started();
            // Kept files and an unwritten record mean that the moves were taken back; the reasons
            // for parked files and the work folder are reported for a pass that was not undone.
            report.bUndone = eReason <= PassReason::UndoEntryCannotBeExamined ||
                             eReason == PassReason::RecordNotWritten;
            if (eReason <= PassReason::UndoEntryCannotBeExamined)
            {
                report.vecKept = {{"img1.jpg", strPhrase, {}, eReason}};
            }
            else if (eReason <= PassReason::CompletingFailed)
            {
                // The path ends in another name than the entry's, so the wording with "to become"
                // is the one tried.
                report.vecParked = {{"img1.jpg", "/photos/img2.jpg", strPhrase, {}, eReason}};
            }
            else if (eReason == PassReason::RecordNotWritten)
            {
                report.eUndo = eReason;
                report.strUndoReason = strPhrase;
            }
            else if (eReason >= PassReason::JournalNotWritten)
            {
                // The journal has a code and text of its own, which ReasonOf and WithCodes do not
                // fill, so both are set here.
                report.eJournal = eReason;
                report.strJournalReason = strPhrase;
            }
            else
            {
                // What remains are the reasons for a work folder left behind, which are told only
                // with this flag set.
                report.bWorkFolderLeft = true;
                report.eWorkFolder = eReason;
                report.strWorkFolderReason = strPhrase;
            }
        }
        const std::string strText = FormatPassReport(Request(), report);
        EXPECT_FALSE(strText.empty());
        EXPECT_EQ(strText.find("no words"), std::string::npos) << strText;
        // A percent sign is the mark of a place still to be filled in the wording, and none of the
        // names put in here contains one.
        EXPECT_EQ(strText.find('%'), std::string::npos) << strText;
    }
}
}  // namespace
