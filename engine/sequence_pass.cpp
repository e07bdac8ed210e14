#include "engine/sequence_pass.h"
#include "engine/system_names.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>

#include "engine/pass_folders.h"
#include "engine/pass_parts.h"
#include "engine/pass_record.h"

namespace {
using Phase = CSequenceObserver::Phase;

// A digest of the run's old names in numbering order (FNV-1a of 64 bits over each name and its
// end), so that a plan can be compared with a run after its names were let go.
std::uint64_t DigestOfRun(const CNumbering& numbering)
{
    std::uint64_t nHash = 14695981039346656037ull;
    for (const NameNode* pNode = numbering.First(); pNode != nullptr;
         pNode = numbering.After(pNode))
    {
        const char* psz = pNode->pszName;
        do
        {
            nHash = (nHash ^ static_cast<unsigned char>(*psz)) * 1099511628211ull;
        } while (*psz++ != '\0');
    }
    return nHash;
}

// Whether the run's old names, in order, are those of the plan the caller showed.
bool MatchesShownPlan(const CNumbering& numbering, const SequencePlan& shown)
{
    return shown.nRunCount == numbering.GetCount() && shown.nRunDigest == DigestOfRun(numbering);
}

// Whether the entry that takes number nSequence already holds its new name.
bool KeepsName(CTargetNamer& namer, std::size_t nSequence, const char* pszName)
{
    return std::strcmp(namer.Name(static_cast<int>(nSequence)), pszName) == 0;
}

// What became of each entry of the numbering, by position: whether it already holds its new
// name and is not moved, and whether a move of it failed. Made whole before the first move.
// The error of a failed move is kept beside the flags for the failed entries alone, in the
// order of positions, which a look-up takes.
class CEntryStates
{
public:
    explicit CEntryStates(std::size_t nCount)
        : m_vecFlags(nCount, 0)
    {}

    void SetUnchanged(std::size_t i) { m_vecFlags[i] |= kUnchanged; }
    bool IsUnchanged(std::size_t i) const { return (m_vecFlags[i] & kUnchanged) != 0; }
    // A moved entry whose every move so far succeeded.
    bool Fine(std::size_t i) const { return m_vecFlags[i] == 0; }

