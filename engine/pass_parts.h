#ifndef ENGINE_PASS_PARTS_H
#define ENGINE_PASS_PARTS_H

// The parts the renaming pass, its plan and its recovery are made of. For the engine's own use.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/file_system.h"
#include "engine/name_list.h"
#include "engine/naming.h"
#include "engine/sequence_pass.h"

// The numbering record's name inside the work folder. No entry of a run can have it there: the
// folder's own entry of that name is the work folder, which is never moved.
inline constexpr const char* kRecordName = kWorkFolderName;

// The reason's phrase, followed by ": " and the error's own message (see ErrorMessage) when
// there is an error.
std::string ReasonText(PassReason eReason, const std::error_code& ec);

// What a pass works with, derived from its request.
struct PassSetup
{
    PathSyntax eSyntax = kNativePathSyntax;
    int nCodePage = 0;
    std::string strFolder;  // as composed from the chosen path: empty or ending in a separator
    std::string strBase;
    std::string strExtension;
    std::string strPattern;     // base + '*' + extension, a pattern of names
    std::string strWorkFolder;  // the work folder's path, for reports
    int nWidth = 1;
    bool bDescending = false;
    bool bIgnoreCase =
        false;  // the file system's search takes ASCII letters without regard to case
};

// Says in the report that nothing was renamed because the record could not be written (ecRecord),
// and returns false for the step that failed so.
bool RecordNotWritten(SequenceReport& report, const std::error_code& ecRecord);

// Flushes the folder and then its work folder: both sides of the moves between them, which the
// numbering record must not outlast or precede on the disk. The first error, or empty.
std::error_code FlushBoth(CFolder& folder, CFolder& work);

// Fills setup from the request; on a refusal returns its reason and sets ecError (left empty
// for a refusal that no error describes), otherwise PassReason::None.
PassReason PreparePass(const SequenceRequest& request, PathSyntax eSyntax, int nCodePage,
                       PassSetup& setup, std::error_code& ecError);

// Why an entry could not be moved into the work folder, by the error of its move.
PassReason ParkFailure(const std::error_code& ec);

// Whether strName, read from a record or the journal, names an entry of the folder itself that
// a pass may give or take: not empty, not "." or "..", not the work folder's name, and holding
// no separator of the syntax (nor, in Windows syntax, a drive's or a stream's colon), so that it
// cannot reach another folder.
bool IsPlainEntryName(std::string_view strName, PathSyntax eSyntax, int nCodePage);

// Whether strName matches the run's pattern by the file system's rule for letters.
bool MatchesRunPattern(std::string_view strName, const PassSetup& setup);

// Whether a name the folder reported is an entry the pass may move: one that begins with the
// base and ends with the extension, compared byte for byte (or, where the file system's search
// takes ASCII letters without regard to case, by the same rule), and that is not the work
// folder. A name holding a separator would address another entry.
bool IsPassCandidate(std::string_view strName, const PassSetup& setup);

// Writes nSequence (1 or more) zero-filled to nWidth digits at p, without a terminator, and
// returns how many bytes it wrote: at most max(nWidth, 10).
inline std::size_t WriteSequenceDigits(int nSequence, int nWidth, char* p)
{
    char szDigits[10];
    std::size_t nDigits = 0;
    for (unsigned int n = static_cast<unsigned int>(nSequence); n != 0 || nDigits == 0; n /= 10)
    {
        szDigits[nDigits++] = static_cast<char>('0' + n % 10);
    }
    char* pAt = p;
    for (std::size_t i = nDigits; i < static_cast<std::size_t>(nWidth); ++i)
    {
        *pAt++ = '0';
    }
    while (nDigits > 0)
    {
        *pAt++ = szDigits[--nDigits];
    }
    return static_cast<std::size_t>(pAt - p);
}

// Composes base + sequence number zero-filled to the width + extension in a buffer of its own,
// made once, so that naming an entry allocates nothing.
class CTargetNamer
{
public:
    CTargetNamer(const std::string& strBase, int nWidth, const std::string& strExtension)
        : m_strBase(strBase)
        , m_strExtension(strExtension)
        , m_nWidth(nWidth)
    {
        // A 32-bit number has at most ten digits.
        m_strBuffer.resize(strBase.size() + static_cast<std::size_t>(std::max(nWidth, 10)) +
                           strExtension.size() + 1);
        std::memcpy(&m_strBuffer[0], strBase.data(), strBase.size());
    }

