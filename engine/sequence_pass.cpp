#include "engine/sequence_pass.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "engine/pass_record.h"

namespace
{
// The numbering record's name inside the work folder. No entry of a run can have it there: the
// folder's own entry of that name is the work folder, which is never moved.
constexpr const char* kRecordName = kWorkFolderName;

// An entry of the numbering that already holds its new name and is not moved.
constexpr int kUnchanged = -1;

using Phase = CSequenceObserver::Phase;

// A phrase for the user, followed by the error's own text when there is an error.
std::string Reason(const char* pszPhrase, int nError)
{
    std::string strReason = pszPhrase;
    if (nError != 0)
    {
        strReason += ": ";
        strReason += std::strerror(nError);
    }
    return strReason;
}

void Refuse(SequenceReport& report, const char* pszPhrase, int nError, bool bWithErrorText = true)
{
    report.bStarted = false;
    report.strRefusal = Reason(pszPhrase, bWithErrorText ? nError : 0);
    report.nRefusalError = nError;
}

// What a pass works with, derived from its request.
struct PassSetup
{
    PathSyntax eSyntax = kNativePathSyntax;
    int nCodePage = 0;
    std::string strFolder;    // as composed from the chosen path: empty or ending in a separator
    std::string strBase;
    std::string strExtension;
    std::string strPattern;   // base + '*' + extension, a pattern of names
    std::string strWorkFolder; // the work folder's path, for reports
    int nWidth = 1;
    bool bDescending = false;
};

// Fills setup from the request; on a refusal returns its phrase and sets nError.
const char* Prepare(const SequenceRequest& request, PathSyntax eSyntax, int nCodePage,
                    PassSetup& setup, int& nError)
{
    nError = 0;
    if (request.strPath.empty())
    {
        return "no file was chosen";
    }
    if (request.nWidth < 1 || request.nWidth > 9)
    {
        return "the digit width must be a number from 1 to 9";
    }
    if (HoldsPathSeparator(request.strBase, eSyntax, nCodePage))
    {
        return "the base holds a path separator";
    }
    ChosenPathSplit split = SplitChosenPath(request.strPath, eSyntax, nCodePage);
    if (split.bTruncated || split.strFolder.size() > GetFieldLimit(eSyntax))
    {
        nError = ENAMETOOLONG;
        return "the chosen path is too long";
    }
    setup.eSyntax = eSyntax;
    setup.nCodePage = nCodePage;
    setup.strFolder = std::move(split.strFolder);
    setup.strExtension = std::move(split.strExtension);
    setup.strBase = request.strBase;
    setup.nWidth = request.nWidth;
    setup.bDescending = request.bDescending;
    setup.strPattern = setup.strBase + "*" + setup.strExtension;
    const std::optional<std::string> strSearch =
        MakeSearchPattern(setup.strFolder, setup.strBase, setup.strExtension, eSyntax);
    const std::optional<std::string> strWorkFolder = MakeWorkFolderPath(setup.strFolder, eSyntax);
    if (!strSearch || !strWorkFolder)
    {
        nError = ENAMETOOLONG;
        return "the folder's path is too long for the work folder";
    }
    setup.strWorkFolder = *strWorkFolder;
    // The shortest target; when it does not fit, no entry could take a new name.
    if (!MakeTargetPath(setup.strFolder, setup.strBase, setup.nWidth, 1, setup.strExtension,
                        eSyntax))
    {
        nError = ENAMETOOLONG;
        return "the new names would be too long";
    }
    return nullptr;
}

// Whether a name the folder reported is an entry the pass may move: one that begins with the
// base and ends with the extension, compared byte for byte, and that is not the work folder.
// A name holding a separator would address another entry.
bool IsCandidate(std::string_view strName, const PassSetup& setup)
{
    if (strName.empty() || strName == "." || strName == ".." || strName == kWorkFolderName ||
        strName.size() < setup.strBase.size() + setup.strExtension.size() ||
        strName.compare(0, setup.strBase.size(), setup.strBase) != 0 ||
        strName.compare(strName.size() - setup.strExtension.size(), setup.strExtension.size(),
                        setup.strExtension) != 0)
    {
        return false;
    }
    return !HoldsPathSeparator(strName, setup.eSyntax, setup.nCodePage);
}

// Composes base + sequence number zero-filled to the width + extension in a buffer of its own,
// made once, so that naming an entry allocates nothing.
class CTargetNamer
{
public:
    CTargetNamer(const std::string& strBase, int nWidth, const std::string& strExtension)
        : m_strBase(strBase), m_strExtension(strExtension), m_nWidth(nWidth)
    {
        // A 32-bit number has at most ten digits.
        m_strBuffer.resize(strBase.size() + static_cast<std::size_t>(std::max(nWidth, 10)) +
                           strExtension.size() + 1);
        std::memcpy(&m_strBuffer[0], strBase.data(), strBase.size());
    }