    // Keeping the error takes memory; where none is left the entry keeps its mark of failure
    // and GetError says only that the move failed. A phase that meets the positions out of
    // order puts the errors in order (OrderErrors) before any is read.
    void SetError(std::size_t i, const std::error_code& ec)
    {
        m_vecFlags[i] |= kFailed;
        try
        {
            m_vecErrors.emplace_back(i, ec);
        }
        catch (const std::bad_alloc&)
        {}
    }
    void OrderErrors()
    {
        std::sort(
            m_vecErrors.begin(), m_vecErrors.end(),
            [](const std::pair<std::size_t, std::error_code>& a,
               const std::pair<std::size_t, std::error_code>& b) { return a.first < b.first; });
    }
    // The error of the entry's failed move, empty for an entry whose moves succeeded.
    std::error_code GetError(std::size_t i) const
    {
        if ((m_vecFlags[i] & kFailed) == 0)
        {
            return {};
        }
        const auto it = std::lower_bound(m_vecErrors.begin(), m_vecErrors.end(), i,
                                         [](const std::pair<std::size_t, std::error_code>& error,
                                            std::size_t n) { return error.first < n; });
        return it != m_vecErrors.end() && it->first == i ? it->second
                                                         : Generic(std::errc::io_error);
    }
    // A moved entry whose last move failed because another program took it away.
    bool Missing(std::size_t i) const
    {
        return (m_vecFlags[i] & kFailed) != 0 &&
               GetError(i) == std::errc::no_such_file_or_directory;
    }

private:
    static constexpr std::uint8_t kUnchanged = 1;
    static constexpr std::uint8_t kFailed = 2;
    std::vector<std::uint8_t> m_vecFlags;
    std::vector<std::pair<std::size_t, std::error_code>> m_vecErrors;
};

// Moves the parked entries (those that are moved and fine among the first nTried entries of the
// kept listing, or among all entries once the listing is let go after a whole phase) back under
// their old names, the last parked first. Allocates nothing but for an entry whose way back
// fails. Returns how many entries stay in the work folder.
std::size_t UndoParking(CFolder& folder, CFolder& work, const CNumbering& numbering,
                        const CEntryStates& states, std::size_t nTried, std::size_t nParked,
                        const PassSetup& setup, CSequenceObserver* pObserver,
                        SequenceReport& report)
{
    report.bUndone = true;
    CProgress progress(pObserver, Phase::Undoing, nParked);
    std::size_t nDone = 0;
    std::size_t nLeft = 0;
    const auto putBack = [&](std::size_t i, const char* pszName) {
        if (!states.Fine(i))
        {
            return;
        }
        if (const std::error_code ecMove = work.MoveEntry(pszName, folder, pszName))
        {
            try
            {
                // Gone from the work folder: another program took it, and nothing of it waits
                // there.
                if (ecMove == std::errc::no_such_file_or_directory)
                {
                    report.vecMissing.emplace_back(pszName);
                }
                else
                {
                    ++nLeft;
                    report.vecParked.push_back({pszName, setup.strFolder + pszName,
                                                ReasonText(PassReason::UndoFailed, ecMove), ecMove,
                                                PassReason::UndoFailed});
                }
            }
            catch (const std::bad_alloc&)
            {
                report.bOutOfMemory = true;
            }
        }
        progress.Step(++nDone);
    };
    if (numbering.GetListedCount() != 0)
    {
        for (std::size_t n = nTried; n-- > 0;)
        {
            putBack(numbering.GetListedPosition(n), numbering.GetListedName(n));
        }
    }
    else
    {
        std::size_t i = numbering.GetCount();
        for (const NameNode* pNode = numbering.Last(); pNode != nullptr;
             pNode = numbering.Before(pNode))
        {
            putBack(--i, pNode->pszName);
        }
    }
    progress.Finish(nDone);
    return nLeft;
}

// Whether the folder's file system takes names that differ in the case of ASCII letters for
// one, found by looking up a name of the run with the case of its letters turned over: where
// that finds the very entry, it does. A run without ASCII letters in its names cannot meet such
// a name of another spelling.
bool IgnoresLetterCase(CFolder& folder, const CNumbering& numbering, int nCodePage)
{
    for (const NameNode* pNode = numbering.First(); pNode != nullptr;
         pNode = numbering.After(pNode))
    {
        std::string strTurned(pNode->pszName);
        if (!TurnAsciiCase(strTurned, nCodePage))
        {
            continue;
        }
        bool bFound = false;
        bool bSame = false;
        // A look-up that fails says nothing; taking the case as ignored costs only time.
        if (folder.FindEntry(strTurned.c_str(), bFound) ||
            (bFound && folder.IsSameEntry(pNode->pszName, folder, strTurned.c_str(), bSame)))
        {
            return true;
        }
        return bFound && bSame;
    }
    return false;
}

// Looks up every new name before the first move, through the file system. One that the folder
// holds, and that is not an entry of the run (which moves out of its way), is a clash: IMG1.JPG
// on a file system that ignores letter case holds img1.jpg. The pass then refuses, with nothing
// moved. Where the file system tells case apart, every name it holds that could be a new name
// was read into the run, so only the entries of another program made since then could clash;
// the moves, which never replace, meet those as they meet one made a moment later, and the
// look-ups are left out.
bool FindClash(CFolder& folder, const CNumbering& numbering, CTargetNamer& namer,
               const PassSetup& setup, SequenceReport& report)
{
    if (!IgnoresLetterCase(folder, numbering, setup.nCodePage))
    {
        return false;
    }
    std::size_t nSequence = 1;
    for (const NameNode* pNode = numbering.First(); pNode != nullptr;
         pNode = numbering.After(pNode), ++nSequence)
    {
        const char* pszTarget = namer.Name(static_cast<int>(nSequence));
        if (std::strcmp(pszTarget, pNode->pszName) == 0)
        {
            continue;
        }
        bool bFound = false;
        if (const std::error_code ecFind = folder.FindEntry(pszTarget, bFound))
        {
            Refuse(report, PassReason::FolderCannotBeSearched, ecFind);
            return true;
        }
        if (bFound && !numbering.Holds(pszTarget, setup))
        {
            report.strTakenName = pszTarget;
            report.strTakenBy = FindSpelling(folder, report.strTakenName, setup.nCodePage);
            Refuse(report, PassReason::NewNameTakenOutsideTheRun, Generic(std::errc::file_exists),
                   false);
            return true;
        }
    }
    return false;
}

// The checks of new names that only Windows needs: a name it keeps for a device (only the
// first ten numbers can give one, COM1 and the like), and a name that the file system takes for
// an entry outside the run in another spelling beyond ASCII (фото1.jpg for Фото1.jpg), which
// the moves would meet only after the first ones were made. Returns true after refusing.
bool FindSystemClash(CFolder& folder, const CNumbering& numbering, CTargetNamer& namer,
                     const PassSetup& setup, SequenceReport& report)
{
    if (setup.eSyntax != PathSyntax::Windows)
    {
        return false;
    }
    std::size_t nSequence = 1;
    for (const NameNode* pNode = numbering.First(); pNode != nullptr && nSequence <= 10;
         pNode = numbering.After(pNode), ++nSequence)
    {
        if (!KeepsName(namer, nSequence, pNode->pszName) &&
            IsReservedDeviceName(namer.Name(static_cast<int>(nSequence))))
        {
            report.strTakenName = namer.Name(static_cast<int>(nSequence));
            Refuse(report, PassReason::NewNameReservedBySystem,
                   Generic(std::errc::invalid_argument), false);
            return true;
        }
    }
    if (!setup.bIgnoreCase)
    {
        return false;
    }
    std::string strNewName;
    std::string strTakenBy;
    if (const std::error_code ecFind = FindNewNameHeldInAnotherSpelling(
            folder, numbering.GetCount(), setup.nCodePage,
            [&](std::size_t nNumber) { return std::string(namer.Name(static_cast<int>(nNumber))); },
            [&](const std::string& strName) { return numbering.Holds(strName.c_str(), setup); },
            strNewName, strTakenBy))
    {
        Refuse(report, PassReason::FolderCannotBeSearched, ecFind);
        return true;
    }
    if (strTakenBy.empty())
    {
        return false;
    }
    report.strTakenName = strNewName;
    report.strTakenBy = strTakenBy;
    Refuse(report, PassReason::NewNameTakenOutsideTheRun, Generic(std::errc::file_exists), false);
    return true;
}

// Every check that can refuse a run once its entries are numbered, before the first move: the
// plan and the pass both make them, so that a plan that is not refused is a pass that starts.
// Returns false after refusing.
bool CheckRun(CFolder& folder, const CNumbering& numbering, CTargetNamer& namer,
              const PassSetup& setup, SequenceReport& report)
{
    const std::size_t nCount = numbering.GetCount();
    if (nCount > static_cast<std::size_t>(INT32_MAX))
    {
        Refuse(report, PassReason::TooManyEntries, std::error_code());
        return false;
    }
    // The paths as the syntax's fields hold them: the longest name that moves decides for the
    // entry's own path and its path in the work folder, the highest number for the new names.
    const char* pszLongest = nullptr;
    std::size_t nLongest = 0;
    std::size_t nSequence = 1;
    for (const NameNode* pNode = numbering.First(); pNode != nullptr;
         pNode = numbering.After(pNode), ++nSequence)
    {
        const std::size_t nLength = std::strlen(pNode->pszName);
        if ((pszLongest == nullptr || nLength > nLongest) &&
            !KeepsName(namer, nSequence, pNode->pszName))
        {
            pszLongest = pNode->pszName;
            nLongest = nLength;
        }
    }
    if (pszLongest == nullptr)
    {
        return true;
    }
    std::size_t nNameLimit = SIZE_MAX;
    if (folder.GetNameLimit(nNameLimit))
    {
        nNameLimit = SIZE_MAX;
    }
    const std::error_code ecTooLong = Generic(std::errc::filename_too_long);
    if (namer.LongestLength(nCount) > nNameLimit)
    {
        Refuse(report, PassReason::NewNamesTooLongForFileSystem, ecTooLong);
        return false;
    }
    const std::string strLongest(pszLongest, nLongest);
    if (!MakeEntryPath(setup.strFolder, strLongest, setup.eSyntax) ||
        !MakeParkedPath(setup.strWorkFolder, strLongest, setup.eSyntax))
    {
        report.strTakenName = strLongest;
        Refuse(report, PassReason::EntryPathTooLong, ecTooLong, false);
        return false;
    }
    if (!MakeTargetPath(setup.strFolder, setup.strBase, setup.nWidth, static_cast<int>(nCount),
                        setup.strExtension, setup.eSyntax))
    {
        Refuse(report, PassReason::NewNamesTooLongForFields, ecTooLong);
        return false;
    }
    const bool bClash = FindSystemClash(folder, numbering, namer, setup, report) ||
                        FindClash(folder, numbering, namer, setup, report);
    numbering.ReleaseIndex();
    return !bClash;
}

// One renaming pass, a method for each of its steps, in the order RunPass takes them. Each
// step that can end the pass says so by returning false, with the report saying why.
class CPass
{
public:
    CPass(const SequenceRequest& request, CFileSystem& fileSystem, PathSyntax eSyntax,
          int nCodePage, const SequenceOptions& options, SequenceReport& report)
        : m_request(request)
        , m_fileSystem(fileSystem)
        , m_eSyntax(eSyntax)
        , m_nCodePage(nCodePage)
        , m_options(options)
        , m_report(report)
        , m_pNumbering(std::make_shared<CNumbering>())
        , m_numbering(*m_pNumbering)
    {}

