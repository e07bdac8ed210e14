/*
 * Takes back the last renaming of a folder, or lists the renamings that the journal holds for one.
 * An undo is planned, shown and confirmed, compared with the journal again if a question was
 * asked, and only then run and reported. Both commands fill a JSON document as they go and print
 * their messages beside it, and they return through its Finish with the exit status. The plan only
 * informs and asks: the pass gets the folder, not the plan, and reads the journal for itself.
 */
#include "cli/undo.h"

#include <memory>
#include <string>
#include <vector>

#include "cli/json_output.h"
#include "cli/pass_steps.h"
#include "cli/plan_text.h"
#include "cli/renumber.h"
#include "cli/undo_text.h"
#include "engine/message_catalogue.h"
#include "engine/pass_report.h"
#include "engine/undo_pass.h"

namespace {
// The request that stands for a folder where the shared wording of a report wants one.
SequenceRequest RequestFor(const std::string& strFolder)
{
    // The added separator makes the whole path a folder with no file name after it: "shots"
    // becomes "shots/". The request is only used to word reports; no pass is run from it.
    SequenceRequest request;
    request.strPath = strFolder + "/";
    return request;
}

// The report of an undo that refuses to start as its plan says it would, for the shared wording:
// with the entries that stop it.
SequenceReport RefusalOf(const UndoPlan& plan)
{
    // Lets a refusal found while planning go through FormatPassReport, as the report of a pass
    // that ran does. The entries that block the undo are handed over as vecKept.
    SequenceReport report;
    report.bUndo = true;
    report.eRefusal = plan.eRefusal;
    report.strRefusal = plan.strRefusal;
    report.ecRefusal = plan.ecRefusal;
    report.strFolder = plan.strFolder;
    report.strWorkFolder = plan.strWorkFolder;
    report.vecKept = plan.vecBlocked;
    return report;
}

// The folder as messages name it, with its separator, as a pass composes it ("shots/").
std::string FolderPathOf(const std::string& strFolder)
{
    // "shots" gets a separator; "shots/" has neither name nor extension after its last one and
    // stays as it is. An empty path must stay empty, since a separator alone would name the root.
    const PathComponents parts = SplitPathComponents(strFolder);
    if (strFolder.empty() || (parts.strFileName.empty() && parts.strExtension.empty()))
    {
        return strFolder;
    }
    return strFolder + (kNativePathSyntax == PathSyntax::Windows ? '\\' : '/');
}

// Whether the renaming that an undo takes back now is still the one numbered nNumber: no pass
// took a renaming of the folder into the journal, and none undid one, since the plan was made.
bool StillTheNextToUndo(const std::string& strFolder, std::uint64_t nNumber)
{
    std::vector<JournalRenaming> vecHistory;
    if (ReadFolderHistory(strFolder, GetNativeFileSystem(), GetProgramJournal(), kNativePathSyntax,
                          GetActiveCodePage(), vecHistory))
    {
        // The undo reads the journal again and says what stops it.
        return true;
    }
    // If the plan showed renaming 7 and it has been undone since, the next one has another number
    // or there is none; both give false.
    const JournalRenaming* pNext = NextToUndo(vecHistory);
    return pNext != nullptr && pNext->nNumber == nNumber;
}
}  // namespace

