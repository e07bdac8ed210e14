/*
 * Takes back the last renaming of a folder that the journal holds, moving each entry into the work
 * folder and then out under its old name. RunUndo drives one CUndo through its steps: opening,
 * finding and checking come before the first move, and once parking is done and the record is
 * written, the undo only goes forward. PlanUndo runs the same opening, finding and checking and
 * stops there. The steps share the open folders, the list of moves and the report, in which a
 * failed step leaves its reason. ReadFolderHistory lists one folder's renamings from the journal.
 */
#include "engine/undo_pass.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/pass_folders.h"
#include "engine/pass_parts.h"
#include "engine/pass_record.h"

namespace {
using Phase = CSequenceObserver::Phase;

// One undo, a method for each of its steps. Open, FindRenaming and Check are the plan's too;
// each step that ends the undo returns false with the report saying why.
class CUndo
{
public:
    CUndo(CFileSystem& fileSystem, PathSyntax eSyntax, int nCodePage,
          const SequenceOptions& options, SequenceReport& report)
        : m_fileSystem(fileSystem)
        , m_eSyntax(eSyntax)
        , m_nCodePage(nCodePage)
        , m_options(options)
        , m_report(report)
    {
        // Set before the first step, so that a refusal too is reported as that of an undo.
        m_report.bUndo = true;
    }

    // The folder locked, with no interrupted renaming in its work folder, and its identity.
    bool Open(const std::string& strFolderPath)
    {
        // The first call composes m_report.strFolder, which the second one opens, so the two
        // cannot change places.
        if (!ComposeFolderPaths(strFolderPath, m_eSyntax, m_nCodePage, m_report) ||
            !OpenFolders(m_fileSystem, m_report.strFolder, true, m_pFolder, m_pWork, m_report))
        {
            return false;
        }
        // A null m_pWork means that there is no work folder yet; Start then creates one.
        if (m_pWork)
        {
            Completion completion;
            if (const std::error_code ecRead =
                    AnalyzeWorkFolder(*m_pFolder, *m_pWork, nullptr, m_eSyntax, m_nCodePage,
                                      m_report.strWorkFolder, completion))
            {
                Refuse(m_report, PassReason::WorkFolderCannotBeRead, ecRead);
                return false;
            }
            // Entries of an interrupted renaming must leave the work folder first: the undo would
            // park its own among them, and the two could no longer be told apart.
            if (completion.interrupted.bFound)
            {
                Refuse(m_report, PassReason::UndoAfterInterrupted, std::error_code());
                return false;
            }
        }
        // The null name asks for the identity of the folder itself, by which FindRenaming picks
        // this folder's renamings out of a journal that serves many folders.
        if (const std::error_code ecIdentity = m_pFolder->GetIdentity(nullptr, m_folderIdentity))
        {
            Refuse(m_report, PassReason::FolderIdentityUnknown, ecIdentity);
            return false;
        }
        return true;
    }

    // The last renaming of this folder in the journal that is not undone.
    bool FindRenaming()
    {
        // A null pJournal does not mean "no journal" here, as it does for a renaming: an undo has
        // to read one, so it takes the user's own.
        const JournalPlace place =
            m_options.pJournal != nullptr ? *m_options.pJournal : GetUserJournalPlace();
        std::vector<JournalRenaming> vecRenamings;
        std::error_code ecJournal = OpenJournal(m_fileSystem, place, false, m_pJournal);
        // Without a journal no renaming was recorded, which is a plain "nothing to undo" and not a
        // read error.
        if (ecJournal == std::errc::no_such_file_or_directory)
        {
            Refuse(m_report, PassReason::NothingToUndo, std::error_code());
            return false;
        }
        if (!ecJournal)
        {
            ecJournal = ReadJournal(*m_pJournal, m_eSyntax, m_nCodePage, true, vecRenamings);
        }
        if (ecJournal)
        {
            Refuse(m_report, PassReason::JournalCannotBeRead, ecJournal);
            return false;
        }
        // Searched from the back, so that the newest renaming comes first, and those already
        // undone are skipped. Repeated undos thus go back step by step: of renamings 1, 2 and 3
        // with 3 undone, this takes 2.
        for (auto it = vecRenamings.rbegin(); it != vecRenamings.rend(); ++it)
        {
            if (it->folder == m_folderIdentity && !it->bUndone)
            {
                m_renaming = std::move(*it);
                return true;
            }
        }
        Refuse(m_report, PassReason::NothingToUndo, std::error_code());
        return false;
    }