    bool Prepare()
    {
        std::error_code ecSetup;
        if (const PassReason eRefusal =
                PreparePass(m_request, m_eSyntax, m_nCodePage, m_setup, ecSetup);
            eRefusal != PassReason::None)
        {
            Refuse(m_report, eRefusal, ecSetup);
            return false;
        }
        m_setup.bIgnoreCase = m_fileSystem.IgnoresAsciiCase();
        m_report.strFolder = m_setup.strFolder;
        m_report.strWorkFolder = m_setup.strWorkFolder;
        // The lock is held from here until the folder object goes, after the work folder is
        // removed.
        return OpenFolders(m_fileSystem, m_setup.strFolder, true, m_pFolder, m_pWork, m_report);
    }

    // An interrupted renaming found in the work folder is completed (or undone) first. Returns
    // false when that is the whole of the pass or when it could not be completed.
    bool CompleteInterruptedFirst()
    {
        m_bWorkFolderFound = m_pWork != nullptr;
        if (!m_pWork)
        {
            return true;
        }
        Completion completion;
        if (!ReadWorkFolder(*m_pFolder, *m_pWork, m_setup, completion, m_report))
        {
            return false;
        }
        if (!completion.interrupted.bFound)
        {
            m_report.vecForeign = completion.interrupted.vecForeign;
            return true;
        }
        CompleteInterrupted(*m_pFolder, *m_pWork, completion, m_setup.strFolder,
                            m_options.pObserver, m_report);
        if (!m_report.vecParked.empty())
        {
            Refuse(m_report, PassReason::InterruptedNotCompleted, std::error_code());
            m_report.bWorkFolderLeft = true;
            m_report.eWorkFolder = PassReason::WorkFolderHoldsParked;
            m_report.strWorkFolderReason = PassReasonPhrase(PassReason::WorkFolderHoldsParked);
            return false;
        }
        // The same request again, as after a kill the same command is: the renaming it began
        // is now whole, and numbering the result again would change it (a descending order
        // would reverse it).
        if (completion.IsRequest(m_setup))
        {
            m_report.bStarted = true;
            m_report.bInterruptedWasThisRenaming = true;
            RemoveWorkFolder(*m_pFolder, *m_pWork, false, m_report);
            FlushAtEnd(*m_pFolder, m_report);
            return false;
        }
        return true;
    }