    // The name for nSequence (1 or more), valid until the next call; its length in nLength.
    const char* Name(int nSequence, std::size_t& nLength)
    {
        char szDigits[10];
        std::size_t nDigits = 0;
        for (unsigned int n = static_cast<unsigned int>(nSequence); n != 0 || nDigits == 0; n /= 10)
        {
            szDigits[nDigits++] = static_cast<char>('0' + n % 10);
        }
        char* p = &m_strBuffer[m_strBase.size()];
        for (std::size_t i = nDigits; i < static_cast<std::size_t>(m_nWidth); ++i)
        {
            *p++ = '0';
        }
        while (nDigits > 0)
        {
            *p++ = szDigits[--nDigits];
        }
        std::memcpy(p, m_strExtension.data(), m_strExtension.size());
        p += m_strExtension.size();
        *p = '\0';
        nLength = static_cast<std::size_t>(p - m_strBuffer.data());
        return m_strBuffer.data();
    }
    const char* Name(int nSequence)
    {
        std::size_t nLength = 0;
        return Name(nSequence, nLength);
    }

    // The length of the longest name among sequence numbers 1 to nCount.
    std::size_t LongestLength(std::size_t nCount) const
    {
        std::size_t nDigits = 1;
        for (std::size_t n = nCount; n >= 10; n /= 10)
        {
            ++nDigits;
        }
        return m_strBase.size() + std::max(nDigits, static_cast<std::size_t>(m_nWidth)) +
               m_strExtension.size();
    }

private:
    const std::string& m_strBase;
    const std::string& m_strExtension;
    int m_nWidth;
    std::string m_strBuffer;
};

// The entries of one run in the order they take their numbers: the entry at position p takes
// the sequence number p + 1. Ascending order is by present number, equal numbers in byte order
// of their names; descending order is the exact reverse.
class CNumbering
{
public:
    // Reads the folder's names that match the run's pattern.
    int Read(CFolder& folder, const PassSetup& setup)
    {
        m_snapshot.Clear();
        m_vecOrder.clear();
        return folder.ReadNames(setup.strPattern, m_snapshot);
    }

    // Adds a name as if the folder held it too (for a plan made before moves that would bring
    // it there).
    void AddName(const std::string& strName, const PassSetup& setup)
    {
        if (MatchesWildcard(strName, setup.strPattern))
        {
            m_snapshot.Add(strName.data(), strName.size());
        }
    }

    // Keeps the candidates among the names read and puts them in numbering order.
    void Order(const PassSetup& setup)
    {
        std::vector<std::int32_t> vecNumbers(m_snapshot.GetCount());
        m_vecOrder.clear();
        m_vecOrder.reserve(m_snapshot.GetCount());
        for (std::size_t i = 0; i < m_snapshot.GetCount(); ++i)
        {
            const std::string_view strName(m_snapshot.GetName(i), m_snapshot.GetLength(i));
            if (IsCandidate(strName, setup))
            {
                m_vecOrder.push_back(static_cast<std::uint32_t>(i));
                vecNumbers[i] = ReadNumberAfterBase(strName, setup.strBase.size(), setup.eSyntax,
                                                    setup.nCodePage);
            }
        }
        const CNameSnapshot& snapshot = m_snapshot;
        std::sort(m_vecOrder.begin(), m_vecOrder.end(),
                  [&](std::uint32_t a, std::uint32_t b)
                  {
                      if (vecNumbers[a] != vecNumbers[b])
                      {
                          return vecNumbers[a] < vecNumbers[b];
                      }
                      return std::strcmp(snapshot.GetName(a), snapshot.GetName(b)) < 0;
                  });
        if (setup.bDescending)
        {
            std::reverse(m_vecOrder.begin(), m_vecOrder.end());
        }
    }

    std::size_t GetCount() const { return m_vecOrder.size(); }
    const char* GetName(std::size_t nPosition) const
    {
        return m_snapshot.GetName(m_vecOrder[nPosition]);
    }
    std::size_t GetNameLength(std::size_t nPosition) const
    {
        return m_snapshot.GetLength(m_vecOrder[nPosition]);
    }

private:
    CNameSnapshot m_snapshot;
    std::vector<std::uint32_t> m_vecOrder;
};

// Tells the observer how a phase goes, at most about 30 times a second, and carries its wish to
// stop. The clock is read only every so many entries, so a large pass spends nothing on it.
class CProgress
{
public:
    CProgress(CSequenceObserver* pObserver, Phase ePhase, std::size_t nTotal)
        : m_pObserver(pObserver), m_ePhase(ePhase), m_nTotal(nTotal)
    {
        Report(0);
    }