// Returns kExitDone after a dry run, kExitNotDone when the answer is no, kExitRefused when the
// plan, the missing terminal or a changed journal stops it, and otherwise the status of the pass's
// report.
int UndoFolder(const RenumberOptions& options)
{
    CJsonDocument document(options.bJson,
                           {"undo", "plan", "dry_run", "confirmed", "report", "error"});
    document.Set("undo", [&] { return JsonText(options.strUndo); });
    document.Set("dry_run", [&] { return options.bDryRun; });
    const SequenceRequest request = RequestFor(options.strUndo);

    // The lambda only reports and yields the status; the caller has to return it, or the undo
    // would go on.
    const auto refuse = [&](RenumberRefusal eRefusal, const std::string& strMessage) {
        PrintMessage(strMessage);
        document.Set("error", [&] {
            return ErrorToJson("refused", RenumberRefusalIdentifier(eRefusal), strMessage);
        });
        return document.Finish(kExitRefused);
    };

    SequenceOptions planOptions;
    planOptions.pJournal = &GetProgramJournal();
    UndoPlan plan = PlanUndo(options.strUndo, planOptions);
    // Number 0 means that the plan found no renaming to show. This comes before the test for a
    // refusal, so that a refused plan with a renaming still appears in the document.
    if (plan.renaming.nNumber != 0)
    {
        document.Set("plan", [&] { return UndoPlanToJson(plan); });
    }
    if (plan.bRefused)
    {
        // The reason is one of the engine's and may carry an error code, so it does not fit the
        // refuse lambda, which takes a RenumberRefusal.
        const SequenceReport refusal = RefusalOf(plan);
        const std::string strMessage = FormatPassReport(request, refusal);
        PrintMessage(strMessage);
        document.Set("error", [&] {
            return ErrorToJson("refused", PassReasonIdentifier(plan.eRefusal), strMessage,
                               plan.ecRefusal);
        });
        return document.Finish(kExitRefused);
    }

    // With --json, standard output belongs to the document alone. Otherwise each line is formatted
    // on demand from its index, so the count passed must not exceed the size of vecRenames.
    if (!options.bJson)
    {
        PrintPlanLines(plan.vecRenames.size(), options.bListAll,
                       [&](std::size_t nLine, bool bForTerminal, std::string& strLine) {
                           FormatRenameLine(plan.vecRenames[nLine], bForTerminal, strLine);
                       });
    }
    // The summary and the warning come before the dry run returns, so that it shows them as well.
    PrintMessage(UndoPlanSummary(plan));
    WarnOfLockReach(plan.eLockReach, plan.vecRenames.size());
    if (options.bDryRun)
    {
        PrintMessage(Translate("nothing was moved: this was a dry run."));
        return document.Finish(kExitDone);
    }
    if (!options.bYes)
    {
        bool bNoTerminal = false;
        const bool bConfirmed = AskOnTerminal(UndoQuestion(plan), bNoTerminal);
        document.Set("confirmed", [&] { return bConfirmed; });
        // Tested before the answer: without a terminal nobody said no, so the status is 2 with an
        // error in the document, not the 1 of a declined question.
        if (bNoTerminal)
        {
            return refuse(RenumberRefusal::NoTerminalToAsk,
                          Translate("nothing was undone: there is no terminal to ask for "
                                    "confirmation on. Run the command again with --yes to undo "
                                    "without being asked."));
        }
        if (!bConfirmed)
        {
            PrintMessage(Translate("nothing was undone."));
            return document.Finish(kExitNotDone);
        }
        // The answer may come long after the plan; the undo takes back the folder's last
        // renaming as it is then, which must be the one the plan showed.
        if (!StillTheNextToUndo(options.strUndo, plan.renaming.nNumber))
        {
            return refuse(RenumberRefusal::JournalChangedSincePlan,
                          FillIn(Translate("nothing was undone: %1 was renamed or undone again "
                                           "while the question waited. Run the command again to "
                                           "see what an undo would do now."),
                                 {FolderText(plan.strFolder)}));
        }
    }
    else
    {
        // With --yes no question held up the run, so the journal is not compared with the plan
        // here.
        document.Set("confirmed", [&] { return true; });
    }

    // Shown and confirmed, the plan's names have done their work; the undo checks every entry
    // again itself.
    if (!options.bJson)
    {
        // The swap gives the memory back, where clear() would keep the capacity. From here on
        // vecRenames is empty, so anything that counts or shows the plan's names must come
        // earlier.
        std::vector<PlannedRename>().swap(plan.vecRenames);
    }
    // Made after the question, so that this catcher does not hold back Ctrl+C while the program
    // waits for an answer. It lives until the function returns, so an interrupted pass can still
    // be reported.
    CInterruptCatcher catcher;
    const SequenceReport report =
        RunFollowed(&GetProgramJournal(), [&](const SequenceOptions& passOptions) {
            return UndoLastRenaming(options.strUndo, passOptions);
        });
    std::string strMessage = FormatPassReport(request, report);
    // An empty text means that the shared wording has nothing to say, and the success is worded
    // here. TranslateCount picks the form by the count (1 "file", 3 "files"); FillIn then puts in
    // the folder and the note on the move method.
    if (strMessage.empty())
    {
        strMessage =
            FillIn(TranslateCount(report.nRenamed, "undone: %n file in %1 has its old name back%2.",
                                  "undone: %n files in %1 have their old names back%2.")
                       .c_str(),
                   {FolderText(report.strFolder), MoveMethodNote(report.eMoveMethod)});
    }
    // Added before the message is printed and stored, so that standard error and the document
    // carry the same text.
    if (const std::string strNote = JournalPlaceNote(report); !strNote.empty())
    {
        strMessage += "\n" + strNote;
    }
    PrintMessage(strMessage);
    document.Set("report", [&] { return ReportToJson(report, strMessage); });
    SetRefusalOfTheRun(document, report, strMessage);
    // The status comes from the pass's report and not from the plan: the pass can refuse or stop
    // where the plan saw no obstacle.
    return document.Finish(StatusOf(report));
}