    // The folder read once and its run put in numbering order; which entries keep their
    // names. Returns false when the folder cannot be read or when no entry moves.
    bool Number()
    {
        // For the journal, the identities that the listing gives, which the moves keep: a
        // move renames the entry, it makes no other.
        if (const std::error_code ecRead =
                m_numbering.Read(*m_pFolder, m_setup, m_options.pJournal != nullptr))
        {
            Refuse(m_report, PassReason::FolderCannotBeSearched, ecRead);
            return false;
        }
        // The listing kept in the folder's order, in which the entries are parked.
        m_numbering.Order(m_setup, true);
        m_report.bStarted = true;
        if (m_options.pShownPlan != nullptr &&
            !MatchesShownPlan(m_numbering, *m_options.pShownPlan))
        {
            m_report.bFolderChanged = true;
        }
        m_pNamer =
            std::make_unique<CTargetNamer>(m_setup.strBase, m_setup.nWidth, m_setup.strExtension);
        m_pStates = std::make_unique<CEntryStates>(m_numbering.GetCount());
        std::size_t i = 0;
        for (const NameNode* pNode = m_numbering.First(); pNode != nullptr;
             pNode = m_numbering.After(pNode), ++i)
        {
            if (KeepsName(*m_pNamer, i + 1, pNode->pszName))
            {
                m_pStates->SetUnchanged(i);
                ++m_report.nUnchanged;
            }
            else
            {
                ++m_nMoving;
                m_nNameBytes += std::strlen(pNode->pszName);
            }
        }
        // Parking meets only the entries that move.
        m_numbering.DropFromListing(
            [&](std::size_t nPosition) { return m_pStates->IsUnchanged(nPosition); });
        if (m_nMoving == 0)
        {
            ShowPlan();
        }
        if (m_nMoving == 0 && m_pWork)
        {
            RemoveWorkFolder(*m_pFolder, *m_pWork, false, m_report);
            FlushAtEnd(*m_pFolder, m_report);
        }
        return m_nMoving > 0;
    }

    // The checks that the plan makes too, then the work folder made where there is none.
    bool Check()
    {
        if (!CheckRun(*m_pFolder, m_numbering, *m_pNamer, m_setup, m_report))
        {
            return false;
        }
        ShowPlan();
        return m_pWork || CreateWorkFolder(*m_pFolder, m_pWork, m_report);
    }

    // The plan of what the pass is about to do, for the caller that asked for it.
    void ShowPlan()
    {
        if (!m_options.onPlan)
        {
            return;
        }
        SequencePlan plan;
        plan.strFolder = m_setup.strFolder;
        plan.bWorkFolderFound = m_bWorkFolderFound;
        plan.eLockReach = m_report.eLockReach;
        plan.nRunCount = m_numbering.GetCount();
        plan.nRunDigest = DigestOfRun(m_numbering);
        plan.vecRenames =
            CPlannedRenames(m_pNumbering, m_setup.strBase, m_setup.nWidth, m_setup.strExtension);
        m_options.onPlan(plan);
    }

    // Phase 1: every entry that changes its name (the kept listing holds those alone) moves
    // into the work folder, in the order in which the folder listed them: that is the order of
    // the folder's own index, which a file system updates fastest. A failure does not stop the
    // phase, so that the report can name every entry that cannot be parked. Returns false when
    // not every entry was parked (a failure, a stop, memory run out).
    bool Park()
    {
        CFolder& folder = *m_pFolder;
        CFolder& work = *m_pWork;
        CEntryStates& states = *m_pStates;
        bool bFailed = false;
        CProgress progress(m_options.pObserver, Phase::Parking, m_nMoving);
        try
        {
            const std::size_t nListed = m_numbering.GetListedCount();
            for (; m_nTried < nListed; ++m_nTried)
            {
                if (!progress.Step(m_nParked))
                {
                    break;
                }
                const char* pszName = m_numbering.GetListedName(m_nTried);
                if (const std::error_code ecMove = folder.MoveEntry(pszName, work, pszName))
                {
                    states.SetError(m_numbering.GetListedPosition(m_nTried), ecMove);
                    bFailed = true;
                }
                else
                {
                    ++m_nParked;
                }
            }
            if (!progress.IsStopRequested())
            {
                progress.Finish(m_nParked);
            }
        }
        catch (const std::bad_alloc&)
        {
            // Only the observer can allocate here; the moves themselves allocate nothing. The
            // entry at m_nTried was not tried.
            m_bOutOfMemory = true;
        }
        states.OrderErrors();
        m_report.bCancelled = progress.IsStopRequested();
        const bool bParked = !bFailed && !m_bOutOfMemory && !m_report.bCancelled;
        if (bParked)
        {
            m_numbering.ReleaseListing();
        }
        return bParked;
    }

