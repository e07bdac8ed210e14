#include "cli/renumber.h"

#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>

#include "cli/entry_checks.h"
#include "cli/json_output.h"
#include "cli/pass_steps.h"
#include "cli/plan_text.h"
#include "cli/terminal.h"
#include "cli/undo.h"
#include "engine/message_catalogue.h"
#include "engine/naming.h"
#include "engine/pass_report.h"
#include "engine/sequence_pass.h"

namespace {
// The report of a pass that refuses to start as the plan says it would, for the shared wording.
SequenceReport RefusalOf(const SequencePlan& plan)
{
    SequenceReport report;
    report.bStarted = false;
    report.eRefusal = plan.eRefusal;
    report.strRefusal = plan.strRefusal;
    report.strTakenName = plan.strTakenName;
    report.strTakenBy = plan.strTakenBy;
    report.ecRefusal = plan.ecRefusal;
    report.strFolder = plan.strFolder;
    return report;
}

// Prints the plan's lines one at a time, so that a long plan is never held as text.
void PrintPlan(const SequencePlan& plan, bool bListAll)
{
    PrintPlanLines(CountPlanLines(plan), bListAll,
                   [&](std::size_t nLine, bool bForTerminal, std::string& strLine) {
                       FormatPlanLine(plan, nLine, bForTerminal, strLine);
                   });
}

// Asks whether to go on; false without a terminal to ask on (bNoTerminal then set).
bool Confirm(const SequencePlan& plan, bool& bNoTerminal)
{
    return AskOnTerminal(ConfirmQuestion(plan), bNoTerminal);
}

// The renaming as one pass that shows its own plan before its first move, as RenumberFile would
// show it; the outcome is the one RenumberFile gives when the plan is made first.
template <typename Show, typename RefuseAsPlanned, typename FinishPass>
int RenumberInOnePass(const SequenceRequest& request, const RenumberOptions& options,
                      CJsonDocument& document, Show show, RefuseAsPlanned refuseAsPlanned,
                      FinishPass finishPass)
{
    std::optional<SequencePlan> shown;
    std::size_t nShownMoves = 0;
    // Taken up once the plan is out, as when the plan is made first: until then a reader of the
    // plan that goes away ends the program before anything moves.
    std::optional<CInterruptCatcher> catcher;
    const SequenceReport report =
        RunFollowed(&GetProgramJournal(), [&](SequenceOptions& passOptions) {
            passOptions.onPlan = [&](const SequencePlan& plan) {
                show(plan);
                std::cout.flush();
                nShownMoves = plan.CountMoves();
                // The document reads the plan when it is printed, at the end; without one the
                // names go with the pass.
                shown.emplace();
                if (options.bJson)
                {
                    *shown = plan;
                }
                catcher.emplace();
            };
            return RunSequencePass(request, passOptions);
        });
    if (!shown)
    {
        return refuseAsPlanned(report.eRefusal, report);
    }
    document.Set("plan", [&] { return PlanToJson(*shown); });
    if (nShownMoves == 0)
    {
        return document.Finish(kExitDone);
    }
    document.Set("confirmed", [&] { return true; });
    return finishPass(report);
}

int RenumberFile(const RenumberOptions& options)
{
    CJsonDocument document(options.bJson, {"file", "base", "extension", "width", "order", "plan",
                                           "dry_run", "confirmed", "report", "error"});
    document.Set("file", [&] { return JsonText(options.strFile); });
    document.Set("dry_run", [&] { return options.bDryRun; });

    const auto refuse = [&](RenumberRefusal eRefusal, const std::string& strMessage) {
        PrintMessage(strMessage);
        document.Set("error", [&] {
            return ErrorToJson("refused", RenumberRefusalIdentifier(eRefusal), strMessage);
        });
        return document.Finish(kExitRefused);
    };

    if (IsFolder(options.strFile))
    {
        return refuse(RenumberRefusal::FileIsAFolder,
                      FillIn(Translate("%1 is a folder; name one file of the run in it, as in "
                                       "'%2 shots/img007.jpg'."),
                             {options.strFile, kProgramName}));
    }
    const FileAnalysis analysis = AnalyzeChosenFile(options.strFile, FileNameOf(options.strFile));
    if (analysis.strPath.empty())
    {
        return refuse(RenumberRefusal::FileNameEmpty,
                      Translate("the file name is empty; name one file of the run."));
    }
    if (analysis.nDigits == 0)
    {
        return refuse(RenumberRefusal::FileHasNoNumber,
                      FillIn(Translate("%1 has no number; name one file of the numbered run, "
                                       "such as img007.jpg."),
                             {analysis.strPath}));
    }

    SequenceRequest request;
    request.strPath = analysis.strPath;
    request.strBase = analysis.strBase;
    request.nWidth = options.bWidthGiven ? options.nWidth : analysis.nDigits;
    request.bDescending = options.bDescending;
    const std::string strExtension = SplitChosenPath(request.strPath).strExtension;
    document.Set("base", [&] { return JsonText(request.strBase); });
    document.Set("extension", [&] { return JsonText(strExtension); });
    document.Set("width", [&] { return request.nWidth; });
    document.Set("order", [&] { return request.bDescending ? "descending" : "ascending"; });

    // A refusal before the first move carries no plan: the document says why in its error, as
    // standard error does.
    const auto refuseAsPlanned = [&](PassReason eRefusal, const SequenceReport& refusal) {
        std::string strMessage = FormatPassReport(request, refusal);
        if (!options.bWidthGiven &&
            (request.nWidth < kMinDigitWidth || request.nWidth > kMaxDigitWidth))
        {
            strMessage +=
                "\n" + FillIn(Translate("the number in %1 has %2 digits; give the width "
                                        "of the new numbers with --width N."),
                              {FileNameOf(request.strPath), std::to_string(analysis.nDigits)});
        }
        PrintMessage(strMessage);
        document.Set("error", [&, strMessage] {
            return ErrorToJson("refused", PassReasonIdentifier(eRefusal), strMessage,
                               refusal.ecRefusal);
        });
        return document.Finish(kExitRefused);
    };
    // The plan as a person or a script reads it: its lines, its summary, and what the folder's
    // lock cannot keep out.
    const auto show = [&](const SequencePlan& plan) {
        if (!options.bJson)
        {
            PrintPlan(plan, options.bListAll);
        }
        PrintMessage(PlanSummary(plan, request.strBase, strExtension));
        WarnOfLockReach(plan.eLockReach, plan.CountMoves());
    };
    const auto finishPass = [&](const SequenceReport& report) {
        std::string strMessage = FormatPassReport(request, report);
        if (strMessage.empty())
        {
            strMessage =
                report.nRenamed == 0
                    ? Translate("nothing was renamed: every file already held its new "
                                "name.")
                    : FillIn(TranslateCount(report.nRenamed, "renamed %n file in %1%2.",
                                            "renamed %n files in %1%2.")
                                 .c_str(),
                             {FolderText(report.strFolder), MoveMethodNote(report.eMoveMethod)});
        }
        if (const std::string strNote = JournalPlaceNote(report); !strNote.empty())
        {
            strMessage += "\n" + strNote;
        }
        PrintMessage(strMessage);
        document.Set("report", [&, strMessage] { return ReportToJson(report, strMessage); });
        SetRefusalOfTheRun(document, report, strMessage);
        return document.Finish(StatusOf(report));
    };

    // With --yes nobody reads the plan before the pass, and the pass shows its own: one reading
    // of the folder. Where the chosen file is not there (it may wait in the work folder) or a
    // work folder is (a renaming it holds is completed first, and the plan shows that), the plan
    // is made on its own first.
    if (options.bYes && !options.bDryRun && Exists(request.strPath) &&
        !Exists(SplitChosenPath(request.strPath).strFolder + kWorkFolderName))
    {
        return RenumberInOnePass(request, options, document, show, refuseAsPlanned, finishPass);
    }

    SequencePlan plan = PlanSequencePass(request);
    if (plan.bRefused)
    {
        return refuseAsPlanned(plan.eRefusal, RefusalOf(plan));
    }
    // The dialog takes a typed name that does not exist; from a command line that is far more
    // likely a slip of the keyboard (img7.jpg for img007.jpg), and a different width would
    // rename the whole run. After an interruption the file can wait in the work folder, and the
    // same command again must complete the renaming.
    if (!Exists(request.strPath) && !plan.interrupted.bFound)
    {
        return refuse(
            RenumberRefusal::FileDoesNotExist,
            FillIn(Translate("%1 does not exist; name one file of the run."), {request.strPath}));
    }
    document.Set("plan", [&] { return PlanToJson(plan); });
    show(plan);
    if (plan.CountMoves() == 0 && !plan.interrupted.bFound)
    {
        // An empty work folder left behind is taken away by a pass, which moves nothing else.
        if (plan.bWorkFolderFound && !options.bDryRun)
        {
            SequenceOptions passOptions;
            passOptions.pJournal = &GetProgramJournal();
            const SequenceReport report = RunSequencePass(request, passOptions);
            const std::string strMessage = FormatPassReport(request, report);
            if (!strMessage.empty())
            {
                PrintMessage(strMessage);
            }
            document.Set("report", [&] { return ReportToJson(report, strMessage); });
            return document.Finish(StatusOf(report));
        }
        return document.Finish(kExitDone);
    }
    if (options.bDryRun)
    {
        PrintMessage(Translate("nothing was moved: this was a dry run."));
        return document.Finish(kExitDone);
    }

    if (!options.bYes)
    {
        bool bNoTerminal = false;
        const bool bConfirmed = Confirm(plan, bNoTerminal);
        document.Set("confirmed", [&] { return bConfirmed; });
        if (bNoTerminal)
        {
            return refuse(RenumberRefusal::NoTerminalToAsk,
                          Translate("nothing was renamed: there is no terminal to ask for "
                                    "confirmation on. Run the command again with --yes to rename "
                                    "without being asked."));
        }
        if (!bConfirmed)
        {
            PrintMessage(Translate("nothing was renamed."));
            return document.Finish(kExitNotDone);
        }
    }
    else
    {
        document.Set("confirmed", [&] { return true; });
    }

    // Shown and confirmed, the plan's names have done their work: the pass compares its run
    // with the plan's digest, so that the two are not held at once.
    plan.vecRenames.clear();
    std::vector<PlannedRename>().swap(plan.interrupted.vecMoves);
    CInterruptCatcher catcher;
    const SequenceReport report =
        RunFollowed(&GetProgramJournal(), [&](SequenceOptions& passOptions) {
            passOptions.pShownPlan = &plan;
            return RunSequencePass(request, passOptions);
        });
    return finishPass(report);
}

int RecoverFolder(const RenumberOptions& options)
{
    CJsonDocument document(options.bJson, {"recover", "report", "error"});
    document.Set("recover", [&] { return JsonText(options.strRecover); });

    CInterruptCatcher catcher;
    // A recovery renames nothing of its own: the renaming it completes was never added to the
    // journal, which takes a renaming only once it is done, and an undo it completes was marked
    // there before its files took their old names.
    const SequenceReport report = RunFollowed(nullptr, [&](const SequenceOptions& passOptions) {
        return RecoverInterruptedPass(options.strRecover, GetNativeFileSystem(), kNativePathSyntax,
                                      GetActiveCodePage(), passOptions);
    });
    // The report names the folder the recovery worked in; the request stands for the folder.
    SequenceRequest request;
    request.strPath = options.strRecover + "/";
    std::string strMessage = FormatPassReport(request, report);
    if (strMessage.empty() && !report.bCompletedInterrupted)
    {
        strMessage = FillIn(Translate("nothing to recover: %1 holds no interrupted renaming."),
                            {FolderText(report.strFolder)});
    }
    PrintMessage(strMessage);
    document.Set("report", [&] { return ReportToJson(report, strMessage); });
    SetRefusalOfTheRun(document, report, strMessage);
    return document.Finish(StatusOf(report));
}
}  // namespace