// Only reads, and moves nothing. A folder without renamings is no failure: the summary is still
// printed and the status is kExitDone.
int ShowHistory(const RenumberOptions& options)
{
    CJsonDocument document(options.bJson, {"history", "folder", "renamings", "next_undo", "error"});
    document.Set("history", [&] { return JsonText(options.strHistory); });
    const std::string strFolder = FolderPathOf(options.strHistory);
    // "history" keeps the folder as it was typed, "folder" has it with its separator: "shots" and
    // "shots/".
    document.Set("folder", [&] { return JsonText(strFolder); });

    const auto refuse = [&](PassReason eReason, const std::string& strMessage,
                            const std::error_code& error) {
        PrintMessage(strMessage);
        document.Set("error", [&] {
            return ErrorToJson("refused", PassReasonIdentifier(eReason), strMessage, error);
        });
        return document.Finish(kExitRefused);
    };

    // The folder is opened and identified here so that either failure gets its own reason;
    // ReadFolderHistory returns a single error code, which is reported below as a journal that
    // cannot be read.
    std::unique_ptr<CFolder> pFolder;
    EntryIdentity identity;
    if (const std::error_code ecOpen = GetNativeFileSystem().OpenFolder(strFolder, pFolder))
    {
        return refuse(PassReason::FolderCannotBeOpened,
                      FillIn(Translate("cannot list the renamings of %1: the folder cannot be "
                                       "opened: %2."),
                             {strFolder, ErrorMessage(ecOpen)}),
                      ecOpen);
    }
    if (const std::error_code ecIdentity = pFolder->GetIdentity(nullptr, identity))
    {
        return refuse(PassReason::FolderIdentityUnknown,
                      FillIn(Translate("cannot list the renamings of %1: its file system does "
                                       "not tell which folder it is: %2."),
                             {strFolder, ErrorMessage(ecIdentity)}),
                      ecIdentity);
    }
    // Closed before the journal is read, since ReadFolderHistory takes the path and not this
    // object.
    pFolder.reset();
    std::vector<JournalRenaming> vecHistory;
    if (const std::error_code ecJournal =
            ReadFolderHistory(strFolder, GetNativeFileSystem(), GetProgramJournal(),
                              kNativePathSyntax, GetActiveCodePage(), vecHistory))
    {
        return refuse(
            PassReason::JournalCannotBeRead,
            FillIn(Translate("cannot list the renamings of %1: kovix could not read its journal "
                             "of renamings: %2. A journal that belongs to another user, or that "
                             "other users may change, is not read."),
                   {strFolder, ErrorMessage(ecJournal)}),
            ecJournal);
    }

    const JournalRenaming* pNext = NextToUndo(vecHistory);
    document.Set("renamings", [&] {
        Json renamings = Json::array();
        for (const JournalRenaming& renaming : vecHistory)
        {
            renamings.push_back(JournalRenamingToJson(renaming));
        }
        return renamings;
    });
    // Null when nothing is left to undo. Both branches are made Json because the conditional needs
    // one common type.
    document.Set("next_undo",
                 [&] { return pNext == nullptr ? Json(nullptr) : Json(pNext->nNumber); });
    if (!options.bJson)
    {
        // The lines go to standard output, so that is the stream to ask about; the answer tells
        // ShownText whether it writes for a screen.
        const bool bTerminal = IsTerminal(StandardStream::Output);
        for (const JournalRenaming& renaming : vecHistory)
        {
            std::cout << ShownText(FormatHistoryLine(renaming), bTerminal) << '\n';
        }
    }
    PrintMessage(HistorySummary(vecHistory, FolderText(strFolder), options.strHistory));
    return document.Finish(kExitDone);
}