    // The numbering record, on stable storage before the first entry takes its new name. Both
    // sides of every park are flushed first, the names in the work folder and the old names'
    // removal from the folder: a record that trusts the work folder's contents must not reach
    // the disk before they do, or a power cut could leave entries under two names or in no
    // place the record knows.
    bool Record()
    {
        CFolder& work = *m_pWork;
        std::error_code ecRecord = FlushBoth(*m_pFolder, work);
        if (!ecRecord)
        {
            try
            {
                CRecordWriter writer(m_setup.strBase, m_setup.strExtension, m_setup.nWidth,
                                     m_setup.bDescending, m_nMoving, m_nNameBytes);
                std::size_t i = 0;
                for (const NameNode* pNode = m_numbering.First(); pNode != nullptr;
                     pNode = m_numbering.After(pNode), ++i)
                {
                    if (!m_pStates->IsUnchanged(i))
                    {
                        writer.Add(static_cast<int>(i + 1), pNode->pszName,
                                   std::strlen(pNode->pszName));
                    }
                }
                ecRecord = work.WriteNewFile(kRecordName, writer.Finish());
            }
            catch (const std::bad_alloc&)
            {
                m_bOutOfMemory = true;
                return false;
            }
        }
        return !ecRecord || RecordNotWritten(m_report, ecRecord);
    }

    // Nothing is renamed: every parked entry goes back under its old name, and the report names
    // every entry that could not be parked. No record of this pass exists here: it is written
    // last and removes itself when its writing fails, and whatever else has its name is not the
    // pass's to remove.
    void Undo()
    {
        CFolder& folder = *m_pFolder;
        CFolder& work = *m_pWork;
        const CEntryStates& states = *m_pStates;
        m_report.bOutOfMemory = m_bOutOfMemory;
        const std::size_t nLeft = UndoParking(folder, work, m_numbering, states, m_nTried,
                                              m_nParked, m_setup, m_options.pObserver, m_report);
        m_numbering.ReleaseListing();
        m_report.eMoveMethod = work.GetMoveMethod();
        try
        {
            RemoveWorkFolder(folder, work, nLeft != 0, m_report);
            FlushAtEnd(folder, m_report);
            // In numbering order; an entry that was not tried has no error.
            std::size_t i = 0;
            for (const NameNode* pNode = m_numbering.First(); pNode != nullptr;
                 pNode = m_numbering.After(pNode), ++i)
            {
                const std::error_code ecMove = states.GetError(i);
                if (states.Missing(i))
                {
                    m_report.vecMissing.emplace_back(pNode->pszName);
                }
                else if (ecMove)
                {
                    m_report.vecKept.push_back({pNode->pszName,
                                                ReasonText(ParkFailure(ecMove), ecMove), ecMove,
                                                ParkFailure(ecMove)});
                }
            }
        }
        catch (const std::bad_alloc&)
        {
            m_report.bOutOfMemory = true;
        }
    }

    // Phase 2: every parked entry takes its new name, in numbering order, read through the
    // list's cursor from its head (ascending) or its tail (descending). Nothing here allocates
    // but the error of a move that fails: the names come from the list and the namer's own
    // buffer, and the states were made before the first move. A wish to stop is not honoured
    // here, since stopping would break the run.
    void Name()
    {
        CEntryStates& states = *m_pStates;
        CProgress progress(m_options.pObserver, Phase::Naming, m_nMoving);
        std::size_t nDone = 0;
        std::size_t i = 0;
        for (bool bOn = m_numbering.Start(); bOn; bOn = m_numbering.Step(), ++i)
        {
            if (states.IsUnchanged(i))
            {
                continue;
            }
            const char* pszTarget = m_pNamer->Name(static_cast<int>(i + 1));
            if (const std::error_code ecMove =
                    m_pWork->MoveEntry(m_numbering.GetCursorName(), *m_pFolder, pszTarget))
            {
                states.SetError(i, ecMove);
            }
            else
            {
                ++m_report.nRenamed;
            }
            progress.Step(++nDone);
        }
        progress.Finish(nDone);
    }

    // The record and the work folder taken away once nothing waits in it, everything flushed,
    // and the report told of every entry that did not take its new name. While entries wait in
    // the work folder the record stays, so that the next pass gives them the names they were
    // to take. Both sides of every move back are flushed before the record goes: otherwise its
    // removal could reach the disk before some of the new names, and after a power cut the next
    // pass would send those entries back to their old names.
    void Finish()
    {
        CFolder& folder = *m_pFolder;
        CFolder& work = *m_pWork;
        const CEntryStates& states = *m_pStates;
        const std::size_t nCount = m_numbering.GetCount();
        m_report.eMoveMethod = work.GetMoveMethod();
        bool bLeftParked = false;
        for (std::size_t i = 0; i < nCount && !bLeftParked; ++i)
        {
            bLeftParked = states.GetError(i) && !states.Missing(i);
        }
        if (!bLeftParked)
        {
            // A flush that fails is reported; the record goes all the same, since the names are
            // given and a record left would only stop the next pass.
            m_report.ecFlush = FlushBoth(folder, work);
            work.RemoveFile(kRecordName);
        }
        RemoveWorkFolder(folder, work, bLeftParked, m_report);
        if (!m_report.ecFlush)
        {
            FlushAtEnd(folder, m_report);
        }
        std::size_t i = 0;
        for (const NameNode* pNode = m_numbering.First(); pNode != nullptr;
             pNode = m_numbering.After(pNode), ++i)
        {
            const std::error_code ecMove = states.GetError(i);
            if (states.Missing(i))
            {
                m_report.vecMissing.emplace_back(pNode->pszName);
            }
            else if (ecMove)
            {
                const PassReason eReason = ecMove == std::errc::file_exists
                                               ? PassReason::NewNameTaken
                                               : PassReason::NamingFailed;
                m_report.vecParked.push_back(
                    {pNode->pszName, m_setup.strFolder + m_pNamer->Name(static_cast<int>(i + 1)),
                     ReasonText(eReason, ecMove), ecMove, eReason});
            }
        }
    }

