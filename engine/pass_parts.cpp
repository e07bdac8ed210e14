#include "engine/pass_parts.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "engine/pass_report.h"

std::string ReasonText(PassReason eReason, const std::error_code& ec)
{
    std::string strReason = PassReasonPhrase(eReason);
    if (ec)
    {
        strReason += ": ";
        strReason += ErrorMessage(ec);
    }
    return strReason;
}

bool RecordNotWritten(SequenceReport& report, const std::error_code& ecRecord)
{
    report.eUndo = PassReason::RecordNotWritten;
    report.strUndoReason = ReasonText(PassReason::RecordNotWritten, ecRecord);
    report.ecUndo = ecRecord;
    return false;
}

std::error_code FlushBoth(CFolder& folder, CFolder& work)
{
    if (const std::error_code ecFolder = folder.Flush())
    {
        return ecFolder;
    }
    return work.Flush();
}

PassReason PreparePass(const SequenceRequest& request, PathSyntax eSyntax, int nCodePage,
                       PassSetup& setup, std::error_code& ecError)
{
    ecError.clear();
    if (request.strPath.empty())
    {
        return PassReason::NoFileChosen;
    }
    if (request.nWidth < kMinDigitWidth || request.nWidth > kMaxDigitWidth)
    {
        return PassReason::WidthOutOfRange;
    }
    if (HoldsPathSeparator(request.strBase, eSyntax, nCodePage))
    {
        return PassReason::BaseHoldsSeparator;
    }
    ChosenPathSplit split = SplitChosenPath(request.strPath, eSyntax, nCodePage);
    if (split.bTruncated || split.strFolder.size() > GetFieldLimit(eSyntax))
    {
        ecError = std::make_error_code(std::errc::filename_too_long);
        return PassReason::ChosenPathTooLong;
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
        ecError = std::make_error_code(std::errc::filename_too_long);
        return PassReason::FolderPathTooLong;
    }
    setup.strWorkFolder = *strWorkFolder;
    // The shortest target; when it does not fit, no entry could take a new name.
    if (!MakeTargetPath(setup.strFolder, setup.strBase, setup.nWidth, 1, setup.strExtension,
                        eSyntax))
    {
        ecError = std::make_error_code(std::errc::filename_too_long);
        return PassReason::NewNamesTooLongForFields;
    }
    return PassReason::None;
}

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

bool IsPlainEntryName(std::string_view strName, PathSyntax eSyntax, int nCodePage)
{
    return !strName.empty() && strName != "." && strName != ".." && strName != kWorkFolderName &&
           strName.find('\0') == std::string_view::npos &&
           !(eSyntax == PathSyntax::Windows && strName.find(':') != std::string_view::npos) &&
           !HoldsPathSeparator(strName, eSyntax, nCodePage);
}

bool MatchesRunPattern(std::string_view strName, const PassSetup& setup)
{
    return setup.bIgnoreCase ? MatchesWildcardIgnoringCase(strName.data(), strName.size(),
                                                           setup.strPattern, setup.nCodePage)
                             : MatchesWildcard(strName.data(), strName.size(), setup.strPattern);
}

bool IsPassCandidate(std::string_view strName, const PassSetup& setup)
{
    if (strName.empty() || strName == "." || strName == ".." || strName == kWorkFolderName ||
        strName.size() < setup.strBase.size() + setup.strExtension.size())
    {
        return false;
    }
    if (setup.bIgnoreCase ? !MatchesRunPattern(strName, setup)
                          : strName.compare(0, setup.strBase.size(), setup.strBase) != 0 ||
                                strName.compare(strName.size() - setup.strExtension.size(),
                                                setup.strExtension.size(), setup.strExtension) != 0)
    {
        return false;
    }
    return !HoldsPathSeparator(strName, setup.eSyntax, setup.nCodePage);
}

namespace {
// A candidate of the numbering as one value that sorts as the numbering does: its number, made
// unsigned by adding 2^31, above its index in the snapshot. Entries of equal numbers then sort
// by index, and are put in byte order of their names afterwards.
std::uint64_t OrderValue(int nNumber, std::size_t nIndex)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(nNumber) ^ 0x80000000u) << 32 |
           static_cast<std::uint32_t>(nIndex);
}
int NumberOf(std::uint64_t nValue)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(nValue >> 32) ^ 0x80000000u);
}
std::uint32_t IndexOf(std::uint64_t nValue) { return static_cast<std::uint32_t>(nValue); }

