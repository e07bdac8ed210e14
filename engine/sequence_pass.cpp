#include "engine/sequence_pass.h"
#include "engine/system_names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>

#include "engine/pass_parts.h"
#include "engine/pass_record.h"

namespace {
using Phase = CSequenceObserver::Phase;

std::error_code Generic(std::errc eCondition) { return std::make_error_code(eCondition); }

void Refuse(SequenceReport& report, PassReason eReason, const std::error_code& ec,
            bool bWithErrorText = true)
{
    report.bStarted = false;
    report.eRefusal = eReason;
    report.strRefusal = ReasonText(eReason, bWithErrorText ? ec : std::error_code());
    report.ecRefusal = ec;
}

// Removes the work folder when it is empty, or says in the report why it stays.
// bHoldsParked: entries of this renaming are still in it.
void RemoveWorkFolder(CFolder& folder, CFolder& work, bool bHoldsParked, SequenceReport& report)
{
    const std::error_code ecRemove = folder.RemoveSubfolder(kWorkFolderName, work);
    if (!ecRemove)
    {
        return;
    }
    PassReason eReason = PassReason::WorkFolderNotRemoved;
    std::error_code ecShown = ecRemove;
    if (ecRemove == FolderError::Replaced)
    {
        eReason = PassReason::WorkFolderReplaced;
        ecShown.clear();
    }
    else
    {
        CNameSnapshot left;
        const bool bRead = !work.ReadNames("*", left);
        if (bRead && left.GetCount() > 0)
        {
            ecShown.clear();
            eReason = bHoldsParked                 ? PassReason::WorkFolderHoldsParked
                      : !report.vecForeign.empty() ? PassReason::WorkFolderHoldsForeign
                                                   : PassReason::WorkFolderGotEntries;
        }
    }
    report.bWorkFolderLeft = true;
    report.eWorkFolder = eReason;
    report.strWorkFolderReason = ReasonText(eReason, ecShown);
    report.ecWorkFolder = ecRemove;
}

// Why an entry could not be parked.
PassReason ParkFailure(const std::error_code& ec)
{
    if (ec == std::errc::file_exists)
    {
        return PassReason::ParkNameTaken;
    }
    if (ec == std::errc::no_such_file_or_directory)
    {
        return PassReason::ParkEntryGone;
    }
    if (ec == std::errc::filename_too_long)
    {
        return PassReason::ParkNameTooLong;
    }
    if (ec == std::errc::cross_device_link)
    {
        // An overlay moves no folder of its lower layer unless it is mounted to redirect them.
        return PassReason::ParkFolderNotMovable;
    }
    if (ec == FolderError::CannotMove)
    {
        return PassReason::ParkFileSystemCannotMove;
    }
    return PassReason::ParkFailed;
}

// Refuses a pass for a work folder that cannot be used; eOther is the reason for any other error.
void RefuseWorkFolder(SequenceReport& report, const std::error_code& ec, PassReason eOther)
{
    if (ec == std::errc::not_a_directory)
    {
        // These phrases say all the system's message would; on Windows its C library has no text
        // for them at all.
        Refuse(report, PassReason::WorkFolderIsAFile, ec, false);
    }
    else if (ec == std::errc::too_many_symbolic_link_levels)
    {
        Refuse(report, PassReason::WorkFolderIsALink, ec, false);
    }
    else
    {
        Refuse(report, eOther, ec);
    }
}

// Whether a work folder that the pass found, rather than made, can be trusted with the user's
// entries: one that belongs to another user, or that others may write to, would hand them over,
// unless the folder itself is as open. A file system without permissions (FAT, exFAT, NTFS
// through ntfs-3g) shows every entry with the same owner and mode, and the entries of a folder
// that others may write to are in their reach anyway: the work folder then adds no exposure.
bool TrustWorkFolder(CFolder& folder, CFolder& work, SequenceReport& report)
{
    bool bOwnedByUser = false;
    bool bWritableByOthers = true;
    bool bFolderOwnedByUser = true;
    bool bFolderWritableByOthers = false;
    std::error_code ecOwnership = work.GetOwnership(bOwnedByUser, bWritableByOthers);
    if (!ecOwnership)
    {
        ecOwnership = folder.GetOwnership(bFolderOwnedByUser, bFolderWritableByOthers);
    }
    if (ecOwnership)
    {
        Refuse(report, PassReason::WorkFolderCannotBeExamined, ecOwnership);
        return false;
    }
    if (!bOwnedByUser && bFolderOwnedByUser)
    {
        Refuse(report, PassReason::WorkFolderOfAnotherUser,
               Generic(std::errc::operation_not_permitted), false);
        return false;
    }
    if (bWritableByOthers && !bFolderWritableByOthers)
    {
        Refuse(report, PassReason::WorkFolderWritableByOthers,
               Generic(std::errc::permission_denied), false);
        return false;
    }
    return true;
}

// Whether ASCII letters aside, the names are one.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const auto fold = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (fold(a[i]) != fold(b[i]))
        {
            return false;
        }
    }
    return true;
}