    // The entries that took their new names, in numbering order, each with its old name and its
    // identity under the new one. That is the identity the folder's listing gave the entry where
    // it gave one (the pass's moves are renames, which keep it), on the folder's own volume;
    // otherwise it is read from the folder as the journal's entry is written.
    class CRenamedEntries : public CJournalMoveSource
    {
    public:
        CRenamedEntries(CPass& pass, const EntryIdentity& folder)
            : m_pass(pass)
            , m_folder(folder)
            , m_pNode(pass.m_numbering.First())
        {}
        bool Next(JournalMove& move) override
        {
            for (; m_pNode != nullptr && !m_ecError;
                 m_pNode = m_pass.m_numbering.After(m_pNode), ++m_nPosition)
            {
                if (m_pass.m_pStates->IsUnchanged(m_nPosition) ||
                    m_pass.m_pStates->GetError(m_nPosition))
                {
                    continue;
                }
                move.strOldName = m_pNode->pszName;
                move.nSequence = static_cast<int>(m_nPosition + 1);
                if (const std::uint32_t nListed = m_pass.m_numbering.GetListedFile(m_nPosition))
                {
                    move.identity.nVolume = m_folder.nVolume;
                    move.identity.nFile = nListed;
                }
                else
                {
                    m_ecError = m_pass.m_pFolder->GetIdentity(m_pass.m_pNamer->Name(move.nSequence),
                                                              move.identity);
                }
                m_pNode = m_pass.m_numbering.After(m_pNode);
                ++m_nPosition;
                return !m_ecError;
            }
            return false;
        }
        std::error_code GetError() const override { return m_ecError; }

    private:
        CPass& m_pass;
        const EntryIdentity& m_folder;
        const NameNode* m_pNode;
        std::size_t m_nPosition = 0;
        std::error_code m_ecError;
    };

    // The renaming into the journal once it is done, while the folder is still locked: every
    // entry that took its new name, with its old name and its identity under the new one. A
    // journal that cannot be written changes nothing of the renaming; the report says that it
    // cannot be undone.
    void Journal(const JournalPlace& place)
    {
        if (m_report.nRenamed == 0)
        {
            return;
        }
        std::error_code ecJournal;
        try
        {
            JournalRenaming renaming;
            renaming.nTime = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            renaming.strFolder = m_setup.strFolder;
            renaming.strBase = m_setup.strBase;
            renaming.strExtension = m_setup.strExtension;
            renaming.nWidth = m_setup.nWidth;
            renaming.bDescending = m_setup.bDescending;
            ecJournal = m_pFolder->GetIdentity(nullptr, renaming.folder);
            renaming.nMoves = m_report.nRenamed;
            std::unique_ptr<CFolder> pJournal;
            if (!ecJournal)
            {
                ecJournal = OpenJournal(m_fileSystem, place, true, pJournal);
            }
            if (!ecJournal)
            {
                CRenamedEntries moves(*this, renaming.folder);
                ecJournal = AddToJournal(*pJournal, renaming, moves);
            }
        }
        catch (const std::bad_alloc&)
        {
            ecJournal = Generic(std::errc::not_enough_memory);
        }
        if (ecJournal)
        {
            m_report.eJournal = PassReason::JournalNotWritten;
            m_report.strJournalReason = ReasonText(PassReason::JournalNotWritten, ecJournal);
            m_report.ecJournal = ecJournal;
        }
    }

private:
    const SequenceRequest& m_request;
    CFileSystem& m_fileSystem;
    PathSyntax m_eSyntax;
    int m_nCodePage;
    const SequenceOptions& m_options;
    SequenceReport& m_report;

