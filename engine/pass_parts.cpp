#include "engine/pass_parts.h"

#include <algorithm>
#include <cstring>
#include <optional>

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
    if (request.nWidth < 1 || request.nWidth > 9)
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

void CNumbering::Order(const PassSetup& setup)
{
    std::vector<std::int32_t> vecNumbers(m_snapshot.GetCount());
    m_vecOrder.clear();
    m_vecOrder.reserve(m_snapshot.GetCount());
    for (std::size_t i = 0; i < m_snapshot.GetCount(); ++i)
    {
        const std::string_view strName(m_snapshot.GetName(i), m_snapshot.GetLength(i));
        if (IsPassCandidate(strName, setup))
        {
            m_vecOrder.push_back(static_cast<std::uint32_t>(i));
            vecNumbers[i] =
                ReadNumberAfterBase(strName, setup.strBase.size(), setup.eSyntax, setup.nCodePage);
        }
    }
    const CNameSnapshot& snapshot = m_snapshot;
    std::sort(m_vecOrder.begin(), m_vecOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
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

bool CNumbering::Holds(const char* pszName, const PassSetup& setup) const
{
    const std::string_view strName(pszName);
    if (!IsPassCandidate(strName, setup))
    {
        return false;
    }
    const std::int32_t nNumber =
        ReadNumberAfterBase(strName, setup.strBase.size(), setup.eSyntax, setup.nCodePage);
    // The order of Order: by number, equal numbers by the names' bytes; descending reversed.
    const auto before = [&](std::uint32_t nIndex) {
        const char* pszOther = m_snapshot.GetName(nIndex);
        const std::int32_t nOther =
            ReadNumberAfterBase(std::string_view(pszOther, m_snapshot.GetLength(nIndex)),
                                setup.strBase.size(), setup.eSyntax, setup.nCodePage);
        const int nCompare =
            nOther != nNumber ? (nOther < nNumber ? -1 : 1) : std::strcmp(pszOther, pszName);
        return setup.bDescending ? nCompare > 0 : nCompare < 0;
    };
    const auto it = std::partition_point(m_vecOrder.begin(), m_vecOrder.end(), before);
    return it != m_vecOrder.end() && std::strcmp(m_snapshot.GetName(*it), pszName) == 0;
}