    // Every entry of the renaming is still the one renamed, under its new name, and its old
    // name is free or held by another entry of the renaming, which moves out of its way. The
    // entries that are not are listed in vecKept, and the undo refuses.
    bool Check()
    {
        // The identities of all entries are collected before the loop below, because an old name
        // may be held by an entry that comes later in the list.
        std::vector<EntryIdentity> vecIdentities;
        vecIdentities.reserve(m_renaming.vecMoves.size());
        for (const JournalMove& move : m_renaming.vecMoves)
        {
            vecIdentities.push_back(move.identity);
        }
        // The sort and the binary search below must use this same order, or the search would miss
        // entries that are there.
        const auto byIdentity = [](const EntryIdentity& a, const EntryIdentity& b) {
            return a.nVolume != b.nVolume ? a.nVolume < b.nVolume : a.nFile < b.nFile;
        };
        std::sort(vecIdentities.begin(), vecIdentities.end(), byIdentity);
        CTargetNamer namer(m_renaming.strBase, m_renaming.nWidth, m_renaming.strExtension);
        m_vecMoves.reserve(m_renaming.vecMoves.size());
        for (const JournalMove& move : m_renaming.vecMoves)
        {
            // The journal keeps a number for each entry and not its new name, so the present name
            // is composed again: base img, width 3, number 7 and extension .jpg give img007.jpg.
            const char* pszPresent = namer.Name(move.nSequence);
            // The fields are meant from the undo's side: strOldName is the name the entry has now,
            // strNewName the one it had before the renaming. The list is filled for blocked
            // entries too, because PlanUndo shows it even when the undo is refused.
            m_vecMoves.push_back({pszPresent, move.strOldName});
            m_nNameBytes += std::strlen(pszPresent) + move.strOldName.size();
            EntryIdentity now;
            std::error_code ecCheck = m_pFolder->GetIdentity(pszPresent, now);
            PassReason eBlock = PassReason::None;
            if (ecCheck == std::errc::no_such_file_or_directory)
            {
                eBlock = PassReason::UndoEntryGone;
            }
            else if (ecCheck)
            {
                eBlock = PassReason::UndoEntryCannotBeExamined;
            }
            else if (now != move.identity)
            {
                // The name exists but belongs to another file, so moving it would give a stranger
                // the old name.
                eBlock = PassReason::UndoEntryReplaced;
            }
            else
            {
                // A missing file is the good case here, since the old name is then free. A holder
                // from the renaming is fine as well, because it is parked before any name is given
                // back; if a.jpg and b.jpg are to trade names, each finds the other here. An entry
                // may also be its own holder, where the file system takes both names for the same.
                EntryIdentity holder;
                ecCheck = m_pFolder->GetIdentity(move.strOldName.c_str(), holder);
                if (!ecCheck && !std::binary_search(vecIdentities.begin(), vecIdentities.end(),
                                                    holder, byIdentity))
                {
                    eBlock = PassReason::UndoOldNameTaken;
                }
                else if (ecCheck && ecCheck != std::errc::no_such_file_or_directory)
                {
                    eBlock = PassReason::UndoEntryCannotBeExamined;
                }
                else
                {
                    ecCheck.clear();
                }
            }
            if (eBlock != PassReason::None)
            {
                m_report.vecKept.push_back(
                    {pszPresent, ReasonText(eBlock, ecCheck), ecCheck, eBlock});
            }
        }
        // Refused only after the whole loop, so that the report lists every blocked entry and not
        // just the first.
        if (!m_report.vecKept.empty())
        {
            Refuse(m_report, PassReason::UndoEntriesChanged, std::error_code());
            return false;
        }
        return true;
    }

    const JournalRenaming& GetRenaming() const { return m_renaming; }
    // Handed out for change so that PlanUndo can move the list away; Park, Record and Name need it
    // and cannot run after that.
    std::vector<PlannedRename>& GetMoves() { return m_vecMoves; }

    // The work folder made where there is none; the undo starts.
    bool Start()
    {
        // A work folder that Open found is used again; it held no interrupted renaming, or Open
        // would have refused.
        if (!m_pWork && !CreateWorkFolder(*m_pFolder, m_pWork, m_report))
        {
            return false;
        }
        // Set only once the work folder is there: a report without bStarted says that nothing was
        // moved.
        m_report.bStarted = true;
        return true;
    }