    PassSetup m_setup;
    std::unique_ptr<CFolder> m_pFolder;
    std::unique_ptr<CFolder> m_pWork;
    std::shared_ptr<CNumbering> m_pNumbering;  // shared with the plan that onPlan is shown
    CNumbering& m_numbering;
    std::unique_ptr<CTargetNamer> m_pNamer;
    std::unique_ptr<CEntryStates> m_pStates;
    std::size_t m_nMoving = 0;     // entries whose name changes
    std::size_t m_nNameBytes = 0;  // the bytes of their names, for the record
    // Park tried the first m_nTried entries of the folder's listing.
    std::size_t m_nTried = 0;
    std::size_t m_nParked = 0;
    bool m_bOutOfMemory = false;
    bool m_bWorkFolderFound = false;  // before any completion took it away
};

// The pass does exactly what its plan shows: the same preparation, numbering and checks (CheckRun)
// come before any move, then the two phases with the record between them.
void RunPass(const SequenceRequest& request, CFileSystem& fileSystem, PathSyntax eSyntax,
             int nCodePage, const SequenceOptions& options, SequenceReport& report)
{
    CPass pass(request, fileSystem, eSyntax, nCodePage, options, report);
    if (!pass.Prepare() || !pass.CompleteInterruptedFirst() || !pass.Number() || !pass.Check())
    {
        return;
    }
    if (!pass.Park() || !pass.Record())
    {
        pass.Undo();
        return;
    }
    pass.Name();
    pass.Finish();
    if (options.pJournal != nullptr)
    {
        pass.Journal(*options.pJournal);
    }
}

void MakePlan(const SequenceRequest& request, CFileSystem& fileSystem, PathSyntax eSyntax,
              int nCodePage, SequencePlan& plan)
{
    PassSetup setup;
    std::error_code ecSetup;
    SequenceReport refusal;
    if (const PassReason eRefusal = PreparePass(request, eSyntax, nCodePage, setup, ecSetup);
        eRefusal != PassReason::None)
    {
        Refuse(refusal, eRefusal, ecSetup);
    }
    else
    {
        setup.bIgnoreCase = fileSystem.IgnoresAsciiCase();
        plan.strFolder = setup.strFolder;
        std::unique_ptr<CFolder> pFolder;
        std::unique_ptr<CFolder> pWork;
        if (OpenFolders(fileSystem, setup.strFolder, true, pFolder, pWork, refusal))
        {
            auto pNumbering = std::make_shared<CNumbering>();
            CNumbering& numbering = *pNumbering;
            bool bOk = true;
            plan.eLockReach = refusal.eLockReach;
            plan.bWorkFolderFound = pWork != nullptr;
            if (pWork)
            {
                Completion completion;
                bOk = ReadWorkFolder(*pFolder, *pWork, setup, completion, refusal);
                if (bOk)
                {
                    plan.bInterruptedIsThisRenaming =
                        completion.interrupted.bFound && completion.IsRequest(setup);
                    plan.interrupted = std::move(completion.interrupted);
                }
            }
            if (bOk && !plan.bInterruptedIsThisRenaming)
            {
                if (const std::error_code ecRead = numbering.Read(*pFolder, setup))
                {
                    Refuse(refusal, PassReason::FolderCannotBeSearched, ecRead);
                    bOk = false;
                }
            }
            if (bOk && !plan.bInterruptedIsThisRenaming)
            {
                if (plan.interrupted.bFound)
                {
                    for (const PlannedRename& move : plan.interrupted.vecMoves)
                    {
                        numbering.AddName(move.strNewName, setup);
                    }
                }
                numbering.Order(setup);
                plan.nRunCount = numbering.GetCount();
                plan.nRunDigest = DigestOfRun(numbering);
                CTargetNamer namer(setup.strBase, setup.nWidth, setup.strExtension);
                CheckRun(*pFolder, numbering, namer, setup, refusal);
                plan.vecRenames = CPlannedRenames(std::move(pNumbering), setup.strBase,
                                                  setup.nWidth, setup.strExtension);
            }
        }
    }
    if (!refusal.strRefusal.empty())
    {
        plan.bRefused = true;
        plan.eRefusal = refusal.eRefusal;
        plan.strRefusal = refusal.strRefusal;
        plan.ecRefusal = refusal.ecRefusal;
        plan.strTakenName = refusal.strTakenName;
        plan.strTakenBy = refusal.strTakenBy;
    }
}

void Recover(const std::string& strFolderPath, CFileSystem& fileSystem, PathSyntax eSyntax,
             int nCodePage, const SequenceOptions& options, SequenceReport& report)
{
    if (!ComposeFolderPaths(strFolderPath, eSyntax, nCodePage, report))
    {
        return;
    }
    const std::string strFolder = report.strFolder;
    const std::optional<std::string> strWorkFolder = report.strWorkFolder;
    std::unique_ptr<CFolder> pFolder;
    std::unique_ptr<CFolder> pWork;
    if (!OpenFolders(fileSystem, strFolder, true, pFolder, pWork, report))
    {
        return;
    }
    report.bStarted = true;
    if (!pWork)
    {
        return;
    }
    Completion completion;
    if (const std::error_code ecRead = AnalyzeWorkFolder(*pFolder, *pWork, nullptr, eSyntax,
                                                         nCodePage, *strWorkFolder, completion))
    {
        Refuse(report, PassReason::WorkFolderCannotBeRead, ecRead);
        return;
    }
    if (completion.interrupted.bFound)
    {
        CompleteInterrupted(*pFolder, *pWork, completion, strFolder, options.pObserver, report);
    }
    else
    {
        report.vecForeign = completion.interrupted.vecForeign;
    }
    report.eMoveMethod = pWork->GetMoveMethod();
    RemoveWorkFolder(*pFolder, *pWork, !report.vecParked.empty(), report);
    FlushAtEnd(*pFolder, report);
}

// Says that memory ran out, where it ran out before the pass could start or refuse. The words
// need memory too; without them the report still has its reason.
void RefuseForWantOfMemory(SequenceReport& report)
{
    if (report.bStarted || !report.strRefusal.empty())
    {
        return;
    }
    report.eRefusal = PassReason::NotEnoughMemory;
    report.ecRefusal = Generic(std::errc::not_enough_memory);
    try
    {
        report.strRefusal = PassReasonPhrase(PassReason::NotEnoughMemory);
    }
    catch (const std::bad_alloc&)
    {}
}
}  // namespace