// The name under which the folder holds the entry that a look-up of strName found: on a file
// system that ignores letter case, a name that differs from strName in case only. strName
// itself when the folder holds no other spelling.
std::string FindSpelling(CFolder& folder, const std::string& strName)
{
    CNameSnapshot names;
    if (folder.ReadNames("*", names))
    {
        return strName;
    }
    for (std::size_t i = 0; i < names.GetCount(); ++i)
    {
        const std::string_view strFound(names.GetName(i), names.GetLength(i));
        if (strFound != strName && EqualIgnoringAsciiCase(strFound, strName))
        {
            return std::string(strFound);
        }
    }
    return strName;
}

// Whether the work folder that a look-up of its name opened is spelled as the pass spells it. A
// file system that ignores letter case opens the user's own RENAME.TMP for rename.tmp; that
// folder is no work folder and is refused.
bool CheckWorkFolderSpelling(CFolder& folder, SequenceReport& report)
{
    CNameSnapshot names;
    if (const std::error_code ecRead = folder.ReadNames(kWorkFolderName, names))
    {
        Refuse(report, PassReason::FolderCannotBeSearched, ecRead);
        return false;
    }
    for (std::size_t i = 0; i < names.GetCount(); ++i)
    {
        if (std::string_view(names.GetName(i), names.GetLength(i)) == kWorkFolderName)
        {
            return true;
        }
    }
    report.strTakenName = kWorkFolderName;
    report.strTakenBy = names.GetCount() > 0 ? std::string(names.GetName(0), names.GetLength(0))
                                             : FindSpelling(folder, kWorkFolderName);
    Refuse(report, PassReason::WorkFolderNameInAnotherSpelling, Generic(std::errc::file_exists),
           false);
    return false;
}

// Opens the folder of a pass and, when it has one, its work folder, refusing as the pass does.
bool OpenFolders(CFileSystem& fileSystem, const std::string& strFolder, bool bLock,
                 std::unique_ptr<CFolder>& pFolder, std::unique_ptr<CFolder>& pWork,
                 SequenceReport& report)
{
    if (const std::error_code ecOpen = fileSystem.OpenFolder(strFolder, pFolder))
    {
        Refuse(report, PassReason::FolderCannotBeOpened, ecOpen);
        return false;
    }
    if (bLock)
    {
        if (const std::error_code ecLock = pFolder->Lock())
        {
            if (ecLock == std::errc::operation_would_block)
            {
                Refuse(report, PassReason::AnotherRenamingRuns, ecLock, false);
            }
            else
            {
                Refuse(report, PassReason::FolderCannotBeLocked, ecLock);
            }
            return false;
        }
    }
    // Every move puts an entry into the folder or takes one out; without that right nothing
    // can be renamed, and the plan says so as the pass does, before anyone is asked.
    if (const std::error_code ecWrite = pFolder->CheckWritable())
    {
        Refuse(report, PassReason::FolderCannotBeChanged, ecWrite);
        return false;
    }
    report.eLockReach = pFolder->GetLockReach();
    bool bCreated = false;
    const std::error_code ecWork = pFolder->OpenSubfolder(kWorkFolderName, false, pWork, bCreated);
    if (ecWork == std::errc::no_such_file_or_directory)
    {
        return true;
    }
    if (!ecWork)
    {
        if (CheckWorkFolderSpelling(*pFolder, report) && TrustWorkFolder(*pFolder, *pWork, report))
        {
            return true;
        }
        pWork.reset();
        return false;
    }
    RefuseWorkFolder(report, ecWork, PassReason::WorkFolderCannotBeOpened);
    return false;
}