    // Phase 1: every entry moves into the work folder under its present name. Returns false
    // when not every entry was parked (a failure or a stop).
    bool Park()
    {
        // A failed move does not end the loop, so vecKept names every entry that cannot be parked.
        // Only a stop by the observer breaks it off, and m_nEnd then tells how far it came.
        CProgress progress(m_options.pObserver, Phase::Parking, m_vecMoves.size());
        bool bFailed = false;
        for (; m_nEnd < m_vecMoves.size(); ++m_nEnd)
        {
            if (!progress.Step(m_nEnd))
            {
                break;
            }
            // The entry keeps its present name in the work folder, so that an undo killed before
            // its record is written can be reversed from the names alone.
            const std::string& strName = m_vecMoves[m_nEnd].strOldName;
            if (const std::error_code ecMove =
                    m_pFolder->MoveEntry(strName.c_str(), *m_pWork, strName.c_str()))
            {
                m_report.vecKept.push_back({strName, ReasonText(ParkFailure(ecMove), ecMove),
                                            ecMove, ParkFailure(ecMove)});
                bFailed = true;
            }
            else
            {
                // Only entries that really moved are noted; PutBack must not look in the work
                // folder for the others.
                m_vecParked.push_back(m_nEnd);
            }
        }
        if (!progress.IsStopRequested())
        {
            progress.Finish(m_nEnd);
        }
        m_report.bCancelled = progress.IsStopRequested();
        return !bFailed && !m_report.bCancelled;
    }

    // The record of the third form, on stable storage before the first entry takes its old
    // name, after both sides of every park.
    bool Record()
    {
        // Flushed before the record is written, so that after a power cut no record can speak of
        // parked entries whose move was lost.
        std::error_code ecRecord = FlushBoth(*m_pFolder, *m_pWork);
        if (!ecRecord)
        {
            CTargetRecordWriter writer(m_vecMoves.size(), m_nNameBytes);
            for (const PlannedRename& move : m_vecMoves)
            {
                writer.Add(move.strOldName, move.strNewName);
            }
            ecRecord = m_pWork->WriteNewFile(kRecordName, writer.Finish());
        }
        return !ecRecord || RecordNotWritten(m_report, ecRecord);
    }

    // Nothing changes: every parked entry goes back under its present name.
    void PutBack()
    {
        // With bUndone set the report is not clean, even when every entry gets back.
        m_report.bUndone = true;
        CProgress progress(m_options.pObserver, Phase::Undoing, m_vecParked.size());
        std::size_t nDone = 0;
        // Goes back in the reverse order of parking, and only over the entries that were parked.
        for (auto it = m_vecParked.rbegin(); it != m_vecParked.rend(); ++it)
        {
            const std::string& strName = m_vecMoves[*it].strOldName;
            if (const std::error_code ecMove =
                    m_pWork->MoveEntry(strName.c_str(), *m_pFolder, strName.c_str()))
            {
                // An entry that is gone was taken by another program and does not hold up the
                // removal of the work folder. Any other error leaves the entry inside, so it is
                // listed in vecParked and the folder has to stay.
                if (ecMove == std::errc::no_such_file_or_directory)
                {
                    m_report.vecMissing.push_back(strName);
                }
                else
                {
                    m_report.vecParked.push_back({strName, m_report.strFolder + strName,
                                                  ReasonText(PassReason::UndoFailed, ecMove),
                                                  ecMove, PassReason::UndoFailed});
                }
            }
            // The answer of the observer is ignored, since a stop halfway would leave entries in
            // the work folder.
            progress.Step(++nDone);
        }
        progress.Finish(nDone);
        m_report.eMoveMethod = m_pWork->GetMoveMethod();
        RemoveWorkFolder(*m_pFolder, *m_pWork, !m_report.vecParked.empty(), m_report);
        FlushAtEnd(*m_pFolder, m_report);
    }

    // The undo is decided once its record is on the disk: the journal shows the renaming as
    // undone from here on, even if the undo is killed and a later pass completes it.
    void MarkUndone()
    {
        // Marked any earlier, a PutBack would leave the journal showing an undo that did not take
        // place. A failure here is only reported: the entries are parked and recorded, and the
        // undo goes on.
        const std::error_code ecMark = MarkUndoneInJournal(*m_pJournal, m_renaming.nNumber);
        if (ecMark)
        {
            m_report.eJournal = PassReason::JournalNotMarked;
            m_report.strJournalReason = ReasonText(PassReason::JournalNotMarked, ecMark);
            m_report.ecJournal = ecMark;
        }
    }