    // nDone entries of the phase are done; false when the observer asked to stop.
    bool Step(std::size_t nDone)
    {
        if (m_pObserver == nullptr || (nDone & 0xFF) != 0)
        {
            return !m_bStop;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastReport >= std::chrono::milliseconds(33))
        {
            Report(nDone);
        }
        return !m_bStop;
    }

    void Finish(std::size_t nDone) { Report(nDone); }
    bool IsStopRequested() const { return m_bStop; }

private:
    void Report(std::size_t nDone)
    {
        if (m_pObserver != nullptr)
        {
            m_lastReport = std::chrono::steady_clock::now();
            if (!m_pObserver->OnProgress(m_ePhase, nDone, m_nTotal))
            {
                m_bStop = true;
            }
        }
    }

    CSequenceObserver* m_pObserver;
    Phase m_ePhase;
    std::size_t m_nTotal;
    std::chrono::steady_clock::time_point m_lastReport;
    bool m_bStop = false;
};

// An interrupted renaming as found in the work folder, and what completing it does.
struct Completion
{
    InterruptedPass interrupted;
    bool bRecordFile = false;  // the work folder holds a record file (whole or cut short)
    std::string strBlocked;    // an entry that cannot go back: its old name is taken
};

// Reads what the work folder holds. pRun is the run the entries without a record must belong
// to, or null when every entry does.
int AnalyzeWorkFolder(CFolder& folder, CFolder& work, const PassSetup* pRun,
                      const std::string& strWorkFolder, Completion& completion)
{
    InterruptedPass& interrupted = completion.interrupted;
    interrupted.strWorkFolder = strWorkFolder;

    std::string strRecord;
    PassRecord record;
    const int nRecordError = work.ReadFile(kRecordName, strRecord);
    bool bRecordIsOurs = false;
    if (nRecordError == 0 && LooksLikeRecord(strRecord))
    {
        completion.bRecordFile = true;
        bRecordIsOurs = true;
        interrupted.bNumbered = ParseRecord(strRecord, record);
    }

    CNameSnapshot inWork;
    if (const int nError = work.ReadNames("*", inWork); nError != 0)
    {
        return nError;
    }
    std::vector<std::string_view> vecPresent;
    vecPresent.reserve(inWork.GetCount());
    for (std::size_t i = 0; i < inWork.GetCount(); ++i)
    {
        const std::string_view strName(inWork.GetName(i), inWork.GetLength(i));
        if (!(bRecordIsOurs && strName == kRecordName))
        {
            vecPresent.push_back(strName);
        }
    }
    std::sort(vecPresent.begin(), vecPresent.end());
    std::vector<bool> vecClaimed(vecPresent.size(), false);

    if (interrupted.bNumbered)
    {
        CTargetNamer namer(record.strBase, record.nWidth, record.strExtension);
        for (const RecordEntry& entry : record.vecEntries)
        {
            const auto it = std::lower_bound(vecPresent.begin(), vecPresent.end(), entry.strName);
            if (it != vecPresent.end() && *it == entry.strName)
            {
                vecClaimed[static_cast<std::size_t>(it - vecPresent.begin())] = true;
                interrupted.vecMoves.push_back(
                    {std::string(entry.strName), namer.Name(entry.nSequence)});
            }
        }
    }
    else
    {
        CNameSnapshot inFolder;
        if (const int nError = folder.ReadNames("*", inFolder); nError != 0)
        {
            return nError;
        }
        std::vector<std::string_view> vecTaken;
        vecTaken.reserve(inFolder.GetCount());
        for (std::size_t i = 0; i < inFolder.GetCount(); ++i)
        {
            vecTaken.emplace_back(inFolder.GetName(i), inFolder.GetLength(i));
        }
        std::sort(vecTaken.begin(), vecTaken.end());
        for (std::size_t i = 0; i < vecPresent.size(); ++i)
        {
            if (pRun != nullptr && !IsCandidate(vecPresent[i], *pRun))
            {
                continue;
            }
            vecClaimed[i] = true;
            interrupted.vecMoves.push_back({std::string(vecPresent[i]), std::string(vecPresent[i])});
            if (completion.strBlocked.empty() &&
                std::binary_search(vecTaken.begin(), vecTaken.end(), vecPresent[i]))
            {
                completion.strBlocked = std::string(vecPresent[i]);
            }
        }
    }
    for (std::size_t i = 0; i < vecPresent.size(); ++i)
    {
        if (!vecClaimed[i])
        {
            interrupted.vecForeign.emplace_back(vecPresent[i]);
        }
    }
    interrupted.bFound = completion.bRecordFile || !interrupted.vecMoves.empty();
    return 0;
}

// Moves the entries of an interrupted renaming out of the work folder as completion says, and
// takes the record away once nothing of it is left there. Fills the report's part on it.
void CompleteInterrupted(CFolder& folder, CFolder& work, const Completion& completion,
                         const std::string& strFolder, CSequenceObserver* pObserver,
                         SequenceReport& report)
{
    const InterruptedPass& interrupted = completion.interrupted;
    report.bCompletedInterrupted = true;
    report.bInterruptedNumbered = interrupted.bNumbered;
    report.vecForeign = interrupted.vecForeign;
    CProgress progress(pObserver, Phase::Completing, interrupted.vecMoves.size());
    std::size_t nDone = 0;
    for (const PlannedRename& move : interrupted.vecMoves)
    {
        const int nError = work.MoveEntry(move.strOldName.c_str(), folder, move.strNewName.c_str());
        if (nError == 0)
        {
            ++report.nInterruptedMoved;
        }
        else if (nError == ENOENT)
        {
            // Moved out by hand, or already out before the interruption: nothing is left to do.
        }
        else
        {
            report.vecParked.push_back(
                {move.strOldName, strFolder + move.strNewName,
                 Reason(nError == EEXIST ? "the name it was to take is already taken in the folder"
                                         : "it could not be moved out of the work folder",
                        nError),
                 nError});
        }
        progress.Step(++nDone);
    }
    progress.Finish(nDone);
    if (report.vecParked.empty() && completion.bRecordFile)
    {
        work.RemoveFile(kRecordName);
    }
}

// Removes the work folder when it is empty, or says in the report why it stays.
// bHoldsParked: entries of this renaming are still in it.
void RemoveWorkFolder(CFolder& folder, CFolder& work, bool bHoldsParked, SequenceReport& report)
{
    const int nError = folder.RemoveSubfolder(kWorkFolderName, work);
    if (nError == 0)
    {
        return;
    }
    const char* pszPhrase = "it could not be removed";
    int nShownError = nError;
    if (nError == ESTALE)
    {
        pszPhrase = "another program put something else in its place while the renaming ran";
        nShownError = 0;
    }
    else
    {
        CNameSnapshot left;
        const bool bRead = work.ReadNames("*", left) == 0;
        if (bRead && left.GetCount() > 0)
        {
            nShownError = 0;
            pszPhrase = bHoldsParked ? "it still holds entries that could not be moved back"
                        : !report.vecForeign.empty()
                            ? "it also holds entries that are no part of the renaming"
                            : "another program put entries in it while the renaming ran";
        }
    }
    report.bWorkFolderLeft = true;
    report.strWorkFolderReason = Reason(pszPhrase, nShownError);
    report.nWorkFolderError = nError;
}

// The phrase for an entry that could not be parked.
const char* ParkFailure(int nError)
{
    switch (nError)
    {
    case EEXIST:
        return "an entry of that name is already in the work folder";
    case ENOENT:
        return "it is no longer there; another program moved or removed it";
    case ENAMETOOLONG:
        return "its name is too long for the work folder";
    default:
        return "it could not be moved into the work folder";
    }
}

// Refuses a pass for a work folder that cannot be used; pszOther gives any other error's phrase.
void RefuseWorkFolder(SequenceReport& report, int nError, const char* pszOther)
{
    switch (nError)
    {
    case ENOTDIR:
        Refuse(report, "the work folder's name is taken by an entry that is not a folder", nError);
        break;
    case ELOOP:
        Refuse(report, "the work folder is a symbolic link", nError);
        break;
    default:
        Refuse(report, pszOther, nError);
        break;
    }
}

// Whether a work folder found or made can be trusted with the user's entries: one that belongs
// to another user, or that others may write to, would hand them over; the pass refuses it.
bool TrustWorkFolder(CFolder& work, SequenceReport& report)
{
    bool bOwnedByUser = false;
    bool bWritableByOthers = true;
    if (const int nError = work.GetOwnership(bOwnedByUser, bWritableByOthers); nError != 0)
    {
        Refuse(report, "the work folder cannot be examined", nError);
        return false;
    }
    if (!bOwnedByUser)
    {
        Refuse(report, "the work folder belongs to another user", EPERM, false);
        return false;
    }
    if (bWritableByOthers)
    {
        Refuse(report, "other users may write to the work folder", EACCES, false);
        return false;
    }
    return true;
}

// Opens the folder of a pass and, when it has one, its work folder, refusing as the pass does.
bool OpenFolders(CFileSystem& fileSystem, const std::string& strFolder, bool bLock,
                 std::unique_ptr<CFolder>& pFolder, std::unique_ptr<CFolder>& pWork,
                 SequenceReport& report)
{
    if (const int nError = fileSystem.OpenFolder(strFolder, pFolder); nError != 0)
    {
        Refuse(report, "the folder cannot be opened", nError);
        return false;
    }
    if (bLock)
    {
        if (const int nError = pFolder->Lock(); nError != 0)
        {
            if (nError == EWOULDBLOCK)
            {
                Refuse(report, "another renaming is running in this folder", nError, false);
            }
            else
            {
                Refuse(report, "the folder cannot be locked for the renaming", nError);
            }
            return false;
        }
    }
    bool bCreated = false;
    const int nError = pFolder->OpenSubfolder(kWorkFolderName, false, pWork, bCreated);
    if (nError == ENOENT)
    {
        return true;
    }
    if (nError == 0)
    {
        if (TrustWorkFolder(*pWork, report))
        {
            return true;
        }
        pWork.reset();
        return false;
    }
    RefuseWorkFolder(report, nError, "the work folder cannot be opened");
    return false;
}

// Makes the work folder for a pass that found none, refusing as the pass does.
bool CreateWorkFolder(CFolder& folder, std::unique_ptr<CFolder>& pWork, SequenceReport& report)
{
    bool bCreated = false;
    const int nError = folder.OpenSubfolder(kWorkFolderName, true, pWork, bCreated);
    if (nError == 0)
    {
        if (TrustWorkFolder(*pWork, report))
        {
            return true;
        }
        pWork.reset();
        return false;
    }
    RefuseWorkFolder(report, nError, "the work folder can neither be created nor found");
    return false;
}

// Whether the run's old names, in order, are those of the plan the caller showed.
bool MatchesShownPlan(const CNumbering& numbering, const SequencePlan& shown)
{
    if (shown.vecRenames.size() != numbering.GetCount())
    {
        return false;
    }
    for (std::size_t i = 0; i < numbering.GetCount(); ++i)
    {
        const std::string& strShown = shown.vecRenames[i].strOldName;
        if (strShown.size() != numbering.GetNameLength(i) ||
            std::memcmp(strShown.data(), numbering.GetName(i), strShown.size()) != 0)
        {
            return false;
        }
    }
    return true;
}

// Moves the parked entries (those of vecState 0 before nEnd) back under their old names, the
// last parked first. Allocates nothing but for an entry whose way back fails.
// Returns how many entries stay in the work folder.
std::size_t UndoParking(CFolder& folder, CFolder& work, const CNumbering& numbering,
                 const std::vector<int>& vecState, std::size_t nEnd, std::size_t nParked,
                 const PassSetup& setup, CSequenceObserver* pObserver, SequenceReport& report)
{
    report.bUndone = true;
    CProgress progress(pObserver, Phase::Undoing, nParked);
    std::size_t nDone = 0;
    std::size_t nLeft = 0;
    for (std::size_t i = nEnd; i-- > 0;)
    {
        if (vecState[i] != 0)
        {
            continue;
        }
        const char* pszName = numbering.GetName(i);
        if (const int nError = work.MoveEntry(pszName, folder, pszName); nError != 0)
        {
            ++nLeft;
            try
            {
                report.vecParked.push_back(
                    {pszName, setup.strFolder + pszName,
                     Reason("it could not be moved back to its old name", nError), nError});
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

// Whether an entry's paths fit their fields in the syntax's limits.
bool PathsFit(const PassSetup& setup, std::size_t nNameLength, std::size_t nLongestTarget)
{
    const std::size_t nLimit = GetFieldLimit(setup.eSyntax);
    return setup.strFolder.size() + nNameLength <= nLimit &&
           setup.strWorkFolder.size() + 1 + nNameLength <= nLimit &&
           setup.strFolder.size() + nLongestTarget <= nLimit;
}

void RunPass(const SequenceRequest& request, CFileSystem& fileSystem, PathSyntax eSyntax,
             int nCodePage, const SequenceOptions& options, SequenceReport& report)
{
    PassSetup setup;
    int nError = 0;
    if (const char* pszRefusal = Prepare(request, eSyntax, nCodePage, setup, nError))
    {
        Refuse(report, pszRefusal, nError);
        return;
    }
    report.strFolder = setup.strFolder;
    report.strWorkFolder = setup.strWorkFolder;

    // The lock is held from here until the folder object goes, after the work folder is removed.
    std::unique_ptr<CFolder> pFolder;
    std::unique_ptr<CFolder> pWork;
    if (!OpenFolders(fileSystem, setup.strFolder, true, pFolder, pWork, report))
    {
        return;
    }
    CFolder& folder = *pFolder;

    if (pWork)
    {
        Completion completion;
        if (const int nReadError =
                AnalyzeWorkFolder(folder, *pWork, &setup, setup.strWorkFolder, completion);
            nReadError != 0)
        {
            Refuse(report, "the work folder cannot be read", nReadError);
            return;
        }
        if (!completion.strBlocked.empty())
        {
            Refuse(report,
                   ("an unfinished renaming left " + completion.strBlocked +
                    " in the work folder, and its name is taken in the folder")
                       .c_str(),
                   0);
            return;
        }
        if (completion.interrupted.bFound)
        {
            CompleteInterrupted(folder, *pWork, completion, setup.strFolder, options.pObserver,
                                report);
            if (!report.vecParked.empty())
            {
                Refuse(report, "an interrupted renaming in this folder could not be completed", 0);
                report.bWorkFolderLeft = true;
                report.strWorkFolderReason = "it still holds entries that could not be moved back";
                return;
            }
        }
        else
        {
            report.vecForeign = completion.interrupted.vecForeign;
        }
    }

    CNumbering numbering;
    if (const int nReadError = numbering.Read(folder, setup); nReadError != 0)
    {
        Refuse(report, "the folder cannot be searched", nReadError);
        return;
    }
    numbering.Order(setup);
    report.bStarted = true;
    if (options.pShownPlan != nullptr && !MatchesShownPlan(numbering, *options.pShownPlan))
    {
        report.bFolderChanged = true;
    }

    const std::size_t nCount = numbering.GetCount();
    if (nCount > static_cast<std::size_t>(INT32_MAX))
    {
        Refuse(report, "the folder holds too many entries to number", 0);
        return;
    }
    CTargetNamer namer(setup.strBase, setup.nWidth, setup.strExtension);
    // State of each position: kUnchanged, 0 while fine, or the error of its last move.
    std::vector<int> vecState(nCount, 0);
    std::size_t nMoving = 0;
    std::size_t nNameBytes = 0;
    const std::size_t nLongestTarget = namer.LongestLength(nCount);
    for (std::size_t i = 0; i < nCount; ++i)
    {
        std::size_t nLength = 0;
        const char* pszTarget = namer.Name(static_cast<int>(i + 1), nLength);
        if (nLength == numbering.GetNameLength(i) &&
            std::memcmp(pszTarget, numbering.GetName(i), nLength) == 0)
        {
            vecState[i] = kUnchanged;
            ++report.nUnchanged;
        }
        else
        {
            ++nMoving;
            nNameBytes += numbering.GetNameLength(i);
        }
    }
    if (nMoving == 0)
    {
        if (pWork)
        {
            RemoveWorkFolder(folder, *pWork, false, report);
        }
        return;
    }

    std::size_t nNameLimit = SIZE_MAX;
    if (folder.GetNameLimit(nNameLimit) != 0)
    {
        nNameLimit = SIZE_MAX;
    }
    if (nLongestTarget > nNameLimit)
    {
        Refuse(report, "the new names would be too long for this file system", ENAMETOOLONG);
        return;
    }
    // Entries whose paths would not fit cannot be parked; nothing is renamed then.
    for (std::size_t i = 0; i < nCount; ++i)
    {
        if (vecState[i] != kUnchanged && !PathsFit(setup, numbering.GetNameLength(i), nLongestTarget))
        {
            report.bUndone = true;
            report.vecKept.push_back(
                {numbering.GetName(i), Reason(ParkFailure(ENAMETOOLONG), ENAMETOOLONG),
                 ENAMETOOLONG});
        }
    }
    if (report.bUndone)
    {
        return;
    }

    if (!pWork && !CreateWorkFolder(folder, pWork, report))
    {
        return;
    }
    CFolder& work = *pWork;

    // Phase 1: park every entry that changes its name. A failure does not stop the phase, so
    // that the report can name every entry that cannot be parked; then all go back.
    std::size_t nParked = 0;
    std::size_t nEnd = 0;
    bool bFailed = false;
    bool bOutOfMemory = false;
    {
        CProgress progress(options.pObserver, Phase::Parking, nMoving);
        try
        {
            for (; nEnd < nCount; ++nEnd)
            {
                if (vecState[nEnd] == kUnchanged)
                {
                    continue;
                }
                if (!progress.Step(nParked))
                {
                    break;
                }
                const char* pszName = numbering.GetName(nEnd);
                if (const int nMoveError = folder.MoveEntry(pszName, work, pszName); nMoveError != 0)
                {
                    vecState[nEnd] = nMoveError;
                    bFailed = true;
                }
                else
                {
                    ++nParked;
                }
            }
            if (!progress.IsStopRequested())
            {
                progress.Finish(nParked);
            }
        }
        catch (const std::bad_alloc&)
        {
            // Only the observer can allocate here; the moves themselves allocate nothing. The
            // entry at nEnd was not tried.
            bOutOfMemory = true;
        }
        report.bCancelled = progress.IsStopRequested();
    }

    // The numbering record, flushed before the first entry takes its new name.
    int nRecordError = 0;
    if (!bFailed && !bOutOfMemory && !report.bCancelled)
    {
        try
        {
            CRecordWriter writer(setup.strBase, setup.strExtension, setup.nWidth, nMoving, nNameBytes);
            for (std::size_t i = 0; i < nCount; ++i)
            {
                if (vecState[i] != kUnchanged)
                {
                    writer.Add(static_cast<int>(i + 1), numbering.GetName(i),
                               numbering.GetNameLength(i));
                }
            }
            nRecordError = work.WriteNewFile(kRecordName, writer.Finish());
        }
        catch (const std::bad_alloc&)
        {
            bOutOfMemory = true;
        }
    }

    if (bFailed || bOutOfMemory || report.bCancelled || nRecordError != 0)
    {
        // Nothing is renamed; the report names every entry that could not be parked.
        report.bOutOfMemory = bOutOfMemory;
        if (nRecordError != 0)
        {
            report.strUndoReason = Reason("the numbering could not be recorded in the work folder",
                                          nRecordError);
            report.nUndoError = nRecordError;
        }
        const std::size_t nLeft = UndoParking(folder, work, numbering, vecState, nEnd, nParked,
                                              setup, options.pObserver, report);
        if (nLeft == 0)
        {
            work.RemoveFile(kRecordName);
        }
        try
        {
            RemoveWorkFolder(folder, work, nLeft != 0, report);
            for (std::size_t i = 0; i < nEnd; ++i)
            {
                const int nState = vecState[i];
                if (nState == ENOENT)
                {
                    report.vecMissing.emplace_back(numbering.GetName(i));
                }
                else if (nState != 0 && nState != kUnchanged)
                {
                    report.vecKept.push_back(
                        {numbering.GetName(i), Reason(ParkFailure(nState), nState), nState});
                }
            }
        }
        catch (const std::bad_alloc&)
        {
            report.bOutOfMemory = true;
        }
        return;
    }

    // Phase 2: every parked entry takes its new name, in numbering order. Nothing here
    // allocates: the names come from the numbering and the namer's own buffer, failures are
    // kept in vecState and described afterwards. A wish to stop is not honoured here, since
    // stopping would break the run.
    {
        CProgress progress(options.pObserver, Phase::Naming, nMoving);
        std::size_t nDone = 0;
        for (std::size_t i = 0; i < nCount; ++i)
        {
            if (vecState[i] == kUnchanged)
            {
                continue;
            }
            const char* pszTarget = namer.Name(static_cast<int>(i + 1));
            const int nMoveError = work.MoveEntry(numbering.GetName(i), folder, pszTarget);
            vecState[i] = nMoveError;
            if (nMoveError == 0)
            {
                ++report.nRenamed;
            }
            progress.Step(++nDone);
        }
        progress.Finish(nDone);
    }

    // While entries wait in the work folder, the record stays, so that the next pass on this
    // folder gives them the names they were to take.
    bool bLeftParked = false;
    for (std::size_t i = 0; i < nCount; ++i)
    {
        bLeftParked = bLeftParked || (vecState[i] != 0 && vecState[i] != kUnchanged &&
                                      vecState[i] != ENOENT);
    }
    if (!bLeftParked)
    {
        work.RemoveFile(kRecordName);
    }
    RemoveWorkFolder(folder, work, bLeftParked, report);
    for (std::size_t i = 0; i < nCount; ++i)
    {
        const int nState = vecState[i];
        if (nState == ENOENT)
        {
            report.vecMissing.emplace_back(numbering.GetName(i));
        }
        else if (nState != 0 && nState != kUnchanged)
        {
            report.vecParked.push_back(
                {numbering.GetName(i), setup.strFolder + namer.Name(static_cast<int>(i + 1)),
                 Reason(nState == EEXIST ? "the new name is already taken in the folder"
                                         : "it could not be moved back to the folder",
                        nState),
                 nState});
        }
    }
}

void MakePlan(const SequenceRequest& request, CFileSystem& fileSystem, PathSyntax eSyntax,
              int nCodePage, SequencePlan& plan)
{
    PassSetup setup;
    int nError = 0;
    SequenceReport refusal;
    if (const char* pszRefusal = Prepare(request, eSyntax, nCodePage, setup, nError))
    {
        Refuse(refusal, pszRefusal, nError);
    }
    else
    {
        plan.strFolder = setup.strFolder;
        std::unique_ptr<CFolder> pFolder;
        std::unique_ptr<CFolder> pWork;
        if (OpenFolders(fileSystem, setup.strFolder, true, pFolder, pWork, refusal))
        {
            CNumbering numbering;
            bool bOk = true;
            if (pWork)
            {
                Completion completion;
                if (const int nReadError = AnalyzeWorkFolder(*pFolder, *pWork, &setup,
                                                             setup.strWorkFolder, completion);
                    nReadError != 0)
                {
                    Refuse(refusal, "the work folder cannot be read", nReadError);
                    bOk = false;
                }
                else if (!completion.strBlocked.empty())
                {
                    Refuse(refusal,
                           ("an unfinished renaming left " + completion.strBlocked +
                            " in the work folder, and its name is taken in the folder")
                               .c_str(),
                           0);
                    bOk = false;
                }
                else
                {
                    plan.interrupted = std::move(completion.interrupted);
                }
            }
            if (bOk)
            {
                if (const int nReadError = numbering.Read(*pFolder, setup); nReadError != 0)
                {
                    Refuse(refusal, "the folder cannot be searched", nReadError);
                    bOk = false;
                }
            }
            if (bOk)
            {
                if (plan.interrupted.bFound)
                {
                    for (const PlannedRename& move : plan.interrupted.vecMoves)
                    {
                        numbering.AddName(move.strNewName, setup);
                    }
                }
                numbering.Order(setup);
                CTargetNamer namer(setup.strBase, setup.nWidth, setup.strExtension);
                plan.vecRenames.reserve(numbering.GetCount());
                for (std::size_t i = 0; i < numbering.GetCount(); ++i)
                {
                    plan.vecRenames.push_back(
                        {std::string(numbering.GetName(i), numbering.GetNameLength(i)),
                         namer.Name(static_cast<int>(i + 1))});
                }
                std::size_t nNameLimit = SIZE_MAX;
                if (pFolder->GetNameLimit(nNameLimit) != 0)
                {
                    nNameLimit = SIZE_MAX;
                }
                if (plan.CountMoves() > 0 && namer.LongestLength(numbering.GetCount()) > nNameLimit)
                {
                    Refuse(refusal, "the new names would be too long for this file system",
                           ENAMETOOLONG);
                }
            }
        }
    }
    if (!refusal.strRefusal.empty())
    {
        plan.bRefused = true;
        plan.strRefusal = refusal.strRefusal;
        plan.nRefusalError = refusal.nRefusalError;
    }
}

void Recover(const std::string& strFolderPath, CFileSystem& fileSystem, PathSyntax eSyntax,
             const SequenceOptions& options, SequenceReport& report)
{
    std::string strFolder = strFolderPath;
    if (!strFolder.empty() && strFolder.back() != '/' &&
        !(eSyntax == PathSyntax::Windows && (strFolder.back() == '\\' || strFolder.back() == ':')))
    {
        strFolder += eSyntax == PathSyntax::Windows ? '\\' : '/';
    }
    const std::optional<std::string> strWorkFolder = MakeWorkFolderPath(strFolder, eSyntax);
    if (!strWorkFolder)
    {
        Refuse(report, "the folder's path is too long for the work folder", ENAMETOOLONG);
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
    if (const int nError = AnalyzeWorkFolder(*pFolder, *pWork, nullptr, *strWorkFolder, completion);
        nError != 0)
    {
        Refuse(report, "the work folder cannot be read", nError);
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
    RemoveWorkFolder(*pFolder, *pWork, !report.vecParked.empty(), report);
}
} // namespace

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
        if (!report.bStarted && report.strRefusal.empty())
        {
            report.nRefusalError = ENOMEM;
        }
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
        (void)nCodePage;
        Recover(strFolder, fileSystem, eSyntax, options, report);
    }
    catch (const std::bad_alloc&)
    {
        report.bOutOfMemory = true;
    }
    return report;
}