const char* RenumberRefusalIdentifier(RenumberRefusal eRefusal)
{
    switch (eRefusal)
    {
    case RenumberRefusal::FileIsAFolder:
        return "file-is-a-folder";
    case RenumberRefusal::FileNameEmpty:
        return "file-name-empty";
    case RenumberRefusal::FileHasNoNumber:
        return "file-has-no-number";
    case RenumberRefusal::FileDoesNotExist:
        return "file-does-not-exist";
    case RenumberRefusal::NoTerminalToAsk:
        return "no-terminal-to-ask";
    case RenumberRefusal::JournalChangedSincePlan:
        break;
    }
    return "undo-plan-outdated";
}

int ReportUsageError(const CommandLine& line)
{
    PrintMessage(line.strOutput);
    // As the GNU tools write it: on a line of its own, without the program's name before it.
    std::fputs((TryHelpText() + "\n").c_str(), stderr);
    std::fflush(stderr);
    CJsonDocument document(line.options.bJson, {"error"});
    document.Set("error", [&] {
        return ErrorToJson("usage", UsageErrorIdentifier(line.eError), line.strOutput);
    });
    return document.Finish(kExitRefused);
}

void PrintMessage(const std::string& strText)
{
    std::cout.flush();
    const bool bTerminal = IsTerminal(StandardStream::Error);
    std::string strOut;
    std::size_t nBegin = 0;
    while (nBegin <= strText.size())
    {
        std::size_t nEnd = strText.find('\n', nBegin);
        if (nEnd == std::string::npos)
        {
            nEnd = strText.size();
        }
        if (nEnd > nBegin)
        {
            strOut += std::string(kProgramName) + ": " +
                      ShownText(strText.substr(nBegin, nEnd - nBegin), bTerminal) + "\n";
        }
        nBegin = nEnd + 1;
    }
    WriteToStream(StandardStream::Error, strOut);
}

int RunRenumber(const RenumberOptions& options)
{
    if (options.bRecover)
    {
        return RecoverFolder(options);
    }
    if (options.bUndo)
    {
        return UndoFolder(options);
    }
    if (options.bHistory)
    {
        return ShowHistory(options);
    }
    return RenumberFile(options);
}