    // Phase 2: every parked entry takes back its old name; cannot be stopped.
    void Name()
    {
        CProgress progress(m_options.pObserver, Phase::Naming, m_vecMoves.size());
        std::size_t nDone = 0;
        // Walks the whole list and not m_vecParked, because this step is reached only when every
        // entry was parked. By now the names that entries of the renaming held are free, so the
        // order of the moves does not matter even where names are exchanged.
        for (const PlannedRename& move : m_vecMoves)
        {
            const std::error_code ecMove =
                m_pWork->MoveEntry(move.strOldName.c_str(), *m_pFolder, move.strNewName.c_str());
            if (!ecMove)
            {
                ++m_report.nRenamed;
            }
            else if (ecMove == std::errc::no_such_file_or_directory)
            {
                m_report.vecMissing.push_back(move.strOldName);
            }
            else
            {
                // Check found the old name free or held by an entry of the renaming, so a name
                // taken now was taken by another program in the meantime. The entry then stays in
                // the work folder under its present name.
                const PassReason eReason = ecMove == std::errc::file_exists
                                               ? PassReason::NewNameTaken
                                               : PassReason::NamingFailed;
                m_report.vecParked.push_back({move.strOldName, m_report.strFolder + move.strNewName,
                                              ReasonText(eReason, ecMove), ecMove, eReason});
            }
            progress.Step(++nDone);
        }
        progress.Finish(nDone);
    }

    // As a pass ends: the record goes once nothing waits in the work folder and both sides
    // are flushed, then the work folder.
    void Finish()
    {
        m_report.eMoveMethod = m_pWork->GetMoveMethod();
        const bool bLeftParked = !m_report.vecParked.empty();
        // While an entry is left in the work folder the record stays too, because it alone tells
        // there which name that entry is to take.
        if (!bLeftParked)
        {
            // The flush comes before the removal: if the record went first, a power cut could undo
            // some of the moves with nothing left to complete them from.
            m_report.ecFlush = FlushBoth(*m_pFolder, *m_pWork);
            m_pWork->RemoveFile(kRecordName);
        }
        RemoveWorkFolder(*m_pFolder, *m_pWork, bLeftParked, m_report);
        // Covers what changed since the flush above, or the moves themselves when entries were
        // left and that flush was skipped. After a failed flush the error already stands in the
        // report.
        if (!m_report.ecFlush)
        {
            FlushAtEnd(*m_pFolder, m_report);
        }
    }

    LockReach GetLockReach() const { return m_report.eLockReach; }

private:
    // The file system, options and report belong to the caller and must outlive this object.
    CFileSystem& m_fileSystem;
    PathSyntax m_eSyntax;
    int m_nCodePage;
    const SequenceOptions& m_options;
    SequenceReport& m_report;

    std::unique_ptr<CFolder> m_pFolder;
    std::unique_ptr<CFolder> m_pWork;
    std::unique_ptr<CFolder> m_pJournal;
    EntryIdentity m_folderIdentity;
    JournalRenaming m_renaming;
    // Each entry's present name -> its old name, in the journal's order.
    std::vector<PlannedRename> m_vecMoves;
    // The length of all present and old names together, without separators, from which Record
    // sizes its writer.
    std::size_t m_nNameBytes = 0;
    std::size_t m_nEnd = 0;                // Park tried the entries before this position
    std::vector<std::size_t> m_vecParked;  // the positions of the entries parked
};

void RunUndo(const std::string& strFolder, CFileSystem& fileSystem, PathSyntax eSyntax,
             int nCodePage, const SequenceOptions& options, SequenceReport& report)
{
    CUndo undo(fileSystem, eSyntax, nCodePage, options, report);
    // Each step relies on what the one before it left in the object, and the first that fails
    // skips the rest. No entry has moved up to here, so there is nothing to put back.
    if (!undo.Open(strFolder) || !undo.FindRenaming() || !undo.Check() || !undo.Start())
    {
        return;
    }
    // A failed Park skips Record, and both failures end in PutBack: without a record the undo must
    // not give out old names.
    if (!undo.Park() || !undo.Record())
    {
        undo.PutBack();
        return;
    }
    undo.MarkUndone();
    undo.Name();
    undo.Finish();
}
}  // namespace

SequenceReport UndoLastRenaming(const std::string& strFolder, const SequenceOptions& options)
{
    return UndoLastRenaming(strFolder, GetNativeFileSystem(), kNativePathSyntax,
                            GetActiveCodePage(), options);
}