// Sorts the values a byte at a time from the lowest, each step stable: a few sweeps over memory
// where a comparison sort takes twenty. A byte that every value shares costs no sweep. A few
// values, or too little memory for the sweeps' second array, go to a comparison sort in place.
void SortByBytes(std::vector<std::uint64_t>& vecValues)
{
    constexpr int kBytes = 8;
    constexpr std::size_t kFewest = 256;
    const std::size_t nCount = vecValues.size();
    std::vector<std::uint64_t> vecOther;
    try
    {
        if (nCount >= kFewest)
        {
            vecOther.resize(nCount);
        }
    }
    catch (const std::bad_alloc&)
    {}
    if (vecOther.empty())
    {
        std::sort(vecValues.begin(), vecValues.end());
        return;
    }
    std::vector<std::size_t> vecCounts(std::size_t{kBytes} * 256, 0);
    for (const std::uint64_t nValue : vecValues)
    {
        for (int nByte = 0; nByte < kBytes; ++nByte)
        {
            ++vecCounts[static_cast<std::size_t>(nByte) * 256 + ((nValue >> (8 * nByte)) & 0xFF)];
        }
    }
    for (int nByte = 0; nByte < kBytes; ++nByte)
    {
        std::size_t* pCounts = &vecCounts[static_cast<std::size_t>(nByte) * 256];
        if (pCounts[(vecValues[0] >> (8 * nByte)) & 0xFF] == nCount)
        {
            continue;
        }
        // Each count becomes where its first value goes.
        std::size_t nAt = 0;
        for (int i = 0; i < 256; ++i)
        {
            const std::size_t nHere = pCounts[i];
            pCounts[i] = nAt;
            nAt += nHere;
        }
        for (const std::uint64_t nValue : vecValues)
        {
            vecOther[pCounts[(nValue >> (8 * nByte)) & 0xFF]++] = nValue;
        }
        vecValues.swap(vecOther);
    }
}

// Puts values whose upper halves are distinct numbers below nLimit in the order of those
// numbers, in place. A value's place is the count of numbers below its own, read from a bitmap
// of the numbers present (a bit for each number below nLimit and a count for every 64), and
// each value moves round its cycle to its place: a swap per value where a comparison sort
// compares some twenty times. Too little memory for the bitmap leaves it to a comparison sort.
void OrderByDistinctUpperHalves(std::vector<std::uint64_t>& vecValues, std::size_t nLimit)
{
    const std::size_t nWords = (nLimit + 63) / 64;
    std::vector<std::uint64_t> vecBits;
    std::vector<std::uint32_t> vecBefore;
    try
    {
        vecBits.assign(nWords, 0);
        vecBefore.resize(nWords);
    }
    catch (const std::bad_alloc&)
    {
        std::sort(vecValues.begin(), vecValues.end());
        return;
    }
    for (const std::uint64_t nValue : vecValues)
    {
        const std::size_t nNumber = static_cast<std::size_t>(nValue >> 32);
        vecBits[nNumber / 64] |= std::uint64_t{1} << (nNumber % 64);
    }
    std::uint32_t nBelow = 0;
    for (std::size_t i = 0; i < nWords; ++i)
    {
        vecBefore[i] = nBelow;
        nBelow += static_cast<std::uint32_t>(__builtin_popcountll(vecBits[i]));
    }
    const auto placeOf = [&](std::uint64_t nValue) {
        const std::size_t nNumber = static_cast<std::size_t>(nValue >> 32);
        const std::uint64_t nLower =
            vecBits[nNumber / 64] & ((std::uint64_t{1} << (nNumber % 64)) - 1);
        return static_cast<std::size_t>(vecBefore[nNumber / 64]) +
               static_cast<std::size_t>(__builtin_popcountll(nLower));
    };
    for (std::size_t i = 0; i < vecValues.size(); ++i)
    {
        for (std::size_t nPlace = placeOf(vecValues[i]); nPlace != i;
             nPlace = placeOf(vecValues[i]))
        {
            std::swap(vecValues[i], vecValues[nPlace]);
        }
    }
}
}  // namespace