CPlannedRenames::CPlannedRenames(std::initializer_list<PlannedRename> renames)
    : m_vecGiven(renames)
{}

CPlannedRenames::CPlannedRenames(std::shared_ptr<const CNumbering> pNumbering,
                                 const std::string& strBase, int nWidth,
                                 const std::string& strExtension)
    : m_pNumbering(std::move(pNumbering))
    , m_strBase(strBase)
    , m_strExtension(strExtension)
    , m_nWidth(nWidth)
{}

std::size_t CPlannedRenames::size() const
{
    return m_pNumbering ? m_pNumbering->GetCount() : m_vecGiven.size();
}

const NameNode* CPlannedRenames::NodeAt(std::size_t nPosition) const
{
    const CNumbering& numbering = *m_pNumbering;
    const std::size_t nLast = numbering.GetCount() - 1;
    // From the nearest of the two ends and the place read last.
    std::size_t nFrom = 0;
    const NameNode* pNode = numbering.First();
    if (nLast - nPosition < nPosition)
    {
        nFrom = nLast;
        pNode = numbering.Last();
    }
    const auto distance = [](std::size_t a, std::size_t b) { return a > b ? a - b : b - a; };
    if (m_pReadNode != nullptr && distance(m_nReadPosition, nPosition) < distance(nFrom, nPosition))
    {
        nFrom = m_nReadPosition;
        pNode = m_pReadNode;
    }
    for (; nFrom < nPosition; ++nFrom)
    {
        pNode = numbering.After(pNode);
    }
    for (; nFrom > nPosition; --nFrom)
    {
        pNode = numbering.Before(pNode);
    }
    m_nReadPosition = nPosition;
    m_pReadNode = pNode;
    return pNode;
}

PlannedRename CPlannedRenames::operator[](std::size_t nPosition) const
{
    if (!m_pNumbering)
    {
        return m_vecGiven[nPosition];
    }
    // The new name composed in its own string, which holds a short one without an allocation.
    PlannedRename rename;
    rename.strOldName = NodeAt(nPosition)->pszName;
    std::string& strNew = rename.strNewName;
    strNew.resize(m_strBase.size() + static_cast<std::size_t>(std::max(m_nWidth, 10)));
    strNew.resize(m_strBase.size() + WriteSequenceDigits(static_cast<int>(nPosition + 1), m_nWidth,
                                                         &strNew[m_strBase.size()]));
    std::memcpy(&strNew[0], m_strBase.data(), m_strBase.size());
    strNew += m_strExtension;
    return rename;
}

std::size_t CPlannedRenames::CountMoves() const
{
    if (m_nMoves != kNotCounted)
    {
        return m_nMoves;
    }
    std::size_t nMoves = 0;
    if (!m_pNumbering)
    {
        for (const PlannedRename& rename : m_vecGiven)
        {
            nMoves += rename.strOldName != rename.strNewName ? 1 : 0;
        }
    }
    else
    {
        CTargetNamer namer(m_strBase, m_nWidth, m_strExtension);
        std::size_t nSequence = 1;
        for (const NameNode* pNode = m_pNumbering->First(); pNode != nullptr;
             pNode = m_pNumbering->After(pNode), ++nSequence)
        {
            nMoves += KeepsName(namer, nSequence, pNode->pszName) ? 0 : 1;
        }
    }
    m_nMoves = nMoves;
    return nMoves;
}

std::size_t SequencePlan::CountMoves() const { return vecRenames.CountMoves(); }

SequenceReport RunSequencePass(const SequenceRequest& request, const SequenceOptions& options)
{
    return RunSequencePass(request, GetNativeFileSystem(), kNativePathSyntax, GetActiveCodePage(),
                           options);
}

SequenceReport RunSequencePass(const SequenceRequest& request, CFileSystem& fileSystem,
                               PathSyntax eSyntax, int nCodePage, const SequenceOptions& options)
{
    SequenceReport report;
    try
    {
        RunPass(request, fileSystem, eSyntax, nCodePage, options, report);
    }
    catch (const std::bad_alloc&)
    {
        // Only steps that move nothing, or that describe what was done, get here: the phases
        // that move entries handle a failed allocation themselves.
        report.bOutOfMemory = true;
        RefuseForWantOfMemory(report);
    }
    return report;
}

SequencePlan PlanSequencePass(const SequenceRequest& request)
{
    return PlanSequencePass(request, GetNativeFileSystem());
}

SequencePlan PlanSequencePass(const SequenceRequest& request, CFileSystem& fileSystem,
                              PathSyntax eSyntax, int nCodePage)
{
    SequencePlan plan;
    MakePlan(request, fileSystem, eSyntax, nCodePage, plan);
    return plan;
}

SequenceReport RecoverInterruptedPass(const std::string& strFolder)
{
    return RecoverInterruptedPass(strFolder, GetNativeFileSystem());
}

SequenceReport RecoverInterruptedPass(const std::string& strFolder, CFileSystem& fileSystem,
                                      PathSyntax eSyntax, int nCodePage,
                                      const SequenceOptions& options)
{
    SequenceReport report;
    try
    {
        Recover(strFolder, fileSystem, eSyntax, nCodePage, options, report);
    }
    catch (const std::bad_alloc&)
    {
        report.bOutOfMemory = true;
        RefuseForWantOfMemory(report);
    }
    return report;
}