// Makes the work folder for a pass that found none, refusing as the pass does.
bool CreateWorkFolder(CFolder& folder, std::unique_ptr<CFolder>& pWork, SequenceReport& report)
{
    bool bCreated = false;
    const std::error_code ecWork = folder.OpenSubfolder(kWorkFolderName, true, pWork, bCreated);
    if (!ecWork)
    {
        // A folder made now is the user's own as far as the file system keeps owners at all
        // (where a mode of 0700 does not stick, it keeps none); one found instead, made by
        // another program in between, is examined as any other.
        if (bCreated)
        {
            // The work folder's name reaches the disk before any entry moves into it; otherwise
            // a power cut could keep the entries moved and lose the folder that holds them.
            const std::error_code ecFlush = folder.Flush();
            if (!ecFlush)
            {
                return true;
            }
            folder.RemoveSubfolder(kWorkFolderName, *pWork);
            pWork.reset();
            Refuse(report, PassReason::WorkFolderCannotBeCreated, ecFlush);
            return false;
        }
        if (CheckWorkFolderSpelling(folder, report) && TrustWorkFolder(folder, *pWork, report))
        {
            return true;
        }
        pWork.reset();
        return false;
    }
    RefuseWorkFolder(report, ecWork, PassReason::WorkFolderCannotBeCreated);
    return false;
}

// A digest of the run's old names in numbering order (FNV-1a of 64 bits over each name and its
// end), so that a plan can be compared with a run after its names were let go.
std::uint64_t DigestOfRun(const CNumbering& numbering)
{
    std::uint64_t nHash = 14695981039346656037ull;
    for (std::size_t i = 0; i < numbering.GetCount(); ++i)
    {
        const char* pszName = numbering.GetName(i);
        const std::size_t nLength = numbering.GetNameLength(i);
        for (std::size_t n = 0; n <= nLength; ++n)
        {
            nHash = (nHash ^ static_cast<unsigned char>(pszName[n])) * 1099511628211ull;
        }
    }
    return nHash;
}

// Whether the run's old names, in order, are those of the plan the caller showed.
bool MatchesShownPlan(const CNumbering& numbering, const SequencePlan& shown)
{
    return shown.nRunCount == numbering.GetCount() && shown.nRunDigest == DigestOfRun(numbering);
}

// What became of each entry of the numbering: whether it already holds its new name and is not
// moved, and the error of its last move, empty while all is well. Both are made whole before
// the first move, so that keeping an outcome allocates nothing.
struct EntryStates
{
    explicit EntryStates(std::size_t nCount)
        : vecUnchanged(nCount, false)
        , vecError(nCount)
    {}

    // A moved entry whose every move so far succeeded.
    bool Fine(std::size_t i) const { return !vecUnchanged[i] && !vecError[i]; }
    // A moved entry whose last move failed because another program took it away.
    bool Missing(std::size_t i) const
    {
        return vecError[i] == std::errc::no_such_file_or_directory;
    }

    std::vector<bool> vecUnchanged;
    std::vector<std::error_code> vecError;
};