SequenceReport UndoLastRenaming(const std::string& strFolder, CFileSystem& fileSystem,
                                PathSyntax eSyntax, int nCodePage, const SequenceOptions& options)
{
    // Declared outside the try block, so that what was noted before memory ran out still reaches
    // the caller.
    SequenceReport report;
    try
    {
        RunUndo(strFolder, fileSystem, eSyntax, nCodePage, options, report);
    }
    catch (const std::bad_alloc&)
    {
        report.bOutOfMemory = true;
        // A refusal says that nothing was moved, so it is entered only when the undo had not
        // started, and a reason found earlier is not overwritten.
        if (!report.bStarted && report.strRefusal.empty())
        {
            Refuse(report, PassReason::NotEnoughMemory, Generic(std::errc::not_enough_memory),
                   false);
        }
    }
    return report;
}

UndoPlan PlanUndo(const std::string& strFolder, const SequenceOptions& options)
{
    return PlanUndo(strFolder, GetNativeFileSystem(), kNativePathSyntax, GetActiveCodePage(),
                    options);
}

UndoPlan PlanUndo(const std::string& strFolder, CFileSystem& fileSystem, PathSyntax eSyntax,
                  int nCodePage, const SequenceOptions& options)
{
    UndoPlan plan;
    SequenceReport refusal;
    try
    {
        CUndo undo(fileSystem, eSyntax, nCodePage, options, refusal);
        const bool bOpen = undo.Open(strFolder);
        // Copied before the result of Open is looked at, so that a refused plan carries it too.
        plan.eLockReach = refusal.eLockReach;
        if (bOpen && undo.FindRenaming())
        {
            // The result is not needed: a refusal is in the report, and the plan shows the
            // renaming and its moves either way.
            undo.Check();
            plan.renaming = undo.GetRenaming();
            // The moves are dropped here because vecRenames carries the same entries with their
            // names composed.
            plan.renaming.vecMoves.clear();
            plan.vecRenames = std::move(undo.GetMoves());
        }
    }
    catch (const std::bad_alloc&)
    {
        Refuse(refusal, PassReason::NotEnoughMemory, Generic(std::errc::not_enough_memory), false);
    }
    plan.strFolder = refusal.strFolder;
    plan.strWorkFolder = refusal.strWorkFolder;
    plan.vecBlocked = std::move(refusal.vecKept);
    // The phrase, not the error code, tells a refusal: some refusals, such as NothingToUndo, have
    // no error behind them.
    if (!refusal.strRefusal.empty())
    {
        plan.bRefused = true;
        plan.eRefusal = refusal.eRefusal;
        plan.strRefusal = refusal.strRefusal;
        plan.ecRefusal = refusal.ecRefusal;
    }
    return plan;
}

std::error_code ReadFolderHistory(const std::string& strFolder, CFileSystem& fileSystem,
                                  const JournalPlace& place, PathSyntax eSyntax, int nCodePage,
                                  std::vector<JournalRenaming>& vecHistory)
{
    // Emptied first, so that after an early return the caller does not take older contents for
    // this folder's history.
    vecHistory.clear();
    std::unique_ptr<CFolder> pFolder;
    EntryIdentity identity;
    if (std::error_code ecOpen = fileSystem.OpenFolder(strFolder, pFolder))
    {
        return ecOpen;
    }
    if (std::error_code ecIdentity = pFolder->GetIdentity(nullptr, identity))
    {
        return ecIdentity;
    }
    std::unique_ptr<CFolder> pJournal;
    std::vector<JournalRenaming> vecAll;
    std::error_code ecJournal = OpenJournal(fileSystem, place, false, pJournal);
    if (ecJournal == std::errc::no_such_file_or_directory)
    {
        // A journal that does not exist is an empty history, not a failure.
        return std::error_code();
    }
    if (!ecJournal)
    {
        ecJournal = ReadJournal(*pJournal, eSyntax, nCodePage, false, vecAll);
    }
    // Runs after a read error as well, so that renamings read before it are handed over along with
    // the error. Renamings already undone are included, unlike in FindRenaming, and the journal's
    // order is kept.
    for (JournalRenaming& renaming : vecAll)
    {
        if (renaming.folder == identity)
        {
            vecHistory.push_back(std::move(renaming));
        }
    }
    return ecJournal;
}

std::error_code ReadFolderHistory(const std::string& strFolder,
                                  std::vector<JournalRenaming>& vecHistory)
{
    return ReadFolderHistory(strFolder, GetNativeFileSystem(), GetUserJournalPlace(),
                             kNativePathSyntax, GetActiveCodePage(), vecHistory);
}