    // The name for nSequence (1 or more), valid until the next call; its length in nLength.
    const char* Name(int nSequence, std::size_t& nLength)
    {
        char* p = &m_strBuffer[m_strBase.size()];
        p += WriteSequenceDigits(nSequence, m_nWidth, p);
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

// The entries of one run in the order they take their numbers, listed in a CNameList: one
// (order key, name) pair per entry, the key the base and the entry's number (MakeOrderKey), so
// that the list's key order is the order of the numbers. Entries of equal numbers are inserted
// in byte order of their names, which the list keeps among equal keys. Ascending order reads
// the list from its head, descending order from its tail: the exact reverse. The entry at
// position p of that reading takes the sequence number p + 1.
class CNumbering
{
public:
    // Reads the folder's names that match the run's pattern, in place of any read before; with
    // bListedFiles, also the file numbers its listing gives (see CNameSnapshot), which
    // GetListedFile gives in numbering order once a listing kept by Order is let go.
    std::error_code Read(CFolder& folder, const PassSetup& setup, bool bListedFiles = false)
    {
        m_snapshot.Clear();
        m_snapshot.KeepListedFiles(bListedFiles);
        std::vector<std::uint64_t>().swap(m_vecListing);
        std::string().swap(m_strListedNames);
        std::vector<std::uint32_t>().swap(m_vecListedInodes);
        m_pList.reset();
        std::vector<std::uint32_t>().swap(m_vecListedFiles);
        m_nCount = 0;
        return folder.ReadNames(setup.strPattern, m_snapshot);
    }

    // Adds a name as if the folder held it too (for a plan made before moves that would bring
    // it there).
    void AddName(const std::string& strName, const PassSetup& setup)
    {
        if (MatchesRunPattern(strName, setup))
        {
            m_snapshot.Add(strName.data(), strName.size());
        }
    }

    // Lists the candidates among the names read in numbering order and lets the names read go
    // (their listed file numbers too), or with bKeepListing keeps them in the folder's order
    // until ReleaseListing, each with its place in the numbering. Throws std::bad_alloc when
    // memory runs out.
    void Order(const PassSetup& setup, bool bKeepListing = false);

    // The entries of the run as the folder listed them, while the listing is kept (none once it
    // is let go): how many there are, the name of the one at nListed and its position in
    // numbering order.
    std::size_t GetListedCount() const { return m_vecListing.size(); }
    const char* GetListedName(std::size_t nListed) const
    {
        return m_strListedNames.data() + static_cast<std::size_t>(m_vecListing[nListed] >> 32);
    }
    std::size_t GetListedPosition(std::size_t nListed) const
    {
        return MirrorIfDescending(static_cast<std::uint32_t>(m_vecListing[nListed]));
    }
    // Takes out of the kept listing the entries for whose position in numbering order
    // bDrop(position) is true.
    template <typename Predicate>
    void DropFromListing(Predicate bDrop)
    {
        std::size_t nKept = 0;
        for (std::size_t i = 0; i < m_vecListing.size(); ++i)
        {
            if (!bDrop(GetListedPosition(i)))
            {
                m_vecListing[nKept] = m_vecListing[i];
                if (!m_vecListedInodes.empty())
                {
                    m_vecListedInodes[nKept] = m_vecListedInodes[i];
                }
                ++nKept;
            }
        }
        m_vecListing.resize(nKept);
        if (!m_vecListedInodes.empty())
        {
            m_vecListedInodes.resize(nKept);
        }
    }
    // Lets the kept listing go; the listed file numbers stay, for GetListedFile.
    void ReleaseListing() noexcept;

    std::size_t GetCount() const { return m_nCount; }

    // The file number the folder's listing gave the entry at nPosition in numbering order (the
    // entry that takes number nPosition + 1), on the folder's own volume; 0 when it gave none,
    // the names were read without them or a kept listing was not let go yet.
    std::uint32_t GetListedFile(std::size_t nPosition) const
    {
        if (m_vecListedFiles.empty())
        {
            return 0;
        }
        return m_vecListedFiles[MirrorIfDescending(nPosition)];
    }

    // The entries in numbering order: First is the entry that takes number 1, After the one
    // that takes the next number, null after the last; Last and Before walk back.
    const NameNode* First() const { return Ends(true); }
    const NameNode* Last() const { return Ends(false); }
    const NameNode* After(const NameNode* pNode) const
    {
        return m_bDescending ? pNode->pPrev : pNode->pNext;
    }
    const NameNode* Before(const NameNode* pNode) const
    {
        return m_bDescending ? pNode->pNext : pNode->pPrev;
    }

    // Sets the list's cursor on the entry that takes number 1 and reads from there, one entry
    // per Step; false from Start when the run is empty, from Step after the last entry.
    bool Start();
    bool Step() { return (m_bDescending ? m_pList->StepPrev() : m_pList->StepNext()) == 0; }
    const char* GetCursorName() const { return m_pList->GetCursorName(); }

    // Whether an entry of the run has exactly the name pszName. The first call makes an index
    // of the entries (a pointer each), which ReleaseIndex lets go.
    bool Holds(const char* pszName, const PassSetup& setup) const;
    void ReleaseIndex() const { std::vector<const NameNode*>().swap(m_vecIndex); }

private:
    const NameNode* Ends(bool bFirst) const
    {
        if (!m_pList)
        {
            return nullptr;
        }
        return m_bDescending == bFirst ? m_pList->GetTail() : m_pList->GetHead();
    }

    // A place in the list from its head as a position in numbering order, and back.
    std::size_t MirrorIfDescending(std::size_t n) const
    {
        return m_bDescending ? m_nCount - 1 - n : n;
    }

    CNameSnapshot m_snapshot;  // the names read, until they are listed
    // While the listing is kept: the entries in the folder's order, each as the start of its
    // name in the names' text above its place in the list from its head; the names' text; the
    // listed file numbers in the listing's order, when they were read.
    std::vector<std::uint64_t> m_vecListing;
    std::string m_strListedNames;
    std::vector<std::uint32_t> m_vecListedInodes;
    std::unique_ptr<CNameList> m_pList;
    // The listed file numbers of the list's entries from its head, when they were read.
    std::vector<std::uint32_t> m_vecListedFiles;
    std::size_t m_nCount = 0;
    bool m_bDescending = false;
    mutable std::vector<const NameNode*> m_vecIndex;  // the entries in key order, for Holds
};

// Tells the observer how a phase goes, at most about 30 times a second, and carries its wish to
// stop. The clock is read only every so many entries, so a large pass spends nothing on it.
class CProgress
{
public:
    CProgress(CSequenceObserver* pObserver, CSequenceObserver::Phase ePhase, std::size_t nTotal)
        : m_pObserver(pObserver)
        , m_ePhase(ePhase)
        , m_nTotal(nTotal)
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
    CSequenceObserver::Phase m_ePhase;
    std::size_t m_nTotal;
    std::chrono::steady_clock::time_point m_lastReport;
    bool m_bStop = false;
};

// An interrupted renaming as found in the work folder, and what completing it does.
struct Completion
{
    InterruptedPass interrupted;
    bool bRecordFile = false;     // the work folder holds a record file (whole or cut short)
    bool bForeignRecord = false;  // it holds an entry of the record's name that is none
    // The request of a numbered renaming whose record keeps its order: base, extension, width
    // and order, to tell whether a new request is that very renaming again.
    bool bRequestKnown = false;
    std::string strBase;
    std::string strExtension;
    int nWidth = 0;
    bool bDescending = false;

    // Whether the interrupted renaming is the one setup asks for, so that completing it is the
    // whole of the pass.
    bool IsRequest(const PassSetup& setup) const
    {
        return interrupted.bNumbered && bRequestKnown && strBase == setup.strBase &&
               strExtension == setup.strExtension && nWidth == setup.nWidth &&
               bDescending == setup.bDescending;
    }
    std::string strBlocked;  // an entry that cannot go back: its old name is taken
};

// Reads what the work folder holds. pRun is the run the entries without a record must belong
// to, or null when every entry does.
// A numbering record is followed only when it is sound: the user's own (where the file
// system keeps owners), every name it gives one plain name of the folder in the syntax's rules
// and within the file system's limit, no number or entry twice (a count of entries that the
// record's text cannot hold makes it no record at all). Anything else is a damaged record: its
// entries go back under their old names, as for a record cut short, and interrupted.bDamagedRecord
// says so.
std::error_code AnalyzeWorkFolder(CFolder& folder, CFolder& work, const PassSetup* pRun,
                                  PathSyntax eSyntax, int nCodePage,
                                  const std::string& strWorkFolder, Completion& completion);

// Moves the entries of an interrupted renaming out of the work folder as completion says, and
// takes the record away once nothing of it is left there. Fills the report's part on it.
void CompleteInterrupted(CFolder& folder, CFolder& work, const Completion& completion,
                         const std::string& strFolder, CSequenceObserver* pObserver,
                         SequenceReport& report);

#endif  // ENGINE_PASS_PARTS_H