// Moves the parked entries (those before nEnd that are moved and fine) back under their old
// names, the last parked first. Allocates nothing but for an entry whose way back fails.
// Returns how many entries stay in the work folder.
std::size_t UndoParking(CFolder& folder, CFolder& work, const CNumbering& numbering,
                        const EntryStates& states, std::size_t nEnd, std::size_t nParked,
                        const PassSetup& setup, CSequenceObserver* pObserver,
                        SequenceReport& report)
{
    report.bUndone = true;
    CProgress progress(pObserver, Phase::Undoing, nParked);
    std::size_t nDone = 0;
    std::size_t nLeft = 0;
    for (std::size_t i = nEnd; i-- > 0;)
    {
        if (!states.Fine(i))
        {
            continue;
        }
        const char* pszName = numbering.GetName(i);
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
    }
    progress.Finish(nDone);
    return nLeft;
}

// Reads what an existing work folder holds for the run of setup, refusing as the pass does when
// it cannot be read or when an entry of an unfinished renaming cannot go back under its old name.
bool ReadWorkFolder(CFolder& folder, CFolder& work, const PassSetup& setup, Completion& completion,
                    SequenceReport& report)
{
    if (const std::error_code ecRead = AnalyzeWorkFolder(
            folder, work, &setup, setup.eSyntax, setup.nCodePage, setup.strWorkFolder, completion))
    {
        Refuse(report, PassReason::WorkFolderCannotBeRead, ecRead);
        return false;
    }
    if (completion.bForeignRecord)
    {
        Refuse(report, PassReason::ForeignFileOfTheRecordsName, Generic(std::errc::file_exists),
               false);
        return false;
    }
    if (!completion.strBlocked.empty())
    {
        // The words carry the name, for a reader of the plan's or the report's text.
        report.strTakenName = completion.strBlocked;
        Refuse(report, PassReason::UnfinishedEntryNameTaken, std::error_code());
        report.strRefusal = "an unfinished renaming left " + completion.strBlocked +
                            " in the work folder, and its name is taken in the folder";
        return false;
    }
    return true;
}