void CNumbering::Order(const PassSetup& setup, bool bKeepListing)
{
    const std::size_t nNames = m_snapshot.GetCount();
    std::vector<std::uint64_t> vecOrder;
    vecOrder.reserve(nNames);
    for (std::size_t i = 0; i < nNames; ++i)
    {
        const std::string_view strName(m_snapshot.GetName(i), m_snapshot.GetLength(i));
        if (IsPassCandidate(strName, setup))
        {
            vecOrder.push_back(OrderValue(
                ReadNumberAfterBase(strName, setup.strBase.size(), setup.eSyntax, setup.nCodePage),
                i));
        }
    }
    // Sorted first, the pairs go into the list in its own order: each lands at the tail. One
    // sort of integers; only the entries of one number compare their names.
    SortByBytes(vecOrder);
    const CNameSnapshot& snapshot = m_snapshot;
    for (auto it = vecOrder.begin(); it != vecOrder.end();)
    {
        const auto itEnd = std::find_if(it + 1, vecOrder.end(), [&](std::uint64_t nValue) {
            return NumberOf(nValue) != NumberOf(*it);
        });
        if (itEnd - it > 1)
        {
            std::sort(it, itEnd, [&](std::uint64_t a, std::uint64_t b) {
                return std::strcmp(snapshot.GetName(IndexOf(a)), snapshot.GetName(IndexOf(b))) < 0;
            });
        }
        it = itEnd;
    }
    std::string strKey = setup.strBase;
    strKey.resize(setup.strBase.size() + kOrderKeyDigits);
    m_pList = std::make_unique<CNameList>();
    // The names are read in an order other than the snapshot's: the place of a name some way
    // ahead and a nearer name itself are fetched while the list takes the present one, so that
    // reading them does not wait for memory.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < vecOrder.size(); ++i)
    {
        if (i + 2 * kAhead < vecOrder.size())
        {
            m_snapshot.FetchStartAhead(IndexOf(vecOrder[i + 2 * kAhead]));
        }
        if (i + kAhead < vecOrder.size())
        {
            m_snapshot.FetchNameAhead(IndexOf(vecOrder[i + kAhead]));
        }
        const std::uint64_t nValue = vecOrder[i];
        WriteOrderKeyDigits(NumberOf(nValue), &strKey[setup.strBase.size()]);
        if (m_pList->Insert(strKey.c_str(), m_snapshot.GetName(IndexOf(nValue))) != 0)
        {
            m_pList.reset();
            throw std::bad_alloc();
        }
    }
    m_nCount = vecOrder.size();
    m_bDescending = setup.bDescending;
    if (!bKeepListing)
    {
        CNameSnapshot().Swap(m_snapshot);
        return;
    }
    // The same values turned into the listing: sorted by the entries' indexes in the snapshot,
    // which is the folder's order, then each made the start of its name above its place in the
    // list; the listed file numbers put in the listing's order in their own memory (an entry's
    // index is never below its place in the listing). The names' text is all that is kept of
    // the snapshot.
    for (std::size_t i = 0; i < vecOrder.size(); ++i)
    {
        vecOrder[i] = static_cast<std::uint64_t>(IndexOf(vecOrder[i])) << 32 | i;
    }
    // In place: the list is made, and a second array for the byte sort would raise the peak.
    OrderByDistinctUpperHalves(vecOrder, nNames);
    std::vector<std::uint32_t> vecInodes = m_snapshot.TakeListedFiles();
    const std::size_t nInodes = vecInodes.size();
    for (std::size_t i = 0; i < vecOrder.size(); ++i)
    {
        const auto nIndex = static_cast<std::size_t>(vecOrder[i] >> 32);
        if (i < nInodes)
        {
            vecInodes[i] = nIndex < nInodes ? vecInodes[nIndex] : 0;
        }
        vecOrder[i] = static_cast<std::uint64_t>(m_snapshot.GetStart(nIndex)) << 32 |
                      static_cast<std::uint32_t>(vecOrder[i]);
    }
    if (!vecInodes.empty())
    {
        vecInodes.resize(vecOrder.size(), 0);
    }
    m_strListedNames = m_snapshot.TakeNames();
    CNameSnapshot().Swap(m_snapshot);
    m_vecListing.swap(vecOrder);
    m_vecListedInodes.swap(vecInodes);
}

void CNumbering::ReleaseListing() noexcept
{
    if (m_vecListing.empty())
    {
        return;
    }
    // The listed file numbers in the list's order, from the entries' places in it, once the
    // names are let go. Where memory runs out for them, none is kept, and the identities are
    // looked up by name instead.
    std::string().swap(m_strListedNames);
    if (!m_vecListedInodes.empty())
    {
        try
        {
            m_vecListedFiles.assign(m_nCount, 0);
            for (std::size_t i = 0; i < m_vecListing.size(); ++i)
            {
                m_vecListedFiles[static_cast<std::uint32_t>(m_vecListing[i])] =
                    m_vecListedInodes[i];
            }
        }
        catch (const std::bad_alloc&)
        {
            std::vector<std::uint32_t>().swap(m_vecListedFiles);
        }
    }
    std::vector<std::uint32_t>().swap(m_vecListedInodes);
    std::vector<std::uint64_t>().swap(m_vecListing);
}

bool CNumbering::Start()
{
    if (m_nCount == 0)
    {
        return false;
    }
    m_pList->SetCursor(const_cast<NameNode*>(First()));
    return true;
}

bool CNumbering::Holds(const char* pszName, const PassSetup& setup) const
{
    const std::string_view strName(pszName);
    if (!IsPassCandidate(strName, setup))
    {
        return false;
    }
    if (m_vecIndex.size() != m_nCount)
    {
        m_vecIndex.clear();
        m_vecIndex.reserve(m_nCount);
        for (const NameNode* pNode = m_pList ? m_pList->GetHead() : nullptr; pNode != nullptr;
             pNode = pNode->pNext)
        {
            m_vecIndex.push_back(pNode);
        }
    }
    std::string strKey = setup.strBase;
    strKey.resize(setup.strBase.size() + kOrderKeyDigits);
    WriteOrderKeyDigits(
        ReadNumberAfterBase(strName, setup.strBase.size(), setup.eSyntax, setup.nCodePage),
        &strKey[setup.strBase.size()]);
    // The list's order: by key, equal keys by the names' bytes.
    const auto before = [&](const NameNode* pNode) {
        const int nCompare = CompareKeys(pNode->pszKey, strKey.c_str());
        return nCompare != 0 ? nCompare < 0 : std::strcmp(pNode->pszName, pszName) < 0;
    };
    const auto it = std::partition_point(m_vecIndex.begin(), m_vecIndex.end(), before);
    return it != m_vecIndex.end() && std::strcmp((*it)->pszName, pszName) == 0;
}