// Whether the folder's file system takes names that differ in the case of ASCII letters for
// one, found by looking up a name of the run with the case of its letters turned over: where
// that finds the very entry, it does. A run without ASCII letters in its names cannot meet such
// a name of another spelling.
bool IgnoresLetterCase(CFolder& folder, const CNumbering& numbering)
{
    for (std::size_t i = 0; i < numbering.GetCount(); ++i)
    {
        std::string strTurned(numbering.GetName(i), numbering.GetNameLength(i));
        bool bLetters = false;
        for (char& c : strTurned)
        {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            {
                c = static_cast<char>(c ^ 0x20);
                bLetters = true;
            }
        }
        if (!bLetters)
        {
            continue;
        }
        bool bFound = false;
        bool bSame = false;
        // A look-up that fails says nothing; taking the case as ignored costs only time.
        if (folder.FindEntry(strTurned.c_str(), bFound) ||
            (bFound && folder.IsSameEntry(numbering.GetName(i), folder, strTurned.c_str(), bSame)))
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
// look-ups are left out. bUnchanged(i) says whether entry i keeps its name.
template <typename Unchanged>
bool FindClash(CFolder& folder, const CNumbering& numbering, Unchanged bUnchanged,
               CTargetNamer& namer, const PassSetup& setup, SequenceReport& report)
{
    if (!IgnoresLetterCase(folder, numbering))
    {
        return false;
    }
    for (std::size_t i = 0; i < numbering.GetCount(); ++i)
    {
        if (bUnchanged(i))
        {
            continue;
        }
        const char* pszTarget = namer.Name(static_cast<int>(i + 1));
        bool bFound = false;
        if (const std::error_code ecFind = folder.FindEntry(pszTarget, bFound))
        {
            Refuse(report, PassReason::FolderCannotBeSearched, ecFind);
            return true;
        }
        if (bFound && !numbering.Holds(pszTarget, setup))
        {
            report.strTakenName = pszTarget;
            report.strTakenBy = FindSpelling(folder, report.strTakenName);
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
template <typename Unchanged>
bool FindSystemClash(CFolder& folder, const CNumbering& numbering, Unchanged bUnchanged,
                     CTargetNamer& namer, const PassSetup& setup, SequenceReport& report)
{
    if (setup.eSyntax != PathSyntax::Windows)
    {
        return false;
    }
    for (std::size_t i = 0; i < numbering.GetCount() && i < 10; ++i)
    {
        if (!bUnchanged(i) && IsReservedDeviceName(namer.Name(static_cast<int>(i + 1))))
        {
            report.strTakenName = namer.Name(static_cast<int>(i + 1));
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
// bUnchanged(i) says whether entry i keeps its name. Returns false after refusing.
template <typename Unchanged>
bool CheckRun(CFolder& folder, const CNumbering& numbering, Unchanged bUnchanged,
              CTargetNamer& namer, const PassSetup& setup, SequenceReport& report)
{
    const std::size_t nCount = numbering.GetCount();
    if (nCount > static_cast<std::size_t>(INT32_MAX))
    {
        Refuse(report, PassReason::TooManyEntries, std::error_code());
        return false;
    }
    bool bMoving = false;
    for (std::size_t i = 0; i < nCount && !bMoving; ++i)
    {
        bMoving = !bUnchanged(i);
    }
    if (!bMoving)
    {
        return true;
    }
    std::size_t nNameLimit = SIZE_MAX;
    if (folder.GetNameLimit(nNameLimit))
    {
        nNameLimit = SIZE_MAX;
    }
    const std::error_code ecTooLong = Generic(std::errc::filename_too_long);
    const std::size_t nLongestTarget = namer.LongestLength(nCount);
    if (nLongestTarget > nNameLimit)
    {
        Refuse(report, PassReason::NewNamesTooLongForFileSystem, ecTooLong);
        return false;
    }
    // The paths as the syntax's fields hold them: the longest name that moves decides for the
    // entry's own path and its path in the work folder, the highest number for the new names.
    std::size_t nLongest = nCount;
    for (std::size_t i = 0; i < nCount; ++i)
    {
        if (!bUnchanged(i) &&
            (nLongest == nCount || numbering.GetNameLength(i) > numbering.GetNameLength(nLongest)))
        {
            nLongest = i;
        }
    }
    const std::string strLongest(numbering.GetName(nLongest), numbering.GetNameLength(nLongest));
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
    return !FindSystemClash(folder, numbering, bUnchanged, namer, setup, report) &&
           !FindClash(folder, numbering, bUnchanged, namer, setup, report);
}

// Flushes the folder at the end of a pass and keeps the outcome in the report.
void FlushAtEnd(CFolder& folder, SequenceReport& report) { report.ecFlush = folder.Flush(); }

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
    {}

    // The request made whole, the folder opened and locked, its work folder examined.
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
        if (const std::error_code ecRead = m_numbering.Read(*m_pFolder, m_setup))
        {
            Refuse(m_report, PassReason::FolderCannotBeSearched, ecRead);
            return false;
        }
        m_numbering.Order(m_setup);
        m_report.bStarted = true;
        if (m_options.pShownPlan != nullptr &&
            !MatchesShownPlan(m_numbering, *m_options.pShownPlan))
        {
            m_report.bFolderChanged = true;
        }
        const std::size_t nCount = m_numbering.GetCount();
        m_pNamer =
            std::make_unique<CTargetNamer>(m_setup.strBase, m_setup.nWidth, m_setup.strExtension);
        m_pStates = std::make_unique<EntryStates>(nCount);
        for (std::size_t i = 0; i < nCount; ++i)
        {
            std::size_t nLength = 0;
            const char* pszTarget = m_pNamer->Name(static_cast<int>(i + 1), nLength);
            if (nLength == m_numbering.GetNameLength(i) &&
                std::memcmp(pszTarget, m_numbering.GetName(i), nLength) == 0)
            {
                m_pStates->vecUnchanged[i] = true;
                ++m_report.nUnchanged;
            }
            else
            {
                ++m_nMoving;
                m_nNameBytes += m_numbering.GetNameLength(i);
            }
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
        const EntryStates& states = *m_pStates;
        if (!CheckRun(
                *m_pFolder, m_numbering,
                [&](std::size_t i) { return bool(states.vecUnchanged[i]); }, *m_pNamer, m_setup,
                m_report))
        {
            return false;
        }
        return m_pWork || CreateWorkFolder(*m_pFolder, m_pWork, m_report);
    }

    // Phase 1: every entry that changes its name moves into the work folder. A failure does not
    // stop the phase, so that the report can name every entry that cannot be parked. Returns
    // false when not every entry was parked (a failure, a stop, memory run out).
    bool Park()
    {
        CFolder& folder = *m_pFolder;
        CFolder& work = *m_pWork;
        EntryStates& states = *m_pStates;
        const std::size_t nCount = m_numbering.GetCount();
        bool bFailed = false;
        CProgress progress(m_options.pObserver, Phase::Parking, m_nMoving);
        try
        {
            for (; m_nEnd < nCount; ++m_nEnd)
            {
                if (states.vecUnchanged[m_nEnd])
                {
                    continue;
                }
                if (!progress.Step(m_nParked))
                {
                    break;
                }
                const char* pszName = m_numbering.GetName(m_nEnd);
                if (const std::error_code ecMove = folder.MoveEntry(pszName, work, pszName))
                {
                    states.vecError[m_nEnd] = ecMove;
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
            // entry at m_nEnd was not tried.
            m_bOutOfMemory = true;
        }
        m_report.bCancelled = progress.IsStopRequested();
        return !bFailed && !m_bOutOfMemory && !m_report.bCancelled;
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
                for (std::size_t i = 0; i < m_numbering.GetCount(); ++i)
                {
                    if (!m_pStates->vecUnchanged[i])
                    {
                        writer.Add(static_cast<int>(i + 1), m_numbering.GetName(i),
                                   m_numbering.GetNameLength(i));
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
        if (ecRecord)
        {
            m_report.eUndo = PassReason::RecordNotWritten;
            m_report.strUndoReason = ReasonText(PassReason::RecordNotWritten, ecRecord);
            m_report.ecUndo = ecRecord;
            return false;
        }
        return true;
    }

    // Nothing is renamed: every parked entry goes back under its old name, and the report names
    // every entry that could not be parked. No record of this pass exists here: it is written
    // last and removes itself when its writing fails, and whatever else has its name is not the
    // pass's to remove.
    void Undo()
    {
        CFolder& folder = *m_pFolder;
        CFolder& work = *m_pWork;
        const EntryStates& states = *m_pStates;
        m_report.bOutOfMemory = m_bOutOfMemory;
        const std::size_t nLeft = UndoParking(folder, work, m_numbering, states, m_nEnd, m_nParked,
                                              m_setup, m_options.pObserver, m_report);
        m_report.eMoveMethod = work.GetMoveMethod();
        try
        {
            RemoveWorkFolder(folder, work, nLeft != 0, m_report);
            FlushAtEnd(folder, m_report);
            for (std::size_t i = 0; i < m_nEnd; ++i)
            {
                const std::error_code& ecMove = states.vecError[i];
                if (states.Missing(i))
                {
                    m_report.vecMissing.emplace_back(m_numbering.GetName(i));
                }
                else if (ecMove)
                {
                    m_report.vecKept.push_back({m_numbering.GetName(i),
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

    // Phase 2: every parked entry takes its new name, in numbering order. Nothing here
    // allocates: the names come from the numbering and the namer's own buffer, failures are
    // kept in the states made before the first move and described by Finish. A wish to stop is
    // not honoured here, since stopping would break the run.
    void Name()
    {
        EntryStates& states = *m_pStates;
        CProgress progress(m_options.pObserver, Phase::Naming, m_nMoving);
        std::size_t nDone = 0;
        for (std::size_t i = 0; i < m_numbering.GetCount(); ++i)
        {
            if (states.vecUnchanged[i])
            {
                continue;
            }
            const char* pszTarget = m_pNamer->Name(static_cast<int>(i + 1));
            const std::error_code ecMove =
                m_pWork->MoveEntry(m_numbering.GetName(i), *m_pFolder, pszTarget);
            states.vecError[i] = ecMove;
            if (!ecMove)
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
        const EntryStates& states = *m_pStates;
        const std::size_t nCount = m_numbering.GetCount();
        m_report.eMoveMethod = work.GetMoveMethod();
        bool bLeftParked = false;
        for (std::size_t i = 0; i < nCount; ++i)
        {
            bLeftParked = bLeftParked || (states.vecError[i] && !states.Missing(i));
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
        for (std::size_t i = 0; i < nCount; ++i)
        {
            const std::error_code& ecMove = states.vecError[i];
            if (states.Missing(i))
            {
                m_report.vecMissing.emplace_back(m_numbering.GetName(i));
            }
            else if (ecMove)
            {
                const PassReason eReason = ecMove == std::errc::file_exists
                                               ? PassReason::NewNameTaken
                                               : PassReason::NamingFailed;
                m_report.vecParked.push_back(
                    {m_numbering.GetName(i),
                     m_setup.strFolder + m_pNamer->Name(static_cast<int>(i + 1)),
                     ReasonText(eReason, ecMove), ecMove, eReason});
            }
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
    CNumbering m_numbering;
    std::unique_ptr<CTargetNamer> m_pNamer;
    std::unique_ptr<EntryStates> m_pStates;
    std::size_t m_nMoving = 0;     // entries whose name changes
    std::size_t m_nNameBytes = 0;  // the bytes of their names, for the record
    std::size_t m_nEnd = 0;        // the entries before it were tried by Park
    std::size_t m_nParked = 0;
    bool m_bOutOfMemory = false;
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
            CNumbering numbering;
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
                plan.vecRenames.reserve(numbering.GetCount());
                for (std::size_t i = 0; i < numbering.GetCount(); ++i)
                {
                    plan.vecRenames.push_back(
                        {std::string(numbering.GetName(i), numbering.GetNameLength(i)),
                         namer.Name(static_cast<int>(i + 1))});
                }
                CheckRun(
                    *pFolder, numbering,
                    [&](std::size_t i) {
                        return plan.vecRenames[i].strOldName == plan.vecRenames[i].strNewName;
                    },
                    namer, setup, refusal);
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
    // A folder named without its closing separator gets one; found by characters, so that the
    // trail byte 0x5C of a two-byte character in Windows syntax is not taken for one.
    std::string strFolder = strFolderPath;
    const PathComponents parts = SplitPathComponents(strFolder, eSyntax, nCodePage);
    if (!strFolder.empty() && !(parts.strFileName.empty() && parts.strExtension.empty()))
    {
        strFolder += eSyntax == PathSyntax::Windows ? '\\' : '/';
    }
    const std::optional<std::string> strWorkFolder = MakeWorkFolderPath(strFolder, eSyntax);
    if (!strWorkFolder)
    {
        Refuse(report, PassReason::FolderPathTooLong, Generic(std::errc::filename_too_long));
        return;
    }
    report.strFolder = strFolder;
    report.strWorkFolder = *strWorkFolder;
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

std::size_t SequencePlan::CountMoves() const
{
    std::size_t nMoves = 0;
    for (const PlannedRename& rename : vecRenames)
    {
        if (rename.strOldName != rename.strNewName)
        {
            ++nMoves;
        }
    }
    return nMoves;
}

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
